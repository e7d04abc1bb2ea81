// The plug-ins the simulator knows, and which of them is running right now.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace xpsim {

using PluginId = int;
inline constexpr PluginId kXPlaneId = 0;   // the simulator itself
inline constexpr PluginId kNoPluginId = -1;

// The five functions a plug-in exports; any may be null (in-process test plug-ins).
struct PluginEntryPoints {
    int (*start)(char* outName, char* outSignature, char* outDescription) = nullptr;
    void (*stop)() = nullptr;
    int (*enable)() = nullptr;
    void (*disable)() = nullptr;
    void (*receiveMessage)(PluginId from, int message, void* param) = nullptr;
};

struct PluginRecord {
    PluginId id = kNoPluginId;
    std::string path;  // absolute path of the .xpl, empty for in-process plug-ins
    std::string name;
    std::string signature;
    std::string description;
    PluginEntryPoints entry;
    bool started = false;
    bool enabled = false;
    std::set<std::string> features;  // SDK features this plug-in enabled
};

class PluginRegistry {
public:
    PluginRegistry();

    PluginId add(std::string path, PluginEntryPoints entry);
    void remove(PluginId id);

    PluginRecord* find(PluginId id);
    const PluginRecord* find(PluginId id) const;
    PluginId findByPath(const std::string& path) const;
    PluginId findBySignature(const std::string& signature) const;
    // Loaded plug-ins in load order; the simulator itself is not among them.
    std::vector<PluginId> ids() const;
    bool isEnabled(PluginId id) const;
    // "NAME (#id)", for messages about a plug-in.
    std::string describe(PluginId id) const;

    // The plug-in on whose behalf the current call runs.
    PluginId current() const { return current_; }

private:
    friend class PluginScope;

    std::map<PluginId, PluginRecord> plugins_;  // the simulator's own record is id 0
    PluginId nextId_ = 1;
    PluginId current_ = kXPlaneId;
};

// Makes a plug-in current for its lifetime and restores the previous one; scopes nest.
class PluginScope {
public:
    PluginScope(PluginRegistry& registry, PluginId id);
    ~PluginScope();
    PluginScope(const PluginScope&) = delete;
    PluginScope& operator=(const PluginScope&) = delete;

private:
    PluginRegistry& registry_;
    PluginId previous_;
};

}  // namespace xpsim
