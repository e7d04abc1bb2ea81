// probe.xpl: a throwaway plug-in for xpsim's end-to-end tests. It reports what it
// sees of the simulator to the log, and as the AI-aircraft holder flies one intruder
// head-on at the user's aircraft, yielding the aircraft when asked and taking them
// back once they are free. Its clear command empties the intruder's slot, as the kit
// does when an aircraft goes.
#include "XPLMDataAccess.h"
#include "XPLMGraphics.h"
#include "XPLMPlanes.h"
#include "XPLMPlugin.h"
#include "XPLMProcessing.h"
#include "XPLMUtilities.h"

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Decimal 10485761, which is the form the trace shows; the simulator's log prints the same id as
// A00001.
constexpr int kModeS = 0xA00001;
// 8 nm in metres: 8 * 1852 = 14816.
constexpr double kStartRangeM = 8.0 * 1852.0;
// 250 kt in metres per second, about 128.6, so about 2.14 m per frame at 60 fps.
constexpr double kSpeedMps = 250.0 * 0.5144444444444445;

// State the callbacks share through the single global P, since each of them is registered with a
// null refcon. The flight loop advances it, while the commands, the writable dataref and the
// release message change single fields between loops.
struct Probe {
    XPLMFlightLoopID loop = nullptr;
    XPLMDataRef framesRef = nullptr;
    XPLMDataRef valueRef = nullptr;
    XPLMCommandRef ping = nullptr;
    XPLMCommandRef clear = nullptr;
    int frames = 0;
    int value = 0;
    // False until the first flight loop has set the start position; later loops move the intruder
    // on from the stored world position instead.
    bool placed = false;
    bool cleared = false;  // the intruder is gone: its slot is written no more
    // The frame counter starts at 0 and grows, so -1 matches no frame and means that no retry is
    // due.
    int retryAtFrame = -1;  // after yielding, asks for the aircraft again then
    double x = 0, y = 0, z = 0, vx = 0, vz = 0;  // x/y/z: local, this frame
    double lat = 0, lon = 0, alt = 0;            // kept in world terms: the local frame moves
    XPLMDataRef own[4] = {};  // local_x, local_y, local_z, true_psi
    XPLMDataRef overrideTcas = nullptr, ids = nullptr, modes = nullptr, px = nullptr, py = nullptr, pz = nullptr;
    XPLMDataRef pvx = nullptr, pvz = nullptr;
};

Probe P;

void Log(const std::string& text) { XPLMDebugString(("Probe: " + text + "\n").c_str()); }

// Declared ahead because it and TakePlanes refer to each other: the acquire call registers it, and
// it calls TakePlanes again.
void PlanesAvailable(void*);

// Tries to become the holder of the AI aircraft. It runs on the first frame, at the retry after
// yielding, and from PlanesAvailable, so a refusal needs no polling here.
void TakePlanes() {
    if (XPLMAcquirePlanes(nullptr, PlanesAvailable, nullptr) != 0) {
        // The TCAS override and the aircraft count belong to the holder, so they are set after a
        // successful acquire and again at each later one.
        XPLMSetDatai(P.overrideTcas, 1);
        // The count includes the user's aircraft at index 0, so 2 means the user and one intruder.
        XPLMSetActiveAircraftCount(2);
        Log("holding the AI aircraft");
    } else {
        Log("AI aircraft refused");
    }
}

void PlanesAvailable(void*) {
    Log("AI aircraft available again");
    TakePlanes();
}

// Asks the simulator who holds the aircraft on each call rather than keeping a flag, so the answer
// stays right after a yield, a refusal or a takeover.
bool Holding() {
    XPLMPluginID holder = XPLM_NO_PLUGIN_ID;
    XPLMCountAircraft(nullptr, nullptr, &holder);
    return holder == XPLMGetMyID();
}

// With the position, the velocity, as X-Plane asks of whoever writes x/y/z.
void WriteSlot(int id, int mode, float x, float y, float z, float vx, float vz) {
    // Offset 1, count 1: index 0 of the TCAS target arrays is the user's own aircraft, so the
    // intruder lives in slot 1. The writes below use the same offset, so that all fields describe
    // the same target.
    XPLMSetDatavi(P.ids, &id, 1, 1);
    XPLMSetDatavi(P.modes, &mode, 1, 1);
    XPLMSetDatavf(P.px, &x, 1, 1);
    XPLMSetDatavf(P.py, &y, 1, 1);
    XPLMSetDatavf(P.pz, &z, 1, 1);
    // Only the horizontal components are written, as the intruder flies level.
    XPLMSetDatavf(P.pvx, &vx, 1, 1);
    XPLMSetDatavf(P.pvz, &vz, 1, 1);
}

// Narrows to float at the last moment, because the target arrays hold floats; the position itself
// stays in double, so the small steps of each frame do not gather rounding error.
void WriteTarget() {
    WriteSlot(kModeS, 7, static_cast<float>(P.x), static_cast<float>(P.y), static_cast<float>(P.z),
              static_cast<float>(P.vx), static_cast<float>(P.vz));
}

// Runs once per frame: finds this frame's local position, saves it in world terms, retries the
// acquire if due, then writes the slot. The position moves on even while another plug-in holds the
// aircraft, so after a takeover the intruder reappears where it would have been.
float FlightLoop(float, float sinceLastLoop, int, void*) {
    ++P.frames;
    if (!P.placed) {
        // 8 nm straight ahead, level, flying towards the user's aircraft.
        const double heading = XPLMGetDataf(P.own[3]) * M_PI / 180.0;
        // Local x points east and z south. Heading 0 gives sin 0 and cos 1, so the intruder starts
        // 14816 m to the north (z smaller) and flies south with vz = +128.6; heading 90 puts it to
        // the east with vx = -128.6.
        P.x = XPLMGetDatad(P.own[0]) + kStartRangeM * std::sin(heading);
        P.y = XPLMGetDatad(P.own[1]);
        P.z = XPLMGetDatad(P.own[2]) - kStartRangeM * std::cos(heading);
        P.vx = -kSpeedMps * std::sin(heading);
        P.vz = kSpeedMps * std::cos(heading);
        P.placed = true;
        TakePlanes();
    } else {
        // Goes back from world to local before moving, because last frame's x/y/z may belong to
        // another origin. Without this the intruder would jump whenever the origin moves.
        XPLMWorldToLocal(P.lat, P.lon, P.alt, &P.x, &P.y, &P.z);
        P.x += P.vx * sinceLastLoop;
        P.z += P.vz * sinceLastLoop;
    }
    // Needed after both branches: the next frame starts from lat/lon/alt, which would still be
    // zero if the placing frame did not store them.
    XPLMLocalToWorld(P.x, P.y, P.z, &P.lat, &P.lon, &P.alt);
    // Comes before the Holding test, so a retry that succeeds writes the target in the same frame.
    // A yield at frame 360 is retried at frame 390.
    if (P.frames == P.retryAtFrame) TakePlanes();
    if (Holding() && !P.cleared) WriteTarget();
    // A negative interval counts in frames, so -1 asks for the next frame.
    return -1.0f;
}

int ReadFrames(void*) { return P.frames; }
int ReadValue(void*) { return P.value; }
// Logs each write, which lets a test see that a value set from outside arrived.
void WriteValue(void*, int value) {
    P.value = value;
    Log("value " + std::to_string(value));
}

// Logs every phase it receives, with the simulator's own cycle number rather than P.frames.
// Returning 1 lets other handlers see the command too.
int Ping(XPLMCommandRef, XPLMCommandPhase phase, void*) {
    Log("ping phase " + std::to_string(phase) + " at frame " + std::to_string(XPLMGetCycleNumber()));
    return 1;
}

// Acts on the begin phase of the first command; later phases and repeats do nothing.
int Clear(XPLMCommandRef, XPLMCommandPhase phase, void*) {
    if (phase != xplm_CommandBegin || P.cleared) return 1;
    WriteSlot(0, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    // Stops FlightLoop from filling the slot again on its next run, which would undo the clearing.
    P.cleared = true;
    Log("cleared the intruder's slot at frame " + std::to_string(XPLMGetCycleNumber()));
    return 1;
}

// Looks up a dataref, and on failure logs its name and sets ok to false. It does not set ok back
// to true, so a caller can chain many lookups, have each missing name logged and test ok once at
// the end.
XPLMDataRef Require(const char* name, bool& ok) {
    XPLMDataRef ref = XPLMFindDataRef(name);
    if (ref == nullptr) {
        Log(std::string("missing ") + name);
        ok = false;
    }
    return ref;
}

}  // namespace

PLUGIN_API int XPluginStart(char* outName, char* outSignature, char* outDescription) {
    std::strcpy(outName, "Probe");
    std::strcpy(outSignature, "org.selvara.test.probe");
    std::strcpy(outDescription, "xpsim end-to-end probe");

    using CurrentContext = void* (*)();
    // Searches the libraries already loaded in the process, so the plug-in itself needs no link to
    // EGL. A missing symbol is reported as "no", like a missing context.
    auto current = reinterpret_cast<CurrentContext>(dlsym(RTLD_DEFAULT, "eglGetCurrentContext"));
    Log(std::string("GL context current: ") + (current != nullptr && current() != nullptr ? "yes" : "no"));
    char path[512] = {}, system[512] = {};
    XPLMGetPluginInfo(XPLMGetMyID(), nullptr, path, nullptr, nullptr);
    XPLMGetSystemPath(system);
    Log(std::string("path ") + path);
    Log(std::string("system path ") + system);
    double x = 0, y = 0, z = 0;
    // Converts the aircraft's latitude, longitude and elevation to local coordinates and measures
    // the distance to the published local position; under 1 cm counts as agreement.
    XPLMWorldToLocal(XPLMGetDatad(XPLMFindDataRef("sim/flightmodel/position/latitude")),
                     XPLMGetDatad(XPLMFindDataRef("sim/flightmodel/position/longitude")),
                     XPLMGetDatad(XPLMFindDataRef("sim/flightmodel/position/elevation")), &x, &y, &z);
    const double gap = std::hypot(x - XPLMGetDatad(XPLMFindDataRef("sim/flightmodel/position/local_x")),
                                  y - XPLMGetDatad(XPLMFindDataRef("sim/flightmodel/position/local_y")),
                                  z - XPLMGetDatad(XPLMFindDataRef("sim/flightmodel/position/local_z")));
    Log(std::string("world and local position agree: ") + (gap < 0.01 ? "yes" : "no, " + std::to_string(gap) + " m"));

    bool ok = true;
    const char* own[] = {"sim/flightmodel/position/local_x", "sim/flightmodel/position/local_y",
                         "sim/flightmodel/position/local_z", "sim/flightmodel/position/true_psi"};
    // The order of the names fixes the indexes FlightLoop uses: 0 to 2 for x, y and z, 3 for the
    // heading.
    for (int i = 0; i < 4; ++i) P.own[i] = Require(own[i], ok);
    // The handle is dropped because only the presence of this dataref matters; withholding it is a
    // way to make the start fail.
    Require("sim/flightmodel/position/y_agl", ok);
    P.overrideTcas = Require("sim/operation/override/override_TCAS", ok);
    P.ids = Require("sim/cockpit2/tcas/targets/modeS_id", ok);
    P.modes = Require("sim/cockpit2/tcas/targets/ssr_mode", ok);
    P.px = Require("sim/cockpit2/tcas/targets/position/x", ok);
    P.py = Require("sim/cockpit2/tcas/targets/position/y", ok);
    P.pz = Require("sim/cockpit2/tcas/targets/position/z", ok);
    P.pvx = Require("sim/cockpit2/tcas/targets/position/vx", ok);
    P.pvz = Require("sim/cockpit2/tcas/targets/position/vz", ok);
    // Returns before anything is registered, so a failed start leaves nothing to undo.
    if (!ok) return 0;

    P.framesRef = XPLMRegisterDataAccessor("xpsim/probe/frames", xplmType_Int, 0, ReadFrames, nullptr, nullptr,
                                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, nullptr);
    P.valueRef = XPLMRegisterDataAccessor("xpsim/probe/value", xplmType_Int, 1, ReadValue, WriteValue, nullptr,
                                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, nullptr, nullptr);
    P.ping = XPLMCreateCommand("xpsim/probe/ping", "Probe: log the phases");
    XPLMRegisterCommandHandler(P.ping, Ping, 1, nullptr);
    P.clear = XPLMCreateCommand("xpsim/probe/clear", "Probe: empty the intruder's slot");
    XPLMRegisterCommandHandler(P.clear, Clear, 1, nullptr);
    // Runs after the flight model, so the own position read in the loop is that of the current
    // frame.
    XPLMCreateFlightLoop_t loop{sizeof(XPLMCreateFlightLoop_t), xplm_FlightLoop_Phase_AfterFlightModel, FlightLoop,
                                nullptr};
    P.loop = XPLMCreateFlightLoop(&loop);
    XPLMScheduleFlightLoop(P.loop, -1.0f, 1);
    return 1;
}

// Undoes the registrations of XPluginStart. The handler calls repeat the callback, the before flag
// and the refcon used there, as the SDK matches on them.
PLUGIN_API void XPluginStop(void) {
    XPLMDestroyFlightLoop(P.loop);
    XPLMUnregisterCommandHandler(P.ping, Ping, 1, nullptr);
    XPLMUnregisterCommandHandler(P.clear, Clear, 1, nullptr);
    XPLMUnregisterDataAccessor(P.framesRef);
    XPLMUnregisterDataAccessor(P.valueRef);
    Log("stopped after " + std::to_string(P.frames) + " frames");
}

PLUGIN_API int XPluginEnable(void) { return 1; }

PLUGIN_API void XPluginDisable(void) { Log("disabled"); }

// Another plug-in's request for the aircraft. It is ignored unless this plug-in holds them, so
// there is nothing to release and no retry to plan otherwise.
PLUGIN_API void XPluginReceiveMessage(XPLMPluginID inFrom, int inMessage, void*) {
    if (inMessage != XPLM_MSG_RELEASE_PLANES || !Holding()) return;
    char name[256] = {};
    XPLMGetPluginInfo(inFrom, name, nullptr, nullptr, nullptr);
    XPLMReleasePlanes();
    Log(std::string("yielded the AI aircraft to ") + name);
    // Asking again at once would take them straight back; half a second later the
    // asker holds them and the refusal queues the callback.
    P.retryAtFrame = P.frames + 30;
}
