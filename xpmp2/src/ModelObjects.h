#pragma once
// The CSL models' OBJ8 objects: each file loaded once, asynchronously, the first time an
// aircraft needs it; a failed load is logged once and never tried again.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "XPLMScenery.h"

namespace XPMP2 {

class ModelObjects {
public:
    enum class State { Loading, Loaded, Failed };
    struct Object {
        std::filesystem::path file;
        std::string model;  // the first model that asked for it, for the log
        State state = State::Loading;
        XPLMObjectRef ref = nullptr;
        bool abandoned = false;  // the kit stopped while it was loading
        ModelObjects* owner = nullptr;
    };
    using Log = std::function<void(const std::string&)>;

    explicit ModelObjects(Log logLine) : log(std::move(logLine)) {}
    ~ModelObjects() = default;
    ModelObjects(const ModelObjects&) = delete;
    ModelObjects& operator=(const ModelObjects&) = delete;

    // The object of this file, its load started on the first request. The address stays
    // valid until clear().
    const Object* request(const std::filesystem::path& file, const std::string& model);
    // Unloads every loaded object; loads still running are unloaded when they arrive.
    void clear();
    int loadedCount() const;

private:
    static void Arrived(XPLMObjectRef ref, void* refcon);

    Log log;
    std::unordered_map<std::string, std::unique_ptr<Object>> objects;
    // Loads the kit gave up on; kept until they arrive, since their callback holds the address.
    std::vector<std::unique_ptr<Object>> abandoned;
};

}  // namespace XPMP2
