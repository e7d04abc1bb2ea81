#pragma once
// The traffic generator: eight intruder slots, the intercept fighter, every published quorl/
// dataref, the engine commands, the CSL folders and TCAS target control. Exactly one exists;
// X-Plane holds the addresses of its published datarefs, so it never moves.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "XPLMDefs.h"
#include "XPLMUtilities.h"
#include "dataref/DataRef.h"
#include "dataref/PublishedDataRef.h"
#include "dataref/ReadOnlyDataRef.h"
#include "FighterFlight.h"
#include "Geodesy.h"
#include "ModeSIds.h"
#include "RequestLog.h"
#include "TCASIntruderAircraft.h"
#include "TrafficRecords.h"

struct StoredSettings;

class TCASTraffic {
public:
    static constexpr int kSlotCount = 8;
    static constexpr int kCommandCount = 29;
    static constexpr int kFailureCount = 20;

    TCASTraffic();
    ~TCASTraffic();
    TCASTraffic(const TCASTraffic&) = delete;
    TCASTraffic& operator=(const TCASTraffic&) = delete;

    // Start-up: publish the datarefs, bind the simulator, create the commands, load the settings.
    // Throws a runtime error when a dataref cannot be published or bound.
    void init();
    // Starts the kit with its resource folder and loads the CSL folders.
    void initXPMP2(const std::string& resourceFolder);
    // Once per simulator frame.
    void update();
    // Removes all traffic, shuts the kit down and unregisters the commands.
    void shutdown();
    void removeAllTraffic();
    void destroyDataRefs();

    // Settings file: "Selvara.ini" in the simulator's preferences folder.
    static std::string configFilePath();
    void loadConfig();
    void saveConfig();

    // TCAS target control, shared with other plug-ins.
    void acquireTcasControl();
    void releaseTcasControl();
    void yieldTcasControl(XPLMPluginID askingPlugin);
    // The kit reports that the AI aircraft are free again: retry in the next frame.
    void onTcasAvailable();

    // Commands; also the targets of the command handlers.
    void onIntruderCommand(int slot, int action);
    void onFighterCommand(int action);
    void requestCslRescan();

    // Own-aircraft track: ground track above 5 m/s of ground speed, else true heading.
    double ownTrackDeg() const;

    // Read by tests and diagnostics.
    bool holdsTcasControl() const { return tcasHolding; }
    bool isAutosavePending() const { return autosavePending; }
    float autosaveDeadlineSec() const { return autosaveDeadline; }
    const std::string& cslFolders() const { return cslPath; }
    bool hasModelsInstalled() const { return modelsInstalled; }

private:
    // Published settings, in creation order (each X-Plane holds by address).
    struct SettingsRefs {
        std::optional<PublishedDataRef<int>> numTargets;
        std::optional<PublishedDataRef<float>> raRateFpm;
        std::optional<PublishedDataRef<int>> autoRegenerate;
        std::optional<PublishedDataRef<int>> windowVisible;
        std::optional<PublishedDataRef<std::vector<int>>> enabled;
        std::optional<PublishedDataRef<std::vector<float>>> distanceNm;
        std::optional<PublishedDataRef<std::vector<float>>> bearingDeg;
        std::optional<PublishedDataRef<std::vector<float>>> altitudeOffsetFt;
        std::optional<PublishedDataRef<std::vector<float>>> speedKt;
        std::optional<PublishedDataRef<std::vector<int>>> raReactionEnabled;
        std::optional<PublishedDataRef<std::vector<float>>> taToRaExtendSec;
        std::optional<PublishedDataRef<std::vector<int>>> taOnly;
        std::optional<PublishedDataRef<std::vector<float>>> lateralOffsetDirDeg;
        std::optional<PublishedDataRef<std::vector<float>>> lateralOffsetFt;
        std::optional<PublishedDataRef<std::vector<int>>> collisionDetectionEnabled;
        std::optional<PublishedDataRef<std::vector<int>>> repositionRequested;
        std::array<std::optional<PublishedDataRef<std::string>>, kSlotCount> intruderIcaoType;
        std::array<std::optional<PublishedDataRef<std::string>>, kSlotCount> intruderAirline;
        std::optional<PublishedDataRef<int>> fighterEnabled;
        std::optional<PublishedDataRef<float>> fighterPositionDirDeg;
        std::optional<PublishedDataRef<float>> fighterPositionDistanceFt;
        std::optional<PublishedDataRef<float>> fighterAltitudeOffsetFt;
        std::optional<PublishedDataRef<int>> fighterRepositionRequested;
        std::optional<PublishedDataRef<int>> fighterRockWingsRequested;
        std::optional<PublishedDataRef<std::string>> fighterIcaoType;
        std::optional<PublishedDataRef<std::string>> fighterAirline;
    };

    // Status of the eight intruders (element i = slot i), in the units of their datarefs.
    struct IntruderStatus {
        std::array<float, kSlotCount> rangeNm{};
        std::array<float, kSlotCount> verticalSepFt{};
        std::array<float, kSlotCount> timeToCpaSec{};
        std::array<int, kSlotCount> raActive{};
        std::array<int, kSlotCount> raSense{};
        std::array<int, kSlotCount> taOnlyFleeing{};
        std::array<float, kSlotCount> unreachableCountdownSec{};
        int xpTcasAlert = 0;
        std::array<float, kSlotCount> latitudeDeg{};
        std::array<float, kSlotCount> longitudeDeg{};
        std::array<float, kSlotCount> altitudeFt{};
        std::array<float, kSlotCount> verticalSpeedFpm{};
        std::array<float, kSlotCount> headingDeg{};
        std::array<float, kSlotCount> groundSpeedKt{};
        std::array<float, kSlotCount> rollDeg{};
    };

    struct IntruderStatusRefs {
        std::optional<PublishedDataRef<std::vector<float>>> rangeNm;
        std::optional<PublishedDataRef<std::vector<float>>> verticalSepFt;
        std::optional<PublishedDataRef<std::vector<float>>> timeToCpaSec;
        std::optional<PublishedDataRef<std::vector<int>>> raActive;
        std::optional<PublishedDataRef<std::vector<int>>> raSense;
        std::optional<PublishedDataRef<std::vector<int>>> taOnlyFleeing;
        std::optional<PublishedDataRef<std::vector<float>>> unreachableCountdownSec;
        std::optional<PublishedDataRef<int>> xpTcasAlert;
        std::optional<PublishedDataRef<std::vector<float>>> latitudeDeg;
        std::optional<PublishedDataRef<std::vector<float>>> longitudeDeg;
        std::optional<PublishedDataRef<std::vector<float>>> altitudeFt;
        std::optional<PublishedDataRef<std::vector<float>>> verticalSpeedFpm;
        std::optional<PublishedDataRef<std::vector<float>>> headingDeg;
        std::optional<PublishedDataRef<std::vector<float>>> groundSpeedKt;
        std::optional<PublishedDataRef<std::vector<float>>> rollDeg;
    };

    struct FighterStatus {
        int active = 0;
        float rangeNm = -1.0f;
        float verticalSepFt = 0.0f;
        FighterTimeToCpa timeToCpaSec;
        int phase = 0;
        float headingDeg = 0.0f;
        float speedKt = 0.0f;
        float latitudeDeg = 0.0f;
        float longitudeDeg = 0.0f;
        float altitudeFt = 0.0f;
        float rollDeg = 0.0f;
        float verticalSpeedFpm = 0.0f;
    };

    struct FighterStatusRefs {
        std::optional<PublishedDataRef<int>> active;
        std::optional<PublishedDataRef<float>> rangeNm;
        std::optional<PublishedDataRef<float>> verticalSepFt;
        std::optional<PublishedDataRef<float>> timeToCpaSec;
        std::optional<PublishedDataRef<int>> phase;
        std::optional<PublishedDataRef<float>> headingDeg;
        std::optional<PublishedDataRef<float>> speedKt;
        std::optional<PublishedDataRef<float>> latitudeDeg;
        std::optional<PublishedDataRef<float>> longitudeDeg;
        std::optional<PublishedDataRef<float>> altitudeFt;
        std::optional<PublishedDataRef<float>> rollDeg;
        std::optional<PublishedDataRef<float>> verticalSpeedFpm;
        std::optional<PublishedDataRef<float>> collisionHorizontalFt;
        std::optional<PublishedDataRef<float>> collisionVerticalFt;
    };

    // Published datarefs.
    void createDataRefs();
    void createSettingsDataRefs();
    void createStatusDataRefs();
    template <typename Visitor>
    void forEachPublished(Visitor&& visit);
    void scheduleAutosave();
    void onCslCustomPathChanged();

    // Settings file: the values a save writes, the values a load starts from, and applying
    // what a load read.
    StoredSettings storedSettings() const;
    StoredSettings settingsFileDefaults() const;
    void applyStoredSettings(const StoredSettings& stored);

    // Simulator bindings and the own aircraft.
    void bindSimDataRefs();
    void readOwnAircraft();
    float advanceFrameClock();
    void updateOwnAltitude(float frameStep);
    bool trafficWanted(int activeSlots) const;
    int activeSlotCount() const;

    // Commands.
    void registerCommands();
    void unregisterCommands();
    void setArrayElement(std::optional<PublishedDataRef<std::vector<int>>>& ref, int slot, int value);

    // TCAS control.
    void noteTcasBlocked(const std::string& name);

    // CSL folders.
    std::vector<std::string> cslSearchFolders() const;
    // A rescan on request logs through the request log; the scan at start-up logs directly.
    void scanCslFolders(bool onRequest);
    void rescanCsl();

    // Slots and the fighter.
    void clearTarget(int slot);
    void clearFighter();
    void writeIdleTargetStatus(int slot);
    void writeIdleFighterStatus();
    int takeModeSId();

    // Intruder planning and flight, the fighter and the collision response.
    // The slot's settings as they are now, for a spawn. Each frame reads only the numbers, and
    // compares the model's type and airline with those flown where they are published.
    TargetConfig targetConfig(int slot) const;
    TargetConfig targetNumbers(int slot) const;
    bool settingsAsFlown(int slot, const TargetConfig& numbers, const TargetConfig& flown) const;
    // False when the plan is no encounter (the slot is then held).
    bool spawnTarget(int slot, const std::string& reason, const TargetConfig& config);
    void prepareSlotFrame(float frameStep);
    void updateTarget(int slot, int activeSlots, float frameStep);
    bool takeRepositionRequest(int slot);
    bool settingsFlyable(int slot, const TargetConfig& config, float extendSec, float raRateFpm);
    enum SlotHold : unsigned { kNonFinite = 1, kInsideCollision = 2, kNoSpeed = 4, kNoPlan = 8, kNoStep = 16 };
    // Marks the slot held for the reason; true when that reason is new since it last flew (and
    // is to be logged).
    bool holdSlot(int slot, SlotHold reason);
    void releaseSlot(int slot);
    void flyTarget(int slot, float frameStep, float extendSec, float raRateFpm);
    void discardTarget(int slot);
    void endEncounter(int slot, double pastMeetingSec);
    bool collides(int slot, double rangeM, double verticalSepFt) const;
    FighterConfig fighterConfig() const;
    void spawnFighter(const std::string& reason, const FighterConfig& config);
    void updateFighter(float frameStep);
    bool enforceFighterSafetyFloor();  // true when it switched the fighter off
    void publishFighterStatus(const std::optional<FighterApproach>& approach, double verticalSpeedMps);
    void triggerCollisionFailures();

    // Commands, in the order registerCommands creates them.
    std::array<XPLMCommandRef, kCommandCount> commandRefs{};
    // Intruder slots and the fighter. An aircraft exists only while its state does.
    std::array<std::optional<TargetState>, kSlotCount> targetStates;
    std::array<std::optional<double>, kSlotCount> respawnAfter;
    // The reasons each slot flew nothing for since it last flew (SlotHold bits), and those of
    // them logged. A reason is logged once, and again only a minute of simulator time later,
    // so that settings toggled every frame by another plug-in cannot flood the log.
    std::array<unsigned, kSlotCount> slotHolds{};
    std::array<unsigned, kSlotCount> slotHoldsLogged{};
    std::array<std::array<std::optional<float>, 5>, kSlotCount> slotHoldLoggedAt{};
    std::array<std::unique_ptr<TCASIntruderAircraft>, kSlotCount> targetAircraft;
    std::optional<FighterState> fighterState;
    std::unique_ptr<TCASIntruderAircraft> fighterAircraft;
    // Simulator datarefs read each frame, in binding order.
    std::optional<ReadOnlyDataRef<double>> localXRef;
    std::optional<ReadOnlyDataRef<double>> localYRef;
    std::optional<ReadOnlyDataRef<double>> localZRef;
    std::optional<ReadOnlyDataRef<float>> trueHeadingRef;
    std::optional<ReadOnlyDataRef<float>> hpathRef;
    std::optional<ReadOnlyDataRef<float>> groundSpeedRef;
    std::optional<ReadOnlyDataRef<double>> latitudeRef;
    std::optional<ReadOnlyDataRef<double>> longitudeRef;
    std::optional<ReadOnlyDataRef<float>> aglRef;
    std::optional<ReadOnlyDataRef<float>> elevationRef;
    std::optional<ReadOnlyDataRef<float>> simTimeRef;
    std::optional<ReadOnlyDataRef<int>> tcasAlertRef;
    // Failures a collision sets.
    std::array<std::optional<DataRef<int>>, kFailureCount> failureDataRefs;
    // Published settings and status, and the values the status datarefs read.
    SettingsRefs settings;
    IntruderStatus intruderStatus;
    IntruderStatusRefs intruderStatusRefs;
    FighterStatus fighterStatus;
    FighterStatusRefs fighterStatusRefs;
    // CSL folders and TCAS control with their published datarefs, and the fighter's debug gate.
    std::string cslPath;
    std::optional<PublishedDataRef<std::string>> cslPathRef;
    std::string tcasBlockedBy;
    std::string lastLoggedBlocker;
    std::optional<PublishedDataRef<std::string>> tcasBlockedByRef;
    bool tcasWaiting = false;
    bool tcasRetryNow = false;
    double tcasNextRetry = 0.0;
    std::string pluginsFolder;
    std::string ownFolder;
    std::optional<PublishedDataRef<std::string>> cslCustomPathRef;
    // The additional folder as the last scan searched it.
    std::string scannedCustomCslFolder;
    std::optional<PublishedDataRef<int>> cslRescanRequestedRef;
    std::optional<PublishedDataRef<int>> fighterIgnoreGroundGateRef;
    // TCAS control held, the next mode-S id, the autosave.
    bool tcasHolding = false;
    ModeSIds modeSIds;
    float autosaveDeadline = 0.0f;
    bool autosavePending = false;
    bool loadingConfig = false;
    // The settings file exists but could not be read at start-up: it is never saved over.
    bool configFileUnreadable = false;
    // What requests from outside cause, summarised when they repeat.
    RequestLog requestLog;
    // The own aircraft in the current frame.
    double ownLocalX = 0.0;
    double ownLocalY = 0.0;
    double ownLocalZ = 0.0;
    float ownTrueHeadingDeg = 0.0f;
    float ownHpathDeg = 0.0f;
    float ownGroundSpeedMps = 0.0f;
    double ownLatitudeDeg = 0.0;
    double ownLongitudeDeg = 0.0;
    float ownAglFt = 0.0f;
    float ownElevationFt = 0.0f;
    double ownAltitudeM = 0.0;
    double prevAltitudeM = 0.0;
    bool hasPrevAltitude = false;
    double ownVerticalSpeedMps = 0.0;
    float simTimeSec = 0.0f;
    float prevSimTimeSec = 0.0f;
    bool hasPrevSimTime = false;
    // At least one CSL model is installed (checked each frame).
    bool modelsInstalled = false;
    // What every intruder slot's step of this frame shares, worked out once before the slots.
    struct SlotFrame {
        FlatEarth aroundOwn;  // offsets from the own aircraft
        double ownTrackDeg = 0.0;
        FlatVector ownVelocity;  // m/s along the own track
        double speedLag = 0.0;   // share of a commanded speed change made in this frame
    };
    SlotFrame slotFrame;
};
