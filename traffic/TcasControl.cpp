// TCAS target control: only one plug-in at a time controls X-Plane's AI aircraft, and only its
// aircraft are TCAS targets. We take control while we have traffic, give it back when we have
// none, yield it when asked, and retry on a real-time clock while someone else holds it.
#include <spdlog/spdlog.h>

#include "KitText.h"
#include "TCASTraffic.h"
#include "XPLMPlanes.h"
#include "XPLMPlugin.h"
#include "XPLMProcessing.h"
#include "XPMPMultiplayer.h"

namespace {

using Topic = RequestLog::Topic;

// Retry while a known plug-in holds the aircraft, and after a refusal nobody explains.
constexpr double kRetryKnownHolderSec = 1.0;
constexpr double kRetryUnknownHolderSec = 10.0;
constexpr const char* kUnknownPlugin = "(unknown plugin)";
constexpr int kPluginNameSize = 256;

std::string PluginName(XPLMPluginID plugin)
{
    char name[kPluginNameSize] = {};
    XPLMGetPluginInfo(plugin, name, nullptr, nullptr, nullptr);
    name[kPluginNameSize - 1] = '\0';
    return name;
}

// Name of the plug-in holding the AI aircraft; "" when none does or when it is us.
std::string TcasControllerName()
{
    int total = 0, active = 0;
    XPLMPluginID controller = XPLM_NO_PLUGIN_ID;
    XPLMCountAircraft(&total, &active, &controller);
    if (controller == XPLM_NO_PLUGIN_ID || controller == XPLMGetMyID()) return {};
    return PluginName(controller);
}

void TcasAvailableCallback(void* engine)
{
    static_cast<TCASTraffic*>(engine)->onTcasAvailable();
}

}  // namespace

void TCASTraffic::noteTcasBlocked(const std::string& name)
{
    tcasBlockedBy = name;
    if (name != lastLoggedBlocker) {
        lastLoggedBlocker = name;
        requestLog.info(Topic::TcasWaiting, -1, "TCASTraffic: waiting for plugin {} to release TCAS", name);
    }
}

void TCASTraffic::acquireTcasControl()
{
    if (tcasHolding) return;
    const double now = XPLMGetElapsedTime();

    if (tcasWaiting) {
        if (!tcasRetryNow && tcasNextRetry > now) return;
        tcasNextRetry = now + kRetryKnownHolderSec;
        if (!tcasRetryNow) {
            // The kit is not asked while a known plug-in still holds the aircraft.
            const std::string holder = TcasControllerName();
            if (!holder.empty()) {
                noteTcasBlocked(holder);
                return;
            }
        }
    }

    tcasRetryNow = false;
    const std::string refusal = KitText(XPMPMultiplayerEnable(TcasAvailableCallback, this));
    if (!refusal.empty()) {
        tcasWaiting = true;
        const std::string holder = TcasControllerName();
        noteTcasBlocked(holder.empty() ? kUnknownPlugin : holder);
        tcasNextRetry = XPLMGetElapsedTime() + (holder.empty() ? kRetryUnknownHolderSec : kRetryKnownHolderSec);
        return;
    }

    tcasHolding = true;
    tcasWaiting = false;
    tcasBlockedBy.clear();
    lastLoggedBlocker.clear();
    requestLog.info(Topic::TcasAcquired, -1, "TCASTraffic: acquired TCAS target control via XPMP2");
}

void TCASTraffic::releaseTcasControl()
{
    if (!tcasHolding) return;
    XPMPMultiplayerDisable();
    tcasHolding = false;
    requestLog.info(Topic::TcasReleased, -1, "TCASTraffic: released TCAS target control");
}

void TCASTraffic::yieldTcasControl(XPLMPluginID askingPlugin)
{
    releaseTcasControl();
    tcasWaiting = true;
    tcasRetryNow = false;
    tcasNextRetry = XPLMGetElapsedTime() + kRetryKnownHolderSec;
    const std::string name = askingPlugin == XPLM_NO_PLUGIN_ID ? std::string() : PluginName(askingPlugin);
    requestLog.info(Topic::TcasYielded, -1,
                    "TCASTraffic: plugin {} asked for the TCAS planes; yielding", name.empty() ? "(unknown)" : name);
    noteTcasBlocked(name.empty() ? kUnknownPlugin : name);
}

void TCASTraffic::onTcasAvailable()
{
    tcasRetryNow = true;
    requestLog.info(Topic::TcasAvailable, -1, "TCASTraffic: TCAS control reported available, retrying");
}
