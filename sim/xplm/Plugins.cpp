/*
 * Keeps a record for the simulator and for each plug-in, and tracks which plug-in is running at
 * the moment. PluginScope sets that current id around a call into a plug-in, and the XPLM
 * functions read it to learn who is calling, so code that enters a plug-in without a scope would
 * have its calls credited to someone else. The API functions look up records here or pass
 * enabling, disabling and messages on to Simulator.
 */
#include "Plugins.h"

#include "Simulator.h"

#include "XPLMPlugin.h"

#include <algorithm>
#include <cstring>

namespace xpsim {

// The simulator gets a record of its own, already started and enabled, so that find(), isEnabled()
// and describe() work for its id without a special case.
PluginRegistry::PluginRegistry() {
    PluginRecord xplane;
    xplane.id = kXPlaneId;
    xplane.name = "X-Plane";
    xplane.signature = "xplane";
    xplane.description = "The simulator (xpsim stand-in)";
    xplane.started = true;
    xplane.enabled = true;
    plugins_.emplace(kXPlaneId, std::move(xplane));
}

PluginId PluginRegistry::add(std::string path, PluginEntryPoints entry) {
    PluginRecord record;
    record.id = nextId_++;
    record.path = std::move(path);
    record.entry = entry;
    // The id is kept aside because the record is moved into the map on the next line.
    const PluginId id = record.id;
    plugins_.emplace(id, std::move(record));
    return id;
}

void PluginRegistry::remove(PluginId id) {
    // The simulator's own record cannot be removed.
    if (id != kXPlaneId) plugins_.erase(id);
}

PluginRecord* PluginRegistry::find(PluginId id) {
    auto it = plugins_.find(id);
    return it == plugins_.end() ? nullptr : &it->second;
}

const PluginRecord* PluginRegistry::find(PluginId id) const {
    auto it = plugins_.find(id);
    return it == plugins_.end() ? nullptr : &it->second;
}

PluginId PluginRegistry::findByPath(const std::string& path) const {
    // Records without a path are passed over, so an empty search path matches nothing.
    for (const auto& [id, record] : plugins_)
        if (id != kXPlaneId && !record.path.empty() && record.path == path) return id;
    return kNoPluginId;
}

// Unlike findByPath() and ids(), this includes the simulator, so "xplane" finds kXPlaneId.
PluginId PluginRegistry::findBySignature(const std::string& signature) const {
    for (const auto& [id, record] : plugins_)
        if (record.signature == signature) return id;
    return kNoPluginId;
}

std::vector<PluginId> PluginRegistry::ids() const {
    std::vector<PluginId> out;
    for (const auto& [id, record] : plugins_)
        if (id != kXPlaneId) out.push_back(id);
    return out;
}

bool PluginRegistry::isEnabled(PluginId id) const {
    const PluginRecord* record = find(id);
    return record != nullptr && record->enabled;
}

// Made for log lines, so it has an answer for any id: the name, the path while the name is empty,
// or for an unknown id something like "? (#7)".
std::string PluginRegistry::describe(PluginId id) const {
    const PluginRecord* record = find(id);
    std::string name = record == nullptr ? std::string("?") : record->name;
    if (name.empty() && record != nullptr) name = record->path;
    return name + " (#" + std::to_string(id) + ")";
}

// The previous id is saved before the new one is set, so scopes can nest: when plug-in A's call
// leads into plug-in B, leaving B's scope makes A current again.
PluginScope::PluginScope(PluginRegistry& registry, PluginId id) : registry_(registry), previous_(registry.current_) {
    registry_.current_ = id;
}

// Running in the destructor, this also restores the id on an early return or an exception.
PluginScope::~PluginScope() { registry_.current_ = previous_; }

}  // namespace xpsim

namespace {

xpsim::Simulator& Sim() { return xpsim::Simulator::instance(); }

// X-Plane's buffers for plug-in info take 256 bytes.
void CopyOut(char* out, const std::string& text) {
    if (out == nullptr) return;
    // One byte is left for the terminator: a text of 300 characters is cut to 255, and the zero
    // lands in the last of the 256 bytes.
    const std::size_t n = std::min<std::size_t>(text.size(), 255);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

}  // namespace

XPLM_API XPLMPluginID XPLMGetMyID(void) { return Sim().plugins().current(); }

XPLM_API int XPLMCountPlugins(void) { return static_cast<int>(Sim().plugins().ids().size()); }

XPLM_API XPLMPluginID XPLMGetNthPlugin(int inIndex) {
    // The list leaves out the simulator, in line with XPLMCountPlugins, so valid indices run from
    // 0 to that count minus one. Adding or removing plug-ins can shift them.
    const auto ids = Sim().plugins().ids();
    if (inIndex < 0 || inIndex >= static_cast<int>(ids.size())) return XPLM_NO_PLUGIN_ID;
    return ids[static_cast<std::size_t>(inIndex)];
}

XPLM_API XPLMPluginID XPLMFindPluginByPath(const char* inPath) {
    return inPath == nullptr ? XPLM_NO_PLUGIN_ID : Sim().plugins().findByPath(inPath);
}

XPLM_API XPLMPluginID XPLMFindPluginBySignature(const char* inSignature) {
    return inSignature == nullptr ? XPLM_NO_PLUGIN_ID : Sim().plugins().findBySignature(inSignature);
}

XPLM_API void XPLMGetPluginInfo(XPLMPluginID inPlugin, char* outName, char* outFilePath, char* outSignature,
                                char* outDescription) {
    const xpsim::PluginRecord* record = Sim().plugins().find(inPlugin);
    // An unknown id still writes an empty string to each buffer given, so the caller does not read
    // stale contents.
    const std::string empty;
    CopyOut(outName, record ? record->name : empty);
    CopyOut(outFilePath, record ? record->path : empty);
    CopyOut(outSignature, record ? record->signature : empty);
    CopyOut(outDescription, record ? record->description : empty);
}

XPLM_API int XPLMIsPluginEnabled(XPLMPluginID inPluginID) { return Sim().plugins().isEnabled(inPluginID) ? 1 : 0; }

XPLM_API int XPLMEnablePlugin(XPLMPluginID inPluginID) {
    // The simulator counts as enabled, so the request succeeds without reaching enablePlugin().
    if (inPluginID == XPLM_PLUGIN_XPLANE) return 1;
    return Sim().enablePlugin(inPluginID) ? 1 : 0;
}

XPLM_API void XPLMDisablePlugin(XPLMPluginID inPluginID) {
    if (inPluginID != XPLM_PLUGIN_XPLANE) Sim().disablePlugin(inPluginID);
}

XPLM_API void XPLMReloadPlugins(void) {
    Sim().logLine("XPLMReloadPlugins is not supported by the stand-in; ignored");
}

XPLM_API void XPLMSendMessageToPlugin(XPLMPluginID inPlugin, int inMessage, void* inParam) {
    // The current plug-in is passed along as the sender.
    Sim().sendMessage(inPlugin, inMessage, inParam, Sim().plugins().current());
}

// Asks whether the simulator offers the feature at all; XPLMIsFeatureEnabled asks whether the
// calling plug-in has switched it on.
XPLM_API int XPLMHasFeature(const char* inFeature) {
    return inFeature != nullptr && Sim().features().count(inFeature) != 0 ? 1 : 0;
}

XPLM_API int XPLMIsFeatureEnabled(const char* inFeature) {
    const xpsim::PluginRecord* record = Sim().plugins().find(Sim().plugins().current());
    return inFeature != nullptr && record != nullptr && record->features.count(inFeature) != 0 ? 1 : 0;
}

XPLM_API void XPLMEnableFeature(const char* inFeature, int inEnable) {
    // Features the simulator does not offer are ignored, so this call cannot add one to a
    // plug-in's set.
    if (inFeature == nullptr || Sim().features().count(inFeature) == 0) return;
    xpsim::PluginRecord* record = Sim().plugins().find(Sim().plugins().current());
    if (record == nullptr) return;
    // Each plug-in has its own set, so the switch does not affect others, and repeating it changes
    // nothing.
    if (inEnable != 0)
        record->features.insert(inFeature);
    else
        record->features.erase(inFeature);
}

XPLM_API void XPLMEnumerateFeatures(XPLMFeatureEnumerator_f inEnumerator, void* inRef) {
    if (inEnumerator == nullptr) return;
    // A copy: the enumerator may call back into the API.
    const std::set<std::string> features = Sim().features();
    // The name pointers belong to the local copy and end with this call, so an enumerator that
    // wants to keep a name must copy the text.
    for (const std::string& feature : features) inEnumerator(feature.c_str(), inRef);
}
