// "Rival Traffic": a second traffic plug-in for tests. It takes the AI aircraft on
// request, asks their holder to let go, and yields them when asked itself, so that
// yielding and retrying can be watched end to end. xpsim's scenario actions "rival
// grab|release|ask" run its three commands.
#include "XPLMDataAccess.h"
#include "XPLMPlanes.h"
#include "XPLMPlugin.h"
#include "XPLMUtilities.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kName = "Rival Traffic";

struct Rival {
    XPLMCommandRef grab = nullptr;
    XPLMCommandRef release = nullptr;
    XPLMCommandRef ask = nullptr;
    XPLMDataRef holdingRef = nullptr;
    XPLMDataRef overrideTcas = nullptr;
    // Cleared by GiveUp, so a retry callback that is still queued finds nothing to do.
    bool wanted = false;  // a grab is pending or granted
};

Rival TheRival;

void Log(const std::string& text) { XPLMDebugString((std::string(kName) + ": " + text + "\n").c_str()); }

std::string PluginName(XPLMPluginID id) {
    // Zero-filled, so the name reads as empty if the call leaves the buffer untouched.
    char name[256] = {};
    XPLMGetPluginInfo(id, name, nullptr, nullptr, nullptr);
    return name;
}

XPLMPluginID Holder() {
    XPLMPluginID holder = XPLM_NO_PLUGIN_ID;
    XPLMCountAircraft(nullptr, nullptr, &holder);
    return holder;
}

// Asks the simulator afresh instead of keeping a flag, so the answer cannot drift from the real
// holder.
bool Holding() { return Holder() == XPLMGetMyID(); }

void PlanesAvailable(void*);

// A refusal leaves PlanesAvailable queued with the simulator, which leads back here once the
// aircraft are free. The TCAS override is switched on after the grant, so a refused attempt does
// not disturb the current holder.
void TryAcquire() {
    if (XPLMAcquirePlanes(nullptr, PlanesAvailable, nullptr) != 0) {
        XPLMSetDatai(TheRival.overrideTcas, 1);
        Log("took the AI aircraft");
    } else {
        Log("AI aircraft held by " + PluginName(Holder()) + "; waiting");
    }
}

void PlanesAvailable(void*) {
    // The release command may have come between the refused grab and this call.
    if (!TheRival.wanted) return;
    Log("AI aircraft available; trying again");
    TryAcquire();
}

// Shared by the release command, a request from another plug-in and disabling. Clearing wanted
// comes before the holder test, so it also calls off a grab that is still waiting.
void GiveUp(const char* why) {
    TheRival.wanted = false;
    if (!Holding()) return;
    // The override goes off while the aircraft are still held, so this write cannot land after
    // another plug-in has taken over.
    XPLMSetDatai(TheRival.overrideTcas, 0);
    XPLMReleasePlanes();
    Log(std::string("released the AI aircraft") + why);
}

// Acts on the begin phase alone, so holding a command down does not repeat its action. Returning 1
// lets later handlers run.
int OnCommand(XPLMCommandRef command, XPLMCommandPhase phase, void*) {
    if (phase != xplm_CommandBegin) return 1;
    if (command == TheRival.grab) {
        TheRival.wanted = true;
        TryAcquire();
    } else if (command == TheRival.release) {
        GiveUp("");
    } else if (command == TheRival.ask) {
        const XPLMPluginID holder = Holder();
        // Without the test for its own id, the plug-in would send itself the release message and
        // give the aircraft up.
        if (holder == XPLM_NO_PLUGIN_ID || holder == XPLMGetMyID()) {
            Log("nobody else holds the AI aircraft; nothing to ask");
        } else {
            Log("asking " + PluginName(holder) + " to release the AI aircraft");
            XPLMSendMessageToPlugin(holder, XPLM_MSG_RELEASE_PLANES, nullptr);
        }
    }
    return 1;
}

// A grab that is still waiting reads as 0, since wanted plays no part here.
int ReadHolding(void*) { return Holding() ? 1 : 0; }

}  // namespace

PLUGIN_API int XPluginStart(char* outName, char* outSignature, char* outDescription) {
    std::strcpy(outName, kName);
    std::strcpy(outSignature, "org.selvara.test.rival");
    std::strcpy(outDescription, "Test plug-in that competes for the AI aircraft.");
    TheRival.overrideTcas = XPLMFindDataRef("sim/operation/override/override_TCAS");
    TheRival.grab = XPLMCreateCommand("xpsim/rival/grab", "Rival: take the AI aircraft");
    TheRival.release = XPLMCreateCommand("xpsim/rival/release", "Rival: give the AI aircraft up");
    TheRival.ask = XPLMCreateCommand("xpsim/rival/ask", "Rival: ask the holder to release the AI aircraft");
    for (XPLMCommandRef command : {TheRival.grab, TheRival.release, TheRival.ask})
        XPLMRegisterCommandHandler(command, OnCommand, 1, nullptr);
    TheRival.holdingRef = XPLMRegisterDataAccessor("xpsim/rival/holding", xplmType_Int, 0, ReadHolding, nullptr,
                                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                   nullptr, nullptr, nullptr, nullptr, nullptr);
    // Returning 0 reports a failed start: without the override dataref a grab could not take over
    // the TCAS targets.
    return TheRival.overrideTcas != nullptr ? 1 : 0;
}

PLUGIN_API void XPluginStop(void) {
    // The callback, the before flag and the refcon must equal those used at registration, or the
    // handler is not found.
    for (XPLMCommandRef command : {TheRival.grab, TheRival.release, TheRival.ask})
        XPLMUnregisterCommandHandler(command, OnCommand, 1, nullptr);
    XPLMUnregisterDataAccessor(TheRival.holdingRef);
    TheRival = Rival{};
}

PLUGIN_API int XPluginEnable(void) { return 1; }

PLUGIN_API void XPluginDisable(void) { GiveUp(" (disabled)"); }

PLUGIN_API void XPluginReceiveMessage(XPLMPluginID inFrom, int inMessage, void*) {
    // A well-behaved traffic provider yields the aircraft to whoever asks.
    if (inMessage == XPLM_MSG_RELEASE_PLANES) GiveUp((" to " + PluginName(inFrom)).c_str());
}
