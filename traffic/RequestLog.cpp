/*
 * Limits how often each kind of line, a topic paired with a slot, reaches the log. Each write
 * joins the event its kind already has in this frame, or opens a new one that is logged at once or
 * held. beginFrame must run first in each frame, because the frame number and time it stores
 * decide which lines belong together and when a window is over. Held lines come out through
 * endWindow, called from beginFrame, write or flush.
 */
#include "RequestLog.h"

#include <algorithm>

namespace {

// What the count line calls the events of a topic; "{}" is the intruder's number.
const char* TopicName(RequestLog::Topic topic)
{
    using Topic = RequestLog::Topic;
    // There is no default case, so a compiler that checks switches over enums can point out a
    // topic added without a name.
    switch (topic) {
    case Topic::IntruderActivateCommand: return "activate commands for intruder {}";
    case Topic::IntruderDeactivateCommand: return "deactivate commands for intruder {}";
    case Topic::IntruderRepositionCommand: return "reposition commands for intruder {}";
    case Topic::FighterActivateCommand: return "fighter activate commands";
    case Topic::FighterDeactivateCommand: return "fighter deactivate commands";
    case Topic::FighterRepositionCommand: return "fighter reposition commands";
    case Topic::FighterRockWingsCommand: return "fighter wing-rock commands";
    case Topic::RescanCommand: return "CSL rescan commands";
    case Topic::Spawn: return "spawns of target {}";
    case Topic::TaBand: return "TA band entries of target {}";
    case Topic::StretchDone: return "completed TA-to-RA stretches of target {}";
    case Topic::StretchAbandoned: return "abandoned TA-to-RA stretches of target {}";
    case Topic::TaOnly: return "TA-only departures of target {}";
    case Topic::RaCleared: return "cleared RAs of target {}";
    case Topic::Unreachable: return "unreachable meeting points of target {}";
    case Topic::Reachable: return "reachable meeting points of target {}";
    case Topic::OutOfRange: return "flights out of range of target {}";
    case Topic::Discarded: return "discards of target {}";
    case Topic::PastMeeting: return "ends of encounter of target {}";
    case Topic::FighterSpawn: return "fighter spawns";
    case Topic::FighterFloor: return "fighter safety floor refusals";
    case Topic::FighterWingRock: return "fighter wing rocks";
    case Topic::FighterDeparture: return "fighter departures";
    case Topic::FighterArrival: return "fighter arrivals";
    case Topic::FighterBreakAway: return "fighter break-aways";
    case Topic::TcasAcquired: return "TCAS control acquisitions";
    case Topic::TcasReleased: return "TCAS control releases";
    case Topic::TcasWaiting: return "waits for TCAS control";
    case Topic::TcasYielded: return "TCAS control yields";
    case Topic::TcasAvailable: return "TCAS control availability reports";
    case Topic::Rescan: return "CSL rescans";
    }
    return "lines";
}

}  // namespace

void RequestLog::Log(const Line& line)
{
    // The text is already formatted and goes in as a plain string view, so braces inside it are
    // not read as placeholders.
    spdlog::default_logger_raw()->log(line.level, spdlog::string_view_t(line.text.data(), line.text.size()));
}

RequestLog::Kind& RequestLog::kindOf(Topic topic, int slot)
{
    const auto known = std::find_if(kinds.begin(), kinds.end(),
                                    [&](const Kind& kind) { return kind.topic == topic && kind.slot == slot; });
    if (known != kinds.end()) return *known;
    // Adding a kind may move the whole vector, so a reference returned earlier must not be used
    // after another call to kindOf.
    Kind& kind = kinds.emplace_back();
    kind.topic = topic;
    kind.slot = slot;
    return kind;
}

void RequestLog::endWindow(Kind& kind)
{
    // With nothing held, the zero count is all that is needed: the next event logged sets a new
    // windowStart.
    kind.events = 0;
    if (kind.held.empty()) return;
    for (const Line& line : kind.held) Log(line);
    // Names without a placeholder simply ignore the number. Slots count from 0, so slot 0 is shown
    // as 1.
    const std::string name = fmt::format(fmt::runtime(TopicName(kind.topic)), kind.slot + 1);
    // The count includes the event just logged. Five events in one window give three logged at
    // once, then the fifth, then "2 more". The max keeps the duration from going negative when the
    // clock went back.
    spdlog::info("TCASTraffic: {} more {} in {:.0f} s, the last one above", kind.heldEvents, name,
                 std::max(0.0, now - kind.windowStart));
    kind.held.clear();
    kind.heldEvents = 0;
    // A kind that flooded its minute is held back from the start of the next one: what keeps
    // coming costs the latest event and its count once a minute, nothing more.
    kind.windowStart = now;
    // A full count makes write hold the next event. If a whole window then passes with nothing
    // held, the next write resets the count and logs at once again.
    kind.events = kMaxEventsPerWindow;
}

bool RequestLog::windowOver(const Kind& kind) const
{
    // A clock that went back (a new flight) ends the minute too.
    return now - kind.windowStart >= kWindowSec || now < kind.windowStart;
}

void RequestLog::beginFrame(double simTimeSec)
{
    ++frame;
    now = simTimeSec;
    for (Kind& kind : kinds) {
        // Kinds with nothing held are skipped, as write checks their window itself when the next
        // event comes.
        if (!kind.held.empty() && windowOver(kind)) endWindow(kind);
    }
}

void RequestLog::flush()
{
    for (Kind& kind : kinds) endWindow(kind);
    kinds.clear();
}

void RequestLog::write(Topic topic, int slot, spdlog::level::level_enum level, std::string text)
{
    Kind& kind = kindOf(topic, slot);
    Line line{level, std::move(text)};
    // The sum keeps a kind with no events yet from matching. The ninth line of a frame starts a
    // new event, so 30 lines in one frame make events of 8, 8, 8 and 6, the last of them held.
    if (kind.events + kind.heldEvents > 0 && kind.lastFrame == frame && kind.lastLines < kMaxLinesPerEvent) {
        // Another line of this frame's event.
        ++kind.lastLines;
        // Later lines follow the first line of their event, so an event is never split between the
        // log and the held lines.
        if (kind.lastLogged) Log(line);
        else kind.held.push_back(std::move(line));
        return;
    }
    if (kind.events > 0 && windowOver(kind)) endWindow(kind);
    kind.lastFrame = frame;
    kind.lastLines = 1;
    if (kind.events < kMaxEventsPerWindow && kind.held.empty()) {
        // The window starts at its first logged event, not at fixed minutes of the clock.
        if (kind.events == 0) kind.windowStart = now;
        ++kind.events;
        kind.lastLogged = true;
        Log(line);
        return;
    }
    kind.lastLogged = false;
    ++kind.heldEvents;
    // Only the latest event is kept, so memory stays bounded however many arrive; earlier ones
    // survive only in heldEvents.
    kind.held.clear();
    kind.held.push_back(std::move(line));
}
