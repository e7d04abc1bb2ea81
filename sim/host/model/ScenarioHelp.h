// The scenario format as the host's --help prints it.
#pragma once

#include <string_view>

namespace xpsim {

// Holds the user's description of the scenario format as one constant text. Nothing ties it to the
// parsers: the action table in Scenario.cpp and the defaults in the action structs decide what is
// accepted, so a new action or a changed default, such as the 60 s of wait, has to be edited here
// by hand as well. Being a raw string literal, it shows backslashes and quotes exactly as written
// and needs no escapes, but a closing parenthesis directly followed by a double quote would end it
// early. Line breaks and column spacing are printed as they stand.
inline constexpr std::string_view kScenarioHelp = R"(Scenario files
  One timed action a line:   <time_s> <action> <args...>
  Times are seconds of simulator time, non-negative and never decreasing from
  one line to the next; lines with the same time run in file order. Blank
  lines are skipped; '#' at the start of a line or of a word (outside quotes)
  starts a comment. Words are separated by blanks; a double-quoted string may
  hold blanks, \" and \\ are its only escapes. Numbers are decimal
  (1, -2.5, 3e2). Every error is reported as file:line: message.

Actions
  set NAME=VALUE            write a dataref once; NAME[i]=VALUE writes
                            element i of an array (or byte offset i of a data
                            dataref). VALUE is a number, or a double-quoted
                            string for string/data datarefs:
                              0 set sim/flightmodel/position/local_x=100
                              0 set quorl/config/distance_nm[1]=6.5
                              0 set sim/aircraft/view/acf_tailnum="N123 \"Q\""
  command NAME              run a command once: begin, end on the next frame
  command_begin NAME        hold a command down ...
  command_end NAME          ... and let it go
  turn hdg=DEG rate=DEG_PER_S [dir=left|right]
                            own aircraft turns to a heading (degrees true,
                            0..360) at a rate, the shorter way unless dir says
  climb vs_fpm=N to_ft=N    climb or descend at N ft/min to an altitude and
                            level off there; the target decides the direction
  descend vs_fpm=N to_ft=N  the same (the sign of vs_fpm does not matter)
  speed kt=N rate=KT_PER_S  change the true airspeed (the groundspeed without
                            wind) to N kt at a rate
  wind from=DEG kt=N [over=S]
                            the wind blows from DEG (degrees true) at N kt, at
                            once or changing evenly to it over S seconds; the
                            own aircraft drifts with it, holding its heading
                            and airspeed
  message NAME [from=SIG]   send a message to every plug-in; NAME is
                            airport_loaded or a message number; from= names the
                            sending plug-in by signature (default: simulator)
  rival grab                the rival test plug-in takes the AI aircraft
  rival release             the rival test plug-in gives them up
  rival ask                 the rival plug-in sends XPLM_MSG_RELEASE_PLANES to
                            the plug-in that holds them
  menu TITLE ITEM...        a user's click on a menu item: the menu-bar title,
                            then the names down to the item, each a word or a
                            quoted string:  5 menu Plugins Selvara "Show Configuration"
                            (an item that is missing or disabled stops the run)
  plugin disable SIG        the plug-in with signature SIG is disabled, as by
                            X-Plane's plug-in manager
  plugin enable SIG         ... enabled again
  plugin reload SIG         ... disabled, stopped, its library unloaded, loaded
                            again, started and enabled; what it left registered
                            is logged
  wait NAME=VALUE [timeout=S]
                            the later steps wait until the dataref reads VALUE
                            (NAME[i]= for an element; numbers compared in single
                            precision); meanwhile frames go on (input, flight
                            loops, drawing) with the simulator's time standing
                            still, as while X-Plane is paused, and are neither
                            counted nor traced; after S seconds of real time
                            (default 60) the run stops with an error
  mouse_move X Y            the mouse moves to X,Y (global units: the desktop in
                            boxels, origin bottom-left, y up); windows under it
                            get their cursor callback, a held button drags
  mouse_down X Y [button=left|right]
  mouse_up X Y [button=left|right]
                            move there, then press or release only
  click X Y [button=left|right] [hold=FRAMES]
                            move, press, release FRAMES frames later (default 1)
  drag X1 Y1 X2 Y2 [button=left|right] [frames=N]
                            press at X1,Y1, move to X2,Y2 in N even steps, one a
                            frame (default 10), release on the frame after
  wheel X Y CLICKS [axis=vertical|horizontal]
                            move there and turn the wheel (positive: up/right)
  key NAME [mods=ctrl+shift+alt] [char=C] [phase=press|down|up] [hold=FRAMES]
                            a key by its XPLM_VK_ name without the prefix (A, 7,
                            RETURN, BACK, TAB, ESCAPE, LEFT, F1, NUMPAD3, ...) or
                            code (0x0C); the character defaults to the key's
                            (a, A with shift, '\r' for RETURN ...), char= sets
                            one character or a code 0..255; press is down now and
                            up FRAMES frames later (default 1)
  type "TEXT"               one key press per character and frame, printable
                            ASCII on a US layout (shift where the character needs)
  popout TITLE              X-Plane pops the window with that title out into an
                            OS window of its size in pixels; as X-Plane does,
                            its geometry and the mouse over it are then reported
                            to plug-ins in the window's own coordinates, right
                            of the desktop's global bounds (mouse actions still
                            aim at its place on the desktop)
  close TITLE               a click on the window's close box (for a popped-out
                            window: closing its OS window); the window is hidden
  clipboard "TEXT"          another program puts TEXT on the system clipboard
                            (only the Windows xpsim with a display has one).
                            That xpsim logs each change of the clipboard's text
                            ("system clipboard: TEXT") and of the system cursor:
                            "system cursor: IDC_IBEAM", say, set by the window
                            under the mouse or X-Plane's own where none sets one
  screenshot FILE           after this frame's drawing, the whole desktop as PNG:
                            the monitors side by side in OS pixels, popped-out
                            windows on top; while object instances are drawn,
                            the main monitor shows behind the windows an outside
                            view from 150 m behind and 15 m above the own
                            aircraft along its heading (90 degrees wide, level),
                            every instance's OBJ8 triangles flat-shaded

Command line
  --set NAME=VALUE          as the set action, before the first frame
  --command NAME@T          as the command action at T seconds
  --screenshot FILE@T       as the screenshot action at T seconds
  (both may repeat; quote string values for the shell: --set 'x="abc"')

Example
  # a climbing right turn, then the traffic commands
  0    set quorl/config/distance_nm[0]=5
  1    command quorl/intruder/1/activate
  10   turn hdg=120 rate=3 dir=right
  10   climb vs_fpm=1500 to_ft=9000
  40   speed kt=280 rate=2
  60   rival ask
  90   message airport_loaded
)";

}  // namespace xpsim
