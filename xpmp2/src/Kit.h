#pragma once
// The kit's state inside one plug-in: resources, CSL models, the aircraft, AI control.
// A static library linked into each plug-in, so every plug-in has its own Kit.
#include <string>
#include <vector>

#include "AnimationDataRefs.h"
#include "CslCatalogue.h"
#include "ModelObjects.h"
#include "Motion.h"
#include "TcasTargets.h"
#include "TypeTable.h"
#include "XPLMProcessing.h"
#include "XPMPAircraft.h"
#include "XPMPMultiplayer.h"

namespace XPMP2 {

// What an aircraft gets when the kit admits it.
struct Admission {
    XPMPPlaneID modeS = 0;
    std::string modelName;
    float vertOfs = 0.0f;
};

class Kit {
public:
    static constexpr XPMPPlaneID kMaxModeS = 0xFFFFFF;
    static Kit& Instance();

    // Lifecycle; init returns "" or what went wrong.
    std::string init(const char* pluginName, const char* resourceDir, XPMPIntPrefsFuncTy prefs,
                     const char* defaultIcao, const char* logAcronym);
    void cleanup();
    bool initialised() const { return started; }

    // CSL models and types.
    std::string loadCslPackage(const char* folder);
    const std::vector<CslModel>& models() const { return catalogue.models(); }
    bool isTypeKnown(const std::string& icao) const { return types.contains(icao); }

    // Aircraft. admit throws XPMP2Error; it must be the last thing the constructor does.
    Admission admit(Aircraft& aircraft, XPMPPlaneID modeS, const std::string& modelName);
    void remove(Aircraft& aircraft);
    void updateNow(Aircraft& aircraft);
    // Whether the kit's pass of this frame is still to come; it updates and reports every aircraft.
    bool loopRunsLaterThisCycle() const;

    // AI control.
    std::string enable(XPMPPlaneCallback_f callback, void* refcon);
    void disable();
    bool holding() const { return inControl; }

    void log(const std::string& text) const;

private:
    struct Entry {
        Aircraft* aircraft = nullptr;
        XPMPPlaneID modeS = 0;
        int slot = 0;  // TCAS slot 1..63, 0 while it has none
        std::string modelIcao;
        Motion motion;
        const ModelObjects::Object* object = nullptr;  // null once the kit stopped
        XPLMInstanceRef instance = nullptr;            // once the object has loaded
    };
    Kit() : objects([this](const std::string& text) { log(text); }) {}

    Entry* entryOf(const Aircraft& aircraft);
    bool modeSInUse(XPMPPlaneID id) const;
    XPMPPlaneID freeModeS() const;
    void giveSlots();
    void sample(Entry& entry, double now);
    void report(const Entry& entry);
    void clearSlots();
    bool stillInControl();
    void syncActiveCount();
    void place(Entry& entry);
    void dropInstance(Entry& entry);
    void ensureFlightLoop();

    static float FlightLoop(float sinceLastCall, float sinceLastLoop, int counter, void* refcon);
    static void PlanesAvailable(void* refcon);
    void frame(float elapsed, int counter);

    bool started = false;
    std::string pluginName;
    std::string logPrefix = "XPMP2: ";
    std::string defaultType;
    XPMPIntPrefsFuncTy prefsFunc = nullptr;
    int myId = -1;
    TypeTable types;
    RelatedTypes related;
    CslCatalogue catalogue;
    TcasTargets targets;
    AnimationDataRefs animation;
    ModelObjects objects;
    XPLMFlightLoopID flightLoop = nullptr;
    int loopCreatedCycle = 0;
    int loopRanCycle = -1;
    int activeCount = 0;  // as last given to the simulator, 0 before

    std::vector<Entry> entries;  // in creation order
    bool slotsExhaustedLogged = false;

    bool inControl = false;
    XPMPPlaneCallback_f availableCallback = nullptr;
    void* availableRefcon = nullptr;
};

// An absolute path as it is; a relative one below the X-Plane folder.
std::string XPlanePath(const std::string& path);

}  // namespace XPMP2
