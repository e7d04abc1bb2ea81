#include "HostOptions.h"

#include "model/ScenarioArgs.h"
#include "model/ScenarioHelp.h"
#include "input/WindowActions.h"

#include <cmath>
#include <functional>
#include <map>

namespace xpsim {
namespace {

double ParseDouble(const std::string& text, const std::string& what) {
    try {
        return ParseNumber(text, what);
    } catch (const std::invalid_argument& e) {
        // Keeps the message and changes the type, so that a bad number ends as a usage line and
        // exit status 1.
        throw UsageError(e.what());
    }
}

double ParsePositive(const std::string& text, const std::string& what) {
    const double value = ParseDouble(text, what);
    // Zero is refused as well: the frame count is seconds times fps, and the run's summary divides
    // by fps.
    if (value <= 0.0) throw UsageError(what + " must be positive, got " + text);
    return value;
}

}  // namespace

// Reads a comma-separated KEY=VALUE list over a starting state. base is a copy: keys that are not
// named keep its values, and when an item is bad the caller's state is unchanged because the
// exception comes before the return. A key named twice takes its last value.
OwnStart ParseOwnStart(const std::string& text, OwnStart base) {
    // Maps a key to the member it sets, so one loop serves them all. A new key needs an entry here
    // and a mention in HostHelp().
    const std::map<std::string, double OwnStart::*> keys = {
        {"lat", &OwnStart::lat},     {"lon", &OwnStart::lon},       {"alt_ft", &OwnStart::altFt},
        {"hdg", &OwnStart::hdg},     {"gs_kt", &OwnStart::gsKt},    {"vs_fpm", &OwnStart::vsFpm},
        {"ground_ft", &OwnStart::groundFt}, {"wind_kt", &OwnStart::windKt}, {"wind_from", &OwnStart::windFromDeg}};
    std::size_t pos = 0;
    // For "lat=47,hdg=90", 13 characters long, the first comma is at 6 and pos becomes 7. The
    // second search finds none, so the item runs to 13, pos becomes 14 and the loop ends. The <=
    // lets an empty text or a trailing comma produce one empty item, which is then refused for its
    // missing '='.
    while (pos <= text.size()) {
        // Without a further comma find() returns npos; the minimum turns that into the end of the
        // text.
        const std::size_t comma = std::min(text.find(',', pos), text.size());
        const std::string item = text.substr(pos, comma - pos);
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos) throw UsageError("--own: expected KEY=VALUE, got '" + item + "'");
        const auto key = keys.find(item.substr(0, eq));
        if (key == keys.end()) throw UsageError("--own: unknown key '" + item.substr(0, eq) + "'");
        // The key is part of the label, so the message for a bad number can name it, as in "--own
        // lat".
        base.*(key->second) = ParseDouble(item.substr(eq + 1), "--own " + key->first);
        pos = comma + 1;
    }
    // Checked after the last item, so the limits hold for the finished state, whatever the order
    // of the keys and including values taken from base.
    if (std::abs(base.lat) > 89.0) throw UsageError("--own lat must lie within +-89 degrees");
    if (base.gsKt < 0.0) throw UsageError("--own gs_kt must not be negative");
    if (base.windKt < 0.0) throw UsageError("--own wind_kt must not be negative");
    return base;
}

// Throws UsageError at the first argument it cannot use. Options that are not given keep the
// defaults of HostOptions.
HostOptions ParseHostOptions(const std::vector<std::string>& args) {
    HostOptions options;
    using Handler = std::function<void(const std::string&)>;
    // The options that need a value. The handlers hold options by reference, which is sound
    // because the table does not outlive this call. --own passes the state reached so far as its
    // base, so "--own lat=10 --own hdg=20" sets both, while --fps or --root simply replaces the
    // earlier value. --plugin, --set, --command and the dataref options append. An option added
    // here also belongs in HostHelp().
    const std::map<std::string, Handler> withValue = {
        {"--root", [&](const std::string& v) { options.root = v; }},
        {"--plugin", [&](const std::string& v) { options.plugins.emplace_back(v); }},
        {"--own", [&](const std::string& v) { options.own = ParseOwnStart(v, options.own); }},
        {"--fps", [&](const std::string& v) { options.fps = ParsePositive(v, "--fps"); }},
        {"--seconds", [&](const std::string& v) { options.seconds = ParsePositive(v, "--seconds"); }},
        {"--recenter-km",
         [&](const std::string& v) {
             options.recenterKm = ParseDouble(v, "--recenter-km");
             // Zero passes here, unlike for --fps and --seconds, because it means that the origin
             // is never moved.
             if (options.recenterKm < 0.0) throw UsageError("--recenter-km must not be negative");
         }},
        {"--set",
         [&](const std::string& v) {
             try {
                 // Parsed now but applied later: the session writes the values, in this order,
                 // before its first frame.
                 options.sets.push_back(ParseSetArgument(v));
             } catch (const std::invalid_argument& e) {
                 throw UsageError(std::string("--set: ") + e.what());
             }
         }},
        {"--command",
         [&](const std::string& v) {
             try {
                 // Joins the list that Session::loadScenario adds to the scenario's steps.
                 options.commands.push_back(ParseCommandArgument(v));
             } catch (const std::invalid_argument& e) {
                 throw UsageError(std::string("--command: ") + e.what());
             }
         }},
        {"--scenario", [&](const std::string& v) { options.scenario = v; }},
        {"--trace", [&](const std::string& v) { options.trace = v; }},
        {"--trace-dataref", [&](const std::string& v) { options.traceDatarefs.push_back(v); }},
        {"--without-dataref", [&](const std::string& v) { options.withoutDatarefs.push_back(v); }},
        {"--monitors",
         [&](const std::string& v) {
             try {
                 // Replaces the whole display description, so a second --monitors does not add
                 // screens to the first.
                 options.display = Display::Parse(v);
             } catch (const std::invalid_argument& e) {
                 throw UsageError(std::string("--monitors: ") + e.what());
             }
         }},
        {"--screenshot",
         [&](const std::string& v) {
             try {
                 auto [t, shot] = ParseScreenshotArgument(v);
                 // A screenshot becomes a timed step in the same list as --command, so one
                 // timeline runs both. The last field keeps the argument as it was typed.
                 options.commands.push_back({t, WindowAction{std::move(shot)}, "--screenshot " + v});
             } catch (const std::invalid_argument& e) {
                 throw UsageError(e.what());
             }
         }},
    };
    // Counts by index because an option may also consume the argument after it.
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A copy, since it is cut at '=' below while the error message still needs the full
        // args[i].
        std::string arg = args[i];
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after --help, so a bad argument elsewhere on the line still ends in
            // a usage error and not in the help text.
            options.help = true;
            continue;
        }
        // Compared whole: "--bench=1" does not match, is split below, and is refused as unknown
        // because the table has no --bench.
        if (arg == "--bench") {
            options.bench = true;
            continue;
        }
        std::string value;
        bool hasValue = false;
        // Splits at the first '=', so later ones stay in the value: "--own=lat=47,lon=8" gives
        // "--own" and "lat=47,lon=8". Arguments that do not begin with "--" are left whole.
        if (const std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            // Taken before arg is shortened, as the next line cuts this part off.
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            // Tells "--root=", whose value is empty, from "--root", whose value is the next
            // argument.
            hasValue = true;
        }
        const auto handler = withValue.find(arg);
        if (handler == withValue.end()) throw UsageError("unknown argument '" + args[i] + "'");
        if (!hasValue) {
            // The option is the last argument, so there is nothing left to take.
            if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
            // Advancing i keeps the loop from reading the value as an option. It is taken as it
            // stands, even with leading dashes: in "--trace --bench" the file is named "--bench".
            value = args[++i];
        }
        // May throw UsageError, which leaves through this function; the options gathered so far
        // are then discarded.
        handler->second(value);
    }
    return options;
}

// Returns the text that RunCommandLine prints for --help. It is a raw string, so line breaks and
// indentation appear as typed here. The defaults and option names in it are plain text and do not
// follow the code, so a change to HostOptions or to the handler table has to be repeated here.
std::string HostHelp() {
    std::string text = R"(Usage: xpsim [options]

Plays X-Plane for plug-ins: loads them, starts and enables them, runs frames at a
fixed step as fast as it can, flies the user's aircraft, runs a TCAS II model over
the TCAS targets of the plug-in that holds the AI aircraft, then disables and stops
every plug-in. Simulator time and the elapsed time plug-ins see both follow the
frame clock, so a run repeats exactly.

Options
  --root DIR             X-Plane folder (default build/xplane); created with
                         Resources/plugins and Output/preferences. Log.txt there
                         gets every XPLMDebugString text and xpsim's own lines
                         ("xpsim: ...").
  --plugin FILE          load this .xpl (repeatable, loaded in order). Default:
                         every DIR/Resources/plugins/*/lin_x64/*.xpl, by name
                         (win_x64 in the Windows build).
  --own KEY=V,...        the user's aircraft at the start: lat, lon (degrees),
                         alt_ft (MSL), hdg (degrees true), gs_kt (the true
                         airspeed it holds: the groundspeed without wind),
                         vs_fpm, ground_ft (terrain elevation), wind_kt and
                         wind_from (degrees true it blows from; a wind drifts
                         the aircraft off its heading, so that hpath and
                         groundspeed differ from true_psi and true_airspeed).
                         Default lat=47.4647,lon=8.7,alt_ft=8000,hdg=90,
                         gs_kt=250,vs_fpm=0,ground_ft=0,wind_kt=0
  --fps N                frames per simulated second (default 60)
  --seconds N            simulated seconds to run (default 60)
  --recenter-km N        move the local frame's origin to the aircraft when it is
                         more than N km away from it, as X-Plane does now and
                         then (default 100; 0 never)
  --set NAME=VALUE       write a dataref after the plug-ins are enabled, before
                         the first frame; NAME[i]=VALUE for an array element (a
                         byte offset for data); "text" for data datarefs
  --command NAME@T       run a command at T seconds (begin, end a frame later)
  --scenario FILE        timed actions, format below
  --trace FILE           JSON Lines, one object a frame: t, own {lat, lon, elev_m,
                         agl_m, psi, hpath, gs_mps, vs_mps, x, y, z}, tcas_alert,
                         targets [{slot, modeS, ssr_mode, lat, lon, ele_m, x, y,
                         z, psi, the, phi}], advisories [{modeS, level}],
                         instances [{object, x, y, z, heading, pitch, roll,
                         values}] (every positioned object instance: the OBJ8
                         file, its local pose and animation values), datarefs
                         {NAME: value}, log [the lines Log.txt got in the frame,
                         if any]
  --trace-dataref NAME   add a dataref's value to every trace line (repeatable)
  --without-dataref NAME leave out one of the simulator's datarefs (repeatable)
  --monitors SPEC        the monitors, side by side with tops aligned, in OS
                         pixels, and the user-interface scale that makes global
                         units of them: WxH[,WxH...][@SCALE], NxWxH for N equal
                         ones; e.g. 2x1920x1080@1.5 (default 1920x1080@1)
  --screenshot FILE@T    after the frame at T seconds is drawn, the desktop as
                         PNG (the scenario's screenshot action; repeatable)
  --bench                after the run, per plug-in: time inside its flight-loop
                         callbacks per frame (median, 99th percentile) and heap
                         allocations made inside them in the second half
  --help                 this text

Simulator datarefs (X-Plane names and units)
  sim/flightmodel/position/ local_x local_y local_z latitude longitude elevation
      (double, also readable as float), true_psi psi hpath groundspeed
      true_airspeed vh_ind y_agl theta phi true_theta true_phi local_vx local_vy
      local_vz (float); sim/time/total_running_time_sec total_flight_time_sec
      framerate_period (float); sim/cockpit2/tcas/indicators/tcas_alert (int);
      sim/operation/override/override_TCAS (int, only the planes holder may set
      it; it lapses when the planes change hands); sim/cockpit2/tcas/targets/
      modeS_id ssr_mode (int[64]), flight_id icao_type (8 bytes a slot),
      position/ x y z vx vy vz psi the phi (float[64]), position/ lat lon ele
      (float[64], read-only, from x/y/z); slot 0 is the user's aircraft; only
      the planes holder's writes count and a slot not written for 5 frames is
      no longer a target; sim/operation/failures/rel_* (20, int, writable).

TCAS
  Targets of the planes holder with ssr_mode 3, 5 or 7 raise TAs and RAs, mode 6
  TAs only, others nothing. Every advisory's start and end is logged as
  "xpsim: TCAS: TA start modeS=A00001 t=12.34"; tcas_alert is 1 while any is up.
  An advisory ends (clear of conflict) once its tests have failed in every frame
  for 1 s, at once when its target is gone or can no longer have it.
  Closure and vertical rates are the targets' reported vx, vy, vz; a target
  whose reported velocity disagrees with its movement from frame to frame (by
  more than 1.5 m/s and 5 % of its speed) is an error of the run, told once per
  mode-S id: "xpsim: error: TCAS: target modeS=... reports velocity ...".

Rival plug-in
  rival.xpl ("Rival Traffic", org.selvara.test.rival, built with xpsim) registers
  the commands xpsim/rival/grab, xpsim/rival/release and xpsim/rival/ask, which
  the scenario's rival actions run: grab tries XPLMAcquirePlanes and, refused,
  tries again when called back; ask sends XPLM_MSG_RELEASE_PLANES to the holder;
  release gives the aircraft up. Asked itself, it yields. xpsim/rival/holding
  (int) is 1 while it holds the AI aircraft. A scenario with rival actions
  needs both plug-ins named, Selvara first:
    --plugin build/xplane/Resources/plugins/Selvara/lin_x64/Selvara.xpl
    --plugin build/bin/rival.xpl

Drawing
  Plug-in windows are drawn offscreen with OpenGL 3.3 core: on Linux through EGL
  without a window system; in the Windows build (xpsim.exe) on the context of a
  hidden window, so under Wine only with a display (an X server in DISPLAY, such
  as Xvfb). Without one it draws nothing, logs why, and refuses window actions.

Exit status: 0 when the run went through, 1 on any error (bad argument or
scenario line, missing plug-in file or dataref, a plug-in that failed to load or
start, a TCAS target reporting a wrong velocity).

)";
    // The scenario format that the --scenario entry calls "below" comes from kScenarioHelp; the
    // blank line ending the text above separates the two.
    text += kScenarioHelp;
    return text;
}

}  // namespace xpsim
