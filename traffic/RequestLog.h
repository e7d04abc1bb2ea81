#pragma once
// The engine's lines about what requests from outside cause (commands, settings written by
// the window or another plug-in, and the spawns, encounters and rescans that follow). Another
// plug-in may write a request in every frame; its lines then come at most a few times a
// minute: of each kind of line (per intruder), the first kMaxEventsPerWindow events of a
// minute are logged as they come, later ones are held back, and when the minute is over the
// latest of them is logged with a line that counts the others. While the events keep coming,
// each further minute logs only its latest and the count. The lines of one kind that a frame
// logs (a spawn's three, a rescan's folders) are one event.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <spdlog/spdlog.h>

class RequestLog {
public:
    enum class Topic {
        IntruderActivateCommand,
        IntruderDeactivateCommand,
        IntruderRepositionCommand,
        FighterActivateCommand,
        FighterDeactivateCommand,
        FighterRepositionCommand,
        FighterRockWingsCommand,
        RescanCommand,
        Spawn,
        TaBand,
        StretchDone,
        StretchAbandoned,
        TaOnly,
        RaCleared,
        Unreachable,
        Reachable,
        OutOfRange,
        Discarded,
        PastMeeting,
        FighterSpawn,
        FighterFloor,
        FighterWingRock,
        FighterDeparture,
        FighterArrival,
        FighterBreakAway,
        TcasAcquired,
        TcasReleased,
        TcasWaiting,
        TcasYielded,
        TcasAvailable,
        Rescan,
    };

    static constexpr int kMaxEventsPerWindow = 3;
    static constexpr double kWindowSec = 60.0;
    // Lines of one kind in one frame beyond these (a command run a thousand times in a frame)
    // are events of their own.
    static constexpr int kMaxLinesPerEvent = 8;

    // At the start of each engine frame, with its simulator time: writes what was held back
    // of each kind whose minute is over.
    void beginFrame(double simTimeSec);
    // Writes everything held back (the engine shuts down), and forgets every kind.
    void flush();

    // One line of the kind: `slot` is the intruder slot, -1 for kinds of no intruder.
    template <typename... Args>
    void info(Topic topic, int slot, spdlog::format_string_t<Args...> format, Args&&... args)
    {
        write(topic, slot, spdlog::level::info, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    void warn(Topic topic, int slot, spdlog::format_string_t<Args...> format, Args&&... args)
    {
        write(topic, slot, spdlog::level::warn, fmt::format(format, std::forward<Args>(args)...));
    }
    void write(Topic topic, int slot, spdlog::level::level_enum level, std::string text);

private:
    struct Line {
        spdlog::level::level_enum level;
        std::string text;
    };
    struct Kind {
        Topic topic = Topic::Spawn;
        int slot = -1;
        double windowStart = 0.0;
        int events = 0;             // logged since windowStart
        std::uint64_t lastFrame = 0;
        int lastLines = 0;          // lines of the event of lastFrame
        bool lastLogged = false;    // the event of lastFrame was logged, not held back
        std::vector<Line> held;     // the latest event held back
        int heldEvents = 0;         // events held back since windowStart
    };

    Kind& kindOf(Topic topic, int slot);
    // The kind's minute has run out by the present frame's time.
    bool windowOver(const Kind& kind) const;
    // A new minute for the kind: what it held back is logged and begins it.
    void endWindow(Kind& kind);
    static void Log(const Line& line);

    std::vector<Kind> kinds;  // in the order first met, so held lines come out in that order
    std::uint64_t frame = 1;
    double now = 0.0;
};
