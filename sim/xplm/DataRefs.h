// Registry of datarefs: names, type bits and the owner's accessors.
#pragma once

#include "Plugins.h"

#include "XPLMDataAccess.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace xpsim {

struct DataRefAccessors {
    XPLMGetDatai_f readInt = nullptr;
    XPLMSetDatai_f writeInt = nullptr;
    XPLMGetDataf_f readFloat = nullptr;
    XPLMSetDataf_f writeFloat = nullptr;
    XPLMGetDatad_f readDouble = nullptr;
    XPLMSetDatad_f writeDouble = nullptr;
    XPLMGetDatavi_f readIntArray = nullptr;
    XPLMSetDatavi_f writeIntArray = nullptr;
    XPLMGetDatavf_f readFloatArray = nullptr;
    XPLMSetDatavf_f writeFloatArray = nullptr;
    XPLMGetDatab_f readData = nullptr;
    XPLMSetDatab_f writeData = nullptr;
};

// An XPLMDataRef points at one of these. Records are never freed while the process
// runs, so a handle kept after its dataref went away reads as dead, not as garbage.
struct DataRefRecord {
    std::string name;
    PluginId owner = kXPlaneId;
    XPLMDataTypeID types = xplmType_Unknown;
    bool writable = false;
    DataRefAccessors accessors;
    void* readRefcon = nullptr;
    void* writeRefcon = nullptr;
    bool live = true;
};

class DataRefRegistry {
public:
    DataRefRegistry() = default;
    ~DataRefRegistry();
    DataRefRegistry(const DataRefRegistry&) = delete;
    DataRefRegistry& operator=(const DataRefRegistry&) = delete;

    // Null when the name is empty or already taken by a live dataref.
    DataRefRecord* add(PluginId owner, std::string_view name, XPLMDataTypeID types, bool writable,
                       const DataRefAccessors& accessors, void* readRefcon, void* writeRefcon);
    void kill(DataRefRecord* record);
    DataRefRecord* find(std::string_view name) const;
    // Kills every dataref of the plug-in; returns their names.
    std::vector<std::string> killOwnedBy(PluginId owner);
    std::vector<std::string> liveNames() const;

private:
    std::vector<std::unique_ptr<DataRefRecord>> records_;
    std::unordered_map<std::string, DataRefRecord*> live_;
};

}  // namespace xpsim
