// Loaded objects and their instances: what XPLMScenery.h and XPLMInstance.h hand out.
#pragma once

#include "Obj8File.h"
#include "Plugins.h"

#include "XPLMInstance.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace xpsim {

// An XPLMObjectRef points at one of these: one per successful load, never freed while the
// process runs, so a handle used after its unload is recognised.
struct ObjectRecord {
    PluginId owner = kXPlaneId;
    std::filesystem::path file;
    Obj8Mesh mesh;
    bool live = true;
};

// An XPLMInstanceRef points at one of these.
struct InstanceRecord {
    PluginId owner = kXPlaneId;
    ObjectRecord* object = nullptr;
    std::vector<std::string> datarefs;
    XPLMDrawInfo_t pose{static_cast<int>(sizeof(XPLMDrawInfo_t)), 0, 0, 0, 0, 0, 0};
    std::vector<float> values;  // one per dataref
    bool positioned = false;
    bool live = true;
};

class ObjectRegistry {
public:

    // Null when the file is missing or no valid OBJ8, logging why; also logs animation
    // datarefs nobody has registered.
    ObjectRecord* load(PluginId owner, const std::filesystem::path& file);
    // Queued; delivered by deliver() in a later frame.
    void loadAsync(PluginId owner, const std::filesystem::path& file, XPLMObjectLoaded_f callback, void* refcon,
                   int frame);
    // Loads what was queued before this frame and calls back as the plug-in that asked.
    void deliver(PluginRegistry& plugins, int frame);
    ObjectRecord* live(void* handle) const;
    void unload(ObjectRecord& object);

    InstanceRecord* createInstance(PluginId owner, ObjectRecord& object, std::vector<std::string> datarefs);
    InstanceRecord* liveInstance(void* handle) const;
    void destroyInstance(InstanceRecord& instance);

    // Forgets the plug-in's objects, instances and queued loads; returns how many objects and
    // instances it had left.
    std::pair<int, int> killOwnedBy(PluginId owner);

    std::vector<const ObjectRecord*> liveObjects() const;
    std::vector<const InstanceRecord*> liveInstances() const;  // in creation order
    int loadsOf(const std::filesystem::path& file) const;      // successful loads, ever
    int pendingLoads() const { return static_cast<int>(pending_.size()); }

private:
    struct Pending {
        PluginId owner;
        std::filesystem::path file;
        XPLMObjectLoaded_f callback;
        void* refcon;
        int frame;
    };
    std::vector<std::unique_ptr<ObjectRecord>> objects_;
    std::vector<std::unique_ptr<InstanceRecord>> instances_;
    std::vector<Pending> pending_;
};

}  // namespace xpsim
