/*
 * Keeps one heap record per file path and gives its address to the simulator as the load
 * callback's refcon. request() creates the record as Loading, and Arrived() later makes it Loaded
 * or Failed, which holders of the pointer see by looking at its state. clear() unloads what has
 * arrived and parks what has not, so that a late callback still finds its record.
 */
#include "ModelObjects.h"

#include <algorithm>

namespace XPMP2 {

namespace {

// The simulator's callback says only that the load failed; what the kit can see adds why.
std::string FailureReason(const std::filesystem::path& file)
{
    // With an error_code the check returns false instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return "the file is not there";
    return "the simulator could not load it as an OBJ8 object";
}

}  // namespace

const ModelObjects::Object* ModelObjects::request(const std::filesystem::path& file, const std::string& model)
{
    const std::string key = file.string();
    if (const auto it = objects.find(key); it != objects.end())
        return it->second.get();
    auto object = std::make_unique<Object>();
    object->file = file;
    object->model = model;
    object->owner = this;
    Object* raw = object.get();
    // Moving the unique_ptr into the map leaves the Object where it is, so raw stays valid.
    objects.emplace(key, std::move(object));
    XPLMLoadObjectAsync(key.c_str(), &ModelObjects::Arrived, raw);
    return raw;
}

void ModelObjects::Arrived(XPLMObjectRef ref, void* refcon)
{
    auto* object = static_cast<Object*>(refcon);
    ModelObjects& self = *object->owner;
    if (object->abandoned) {
        if (ref)
            XPLMUnloadObject(ref);
        // This destroys the object, so nothing may use it afterwards.
        std::erase_if(self.abandoned, [&](const std::unique_ptr<Object>& o) { return o.get() == object; });
        return;
    }
    if (!ref) {
        object->state = State::Failed;
        self.log("could not load the object of CSL model " + object->model + ", " + object->file.string() + ": " +
                 FailureReason(object->file) + "; aircraft with it stay TCAS targets only");
        return;
    }
    object->ref = ref;
    object->state = State::Loaded;
}

void ModelObjects::clear()
{
    for (auto& [file, object] : objects) {
        if (object->state == State::Loaded)
            XPLMUnloadObject(object->ref);
        if (object->state == State::Loading) {
            object->abandoned = true;
            // Leaves a null pointer in the map until the clear() below removes the entry.
            abandoned.push_back(std::move(object));
        }
    }
    objects.clear();
}

int ModelObjects::loadedCount() const
{
    return static_cast<int>(std::count_if(objects.begin(), objects.end(),
                                          [](const auto& entry) { return entry.second->state == State::Loaded; }));
}

}  // namespace XPMP2
