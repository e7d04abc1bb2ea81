/*
 * Keeps the objects and instances that plug-ins create and implements the XPLM calls that work on
 * them. The API functions turn a raw handle into a record through live() or liveInstance(), log an
 * error when there is none, and otherwise pass the work to ObjectRegistry. Unloading and
 * destroying only mark a record as dead, so its address stays valid for recognising stale handles.
 * Asynchronous loads wait in pending_ until deliver() runs in a later frame, loads them and calls
 * the plug-in back.
 */
#include "Objects.h"

#include "Simulator.h"

#include <algorithm>
#include <cmath>

namespace xpsim {
namespace {

// Finds a handle by comparing addresses and dereferences only records from the list, so a stale or
// foreign pointer is never followed. A dead record gives null just as an unknown handle does. The
// search is linear, and dead records stay in the list.
template <class Record>
Record* LiveIn(const std::vector<std::unique_ptr<Record>>& records, void* handle) {
    if (handle == nullptr) return nullptr;
    for (const auto& record : records)
        if (record.get() == handle) return record->live ? record.get() : nullptr;
    return nullptr;
}

}  // namespace

ObjectRecord* ObjectRegistry::load(PluginId owner, const std::filesystem::path& file) {
    Simulator& sim = Simulator::instance();
    Obj8Result read = ReadObj8File(file);
    if (!read.mesh) {
        sim.logLine("object " + file.string() + " not loaded: " + read.error);
        return nullptr;
    }
    auto record = std::make_unique<ObjectRecord>();
    record->owner = owner;
    record->file = file;
    record->mesh = std::move(*read.mesh);
    // Animations read datarefs as they are registered when the object loads.
    for (const std::string& name : record->mesh.animDatarefs)
        if (sim.dataRefs().find(name) == nullptr)
            sim.logLine("object " + file.string() + " animates by " + name +
                        ", which is not registered: that part will not move");
    objects_.push_back(std::move(record));
    // The pointer is the plug-in's handle. It survives growth of the vector because the vector
    // holds unique_ptrs, not the records themselves.
    return objects_.back().get();
}

void ObjectRegistry::loadAsync(PluginId owner, const std::filesystem::path& file, XPLMObjectLoaded_f callback,
                               void* refcon, int frame) {
    pending_.push_back(Pending{owner, file, callback, refcon, frame});
}

// A load queued in frame 5 stays queued when this runs for frame 5 and is carried out for frame 6,
// so a callback never arrives in the frame of its request.
void ObjectRegistry::deliver(PluginRegistry& plugins, int frame) {
    // Due loads are taken out of the queue before any callback runs, since a callback may call
    // loadAsync() and grow pending_, which would invalidate the iterators.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->frame < frame) {
            due.push_back(*it);
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Pending& load : due) {
        // An entry in due is out of killOwnedBy()'s reach, so the owner is looked up again just
        // before its load.
        if (plugins.find(load.owner) == nullptr) continue;
        ObjectRecord* object = this->load(load.owner, load.file);
        // Without a callback the object is still loaded and recorded. With one, a failed load is
        // reported as a null object.
        if (load.callback == nullptr) continue;
        // Makes the owner the current plug-in for the callback, so API calls made inside it are
        // attributed to that plug-in; the scope ends with each pass of the loop.
        PluginScope scope(plugins, load.owner);
        load.callback(object, load.refcon);
    }
}

ObjectRecord* ObjectRegistry::live(void* handle) const { return LiveIn(objects_, handle); }

// Frees the mesh but keeps the record and its file path. Instances that point at the object stay
// live and now see an empty mesh.
void ObjectRegistry::unload(ObjectRecord& object) {
    object.live = false;
    object.mesh = Obj8Mesh{};
}

InstanceRecord* ObjectRegistry::createInstance(PluginId owner, ObjectRecord& object,
                                               std::vector<std::string> datarefs) {
    auto record = std::make_unique<InstanceRecord>();
    record->owner = owner;
    record->object = &object;
    // The size has to be read before the next line moves the names away. Values start at zero, one
    // for each name.
    record->values.assign(datarefs.size(), 0.0f);
    record->datarefs = std::move(datarefs);
    instances_.push_back(std::move(record));
    return instances_.back().get();
}

InstanceRecord* ObjectRegistry::liveInstance(void* handle) const { return LiveIn(instances_, handle); }

void ObjectRegistry::destroyInstance(InstanceRecord& instance) { instance.live = false; }

// Goes by the owner of each record: an instance that another plug-in made from one of these
// objects stays live. Dropped queued loads are not part of the returned counts.
std::pair<int, int> ObjectRegistry::killOwnedBy(PluginId owner) {
    int objects = 0, instances = 0;
    for (auto& instance : instances_)
        if (instance->live && instance->owner == owner) {
            destroyInstance(*instance);
            ++instances;
        }
    for (auto& object : objects_)
        if (object->live && object->owner == owner) {
            unload(*object);
            ++objects;
        }
    std::erase_if(pending_, [&](const Pending& p) { return p.owner == owner; });
    return {objects, instances};
}

std::vector<const ObjectRecord*> ObjectRegistry::liveObjects() const {
    std::vector<const ObjectRecord*> live;
    for (const auto& object : objects_)
        if (object->live) live.push_back(object.get());
    return live;
}

std::vector<const InstanceRecord*> ObjectRegistry::liveInstances() const {
    std::vector<const InstanceRecord*> live;
    for (const auto& instance : instances_)
        if (instance->live) live.push_back(instance.get());
    return live;
}

// Dead records count too, so unloading does not lower the number. Paths are compared as stored,
// without asking the file system whether two spellings mean the same file.
int ObjectRegistry::loadsOf(const std::filesystem::path& file) const {
    return static_cast<int>(
        std::count_if(objects_.begin(), objects_.end(), [&](const auto& object) { return object->file == file; }));
}

}  // namespace xpsim

namespace {

xpsim::Simulator& Sim() { return xpsim::Simulator::instance(); }

std::filesystem::path ObjectPath(const char* path) {
    const std::filesystem::path given(path);
    // Relative paths start at the simulator's root, and "a/../b.obj" becomes "b.obj" below it.
    // Normalising gives different spellings one form, which loadsOf() needs for its comparison.
    return given.is_absolute() ? given.lexically_normal() : (Sim().root() / given).lexically_normal();
}

std::string Caller() { return Sim().plugins().describe(Sim().plugins().current()); }

void Refuse(const std::string& what) { Sim().logLine("error: " + Caller() + " " + what); }

}  // namespace

XPLM_API XPLMObjectRef XPLMLoadObject(const char* inPath) {
    if (inPath == nullptr || *inPath == '\0') return nullptr;
    return Sim().objects().load(Sim().plugins().current(), ObjectPath(inPath));
}

XPLM_API void XPLMLoadObjectAsync(const char* inPath, XPLMObjectLoaded_f inCallback, void* inRefcon) {
    if (inPath == nullptr || *inPath == '\0') {
        // This callback runs at once, inside the call, unlike one for a queued load, which waits
        // for deliver().
        if (inCallback != nullptr) inCallback(nullptr, inRefcon);
        return;
    }
    Sim().objects().loadAsync(Sim().plugins().current(), ObjectPath(inPath), inCallback, inRefcon,
                              Sim().clock().frame());
}

XPLM_API void XPLMUnloadObject(XPLMObjectRef inObject) {
    // A second unload of the same handle finds a dead record and is refused.
    xpsim::ObjectRecord* object = Sim().objects().live(inObject);
    if (object == nullptr) return Refuse("unloads an object that is not loaded");
    Sim().objects().unload(*object);
}

XPLM_API XPLMInstanceRef XPLMCreateInstance(XPLMObjectRef obj, const char** datarefs) {
    xpsim::ObjectRecord* object = Sim().objects().live(obj);
    if (object == nullptr) {
        Refuse("creates an instance of an object that is not loaded");
        return nullptr;
    }
    if (datarefs == nullptr) {
        Refuse("creates an instance without a dataref list (it must end with a null entry)");
        return nullptr;
    }
    std::vector<std::string> names;
    // The null entry is the only end mark: {"a", "b", nullptr} gives two names and so two values
    // per position call.
    for (const char** name = datarefs; *name != nullptr; ++name) names.emplace_back(*name);
    return Sim().objects().createInstance(Sim().plugins().current(), *object, std::move(names));
}

XPLM_API void XPLMDestroyInstance(XPLMInstanceRef instance) {
    xpsim::InstanceRecord* record = Sim().objects().liveInstance(instance);
    if (record == nullptr) return Refuse("destroys an instance that does not exist");
    Sim().objects().destroyInstance(*record);
}

// All checks come before the first write, so a refused call leaves the instance with its previous
// pose and values.
XPLM_API void XPLMInstanceSetPosition(XPLMInstanceRef instance, const XPLMDrawInfo_t* new_position,
                                      const float* data) {
    xpsim::InstanceRecord* record = Sim().objects().liveInstance(instance);
    if (record == nullptr) return Refuse("positions an instance that does not exist");
    if (!Sim().flightLoops().dispatching()) return Refuse("positions an instance outside a flight loop");
    if (new_position == nullptr || new_position->structSize != static_cast<int>(sizeof(XPLMDrawInfo_t)))
        return Refuse("positions an instance without a whole XPLMDrawInfo_t");
    const XPLMDrawInfo_t& p = *new_position;
    for (float value : {p.x, p.y, p.z, p.pitch, p.heading, p.roll})
        if (!std::isfinite(value)) return Refuse("positions an instance at a value that is not finite");
    if (data == nullptr && !record->datarefs.empty()) return Refuse("positions an instance without its values");
    record->pose = p;
    // Reads exactly as many floats as the instance has datarefs, so the caller must supply that
    // many. An instance without datarefs may pass null, and nothing is copied.
    std::copy(data, data + record->values.size(), record->values.begin());
    record->positioned = true;
}
