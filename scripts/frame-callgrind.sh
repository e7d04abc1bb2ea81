#!/usr/bin/env bash
# Instructions per frame inside the flight loops, counted by callgrind: the eight-intruder
# scenario with the fighter activated, run for 60 s and for 40 s; the difference divided by
# the 20 s of frames between them leaves start-up, spawns and the first approach out. With
# PAGE (general, fighter or intruder-N) the status window is shown on that page, and the
# page's own drawing is told apart from the rest of the flight loops; the runs are then 8 s
# and 5 s (the page is steady from 2 s on), since every frame drawn in software under
# callgrind takes long.
# usage: frame-callgrind.sh BUILD_DIR XPLANE_ROOT [PAGE]
set -euo pipefail
build=$1 root=$2 page=${3:-}
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fps=60 short=40 long=60
[[ -n $page ]] && short=5 long=8

# The list pane's entries (global units on xpsim's 1920x1080 desktop), as in window-bench.sh.
show="1.2 command quorl/configuration/show"
lines=("1 command quorl/fighter/activate")
focus=""
case "$page" in
  "") ;;
  general) lines+=("$show"); focus="TCASStatusWindow::drawGeneralPage" ;;
  fighter) lines+=("$show" "1.4 mouse_move 100 969" "1.5 click 100 969" "1.7 mouse_move 1900 20")
           focus="TCASStatusWindow::drawFighterPage" ;;
  intruder-[1-8])
    y=$((932 - 36 * (${page#intruder-} - 1)))
    lines+=("$show" "1.4 mouse_move 100 $y" "1.5 click 100 $y" "1.7 mouse_move 1900 20")
    focus="TCASStatusWindow::drawIntruderPage" ;;
  *) echo "unknown page: $page (general, fighter, intruder-1 .. intruder-8)" >&2; exit 2 ;;
esac
scenario=$work/scenario.txt
{ cat "$here/sim/scenarios/eight-intruders.txt"; printf '%s\n' "${lines[@]}"; } > "$scenario"

# run SECONDS: a run that long, its callgrind output in $work/callgrind.SECONDS.
run() {
  local seconds=$1 dir=$work/root.$1
  mkdir -p "$dir/Resources/plugins" "$dir/Output/preferences"
  cp -r "$root/Resources/plugins/Selvara" "$dir/Resources/plugins/"
  # The installed plug-in is stripped; its debug link finds the symbols beside it.
  local symbols=$build/plugin/lin_x64/Selvara.xpl.debug
  [[ -f $symbols ]] && cp "$symbols" "$dir/Resources/plugins/Selvara/lin_x64/"
  # The software GL driver's own threads would run beside the loops being counted.
  LP_NUM_THREADS=0 valgrind --tool=callgrind --collect-atstart=no \
    --toggle-collect='xpsim::FlightLoopScheduler::dispatch*' --callgrind-out-file="$work/callgrind.$seconds" \
    "$build/bin/xpsim" --root "$dir" --scenario "$scenario" --seconds "$seconds" --fps "$fps" \
    > "$work/xpsim.$seconds.log" 2>&1 || { cat "$work/xpsim.$seconds.log" >&2; return 1; }
}

# total FILE: every instruction counted.
total() {
  callgrind_annotate "$1" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1; exit }'
}

# inclusive FILE FUNCTION: the instructions of FUNCTION and everything it called (the largest
# of the lines callgrind splits a function into, by the source files inlined into it).
inclusive() {
  callgrind_annotate --inclusive=yes --threshold=100 "$1" 2>/dev/null |
    awk -v f="$2" 'index($0, f "(") { gsub(",", "", $1); if ($1 + 0 > most) most = $1 + 0 }
                   END { print most + 0 }'
}

# Both runs at once; the script fails, once both have ended, if either did.
run "$short" & first=$!
run "$long" & second=$!
failed=0
wait "$first" || failed=1
wait "$second" || failed=1
(( failed == 0 )) || exit 1
a=$work/callgrind.$short b=$work/callgrind.$long
frames=$(( (long - short) * fps ))
per_frame() { echo $(( ($2 - $1) / frames )); }
echo "flight loops, eight intruders and the fighter${page:+, window on the $page page}:" \
  "$(per_frame "$(total "$a")" "$(total "$b")") instructions a frame"
if [[ -n $focus ]]; then
  echo "  of which $focus: $(per_frame "$(inclusive "$a" "$focus")" "$(inclusive "$b" "$focus")")"
fi
