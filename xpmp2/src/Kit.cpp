#include "Kit.h"

#include <filesystem>

#include "XPLMPlugin.h"
#include "XPLMUtilities.h"

namespace fs = std::filesystem;

namespace XPMP2 {

namespace {

constexpr const char* kTypeTableFile = "Doc8643.txt";
constexpr const char* kRelatedFile = "related.txt";
constexpr const char* kFallbackDefaultType = "A320";

std::string Text(const char* text, const char* fallback)
{
    return text && *text ? std::string(text) : std::string(fallback);
}

}  // namespace

std::string XPlanePath(const std::string& path)
{
    if (path.empty() || fs::path(path).is_absolute())
        return path;
    char system[2048] = {};
    XPLMGetSystemPath(system);
    return (fs::path(system) / path).lexically_normal().string();
}

Kit& Kit::Instance()
{
    static Kit kit;
    return kit;
}

void Kit::log(const std::string& text) const
{
    XPLMDebugString((logPrefix + text + "\n").c_str());
}

std::string Kit::init(const char* inPluginName, const char* resourceDir, XPMPIntPrefsFuncTy prefs,
                      const char* defaultIcao, const char* logAcronym)
{
    if (started)
        return "XPMP2 is already initialised; call XPMPMultiplayerCleanup first";
    pluginName = Text(inPluginName, "unnamed plug-in");
    logPrefix = "XPMP2/" + Text(logAcronym, pluginName.c_str()) + ": ";
    const std::string folder = XPlanePath(Text(resourceDir, ""));
    if (folder.empty())
        return "No XPMP2 resource folder given";
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return "XPMP2 resource folder not found: " + folder;
    const fs::path table = fs::path(folder) / kTypeTableFile;
    if (!types.load(table))
        return "XPMP2 resource file missing or unreadable: " + table.string();
    if (!related.load(fs::path(folder) / kRelatedFile))
        log(std::string("no ") + kRelatedFile + " in " + folder + ", models of related types are not used");

    defaultType = Text(defaultIcao, kFallbackDefaultType);
    if (!types.contains(defaultType))
        log("default aircraft type " + defaultType + " is not a known ICAO type");
    prefsFunc = prefs;
    myId = XPLMGetMyID();
    for (const auto& name : targets.find())
        log("the simulator has no dataref " + name + "; TCAS targets cannot be reported fully");

    // Before any object loads: objects animate by the datarefs registered when they load.
    animation.publish();
    started = true;
    log("initialised for " + pluginName + " with " + std::to_string(types.size()) + " ICAO types, default type " +
        defaultType);
    return "";
}

void Kit::cleanup()
{
    if (!started)
        return;
    if (flightLoop)
        XPLMDestroyFlightLoop(flightLoop);
    flightLoop = nullptr;
    loopRanCycle = -1;
    disable();
    if (!entries.empty())
        log(std::to_string(entries.size()) + " aircraft still exist at clean-up; they are no longer updated");
    for (auto& entry : entries) {
        dropInstance(entry);
        entry.object = nullptr;
    }
    objects.clear();
    animation.withdraw();
    catalogue.clear();
    types = TypeTable{};
    related = RelatedTypes{};
    availableCallback = nullptr;
    availableRefcon = nullptr;
    started = false;
    log("cleaned up");
}

// Created on first need rather than at start-up: a plug-in creates its own flight loop after
// starting the kit, and loops run in creation order, so the kit's pass comes after the
// plug-in has moved its aircraft and reports each of them once a frame.
void Kit::ensureFlightLoop()
{
    if (flightLoop || !started)
        return;
    XPLMCreateFlightLoop_t loop = {static_cast<int>(sizeof(XPLMCreateFlightLoop_t)),
                                   xplm_FlightLoop_Phase_AfterFlightModel, &Kit::FlightLoop, this};
    flightLoop = XPLMCreateFlightLoop(&loop);
    XPLMScheduleFlightLoop(flightLoop, -1.0f, 1);
    loopCreatedCycle = XPLMGetCycleNumber();
}

// Whether the kit's pass of this frame is still to come, so an immediate update can wait for it.
bool Kit::loopRunsLaterThisCycle() const
{
    const int cycle = XPLMGetCycleNumber();
    return flightLoop && loopCreatedCycle < cycle && loopRanCycle < cycle;
}

std::string Kit::loadCslPackage(const char* folder)
{
    if (!started)
        return "XPMP2 is not initialised";
    const std::string path = XPlanePath(Text(folder, ""));
    if (path.empty())
        return "No CSL folder given";
    const auto result = catalogue.loadFolder(path);
    for (const auto& note : result.notes)
        log(note);
    if (!result.error.empty())
        return result.error;
    // A rescan that finds nothing new says nothing: another plug-in may ask for one every frame.
    if (result.packagesRead == 0)
        return "";
    log("loaded " + std::to_string(result.modelsAdded) + " CSL model(s) from " + path + ", " +
        std::to_string(catalogue.models().size()) + " installed");
    return "";
}

}  // namespace XPMP2
