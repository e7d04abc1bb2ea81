#!/usr/bin/env bash
# The plug-in's frame cost with the status window shown on each page in turn, during the
# eight-intruder scenario: xpsim --bench per page, after a run with the window hidden as the
# baseline (the engine's own share). Prints xpsim's bench table of each run.
# usage: window-bench.sh BUILD_DIR XPLANE_ROOT
set -euo pipefail
build=$1 root=$2
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run LABEL [SCENARIO LINES...]: the eight intruders plus the lines.
run() {
  local label=$1
  shift
  local scenario=$work/$label.txt
  { cat "$here/sim/scenarios/eight-intruders.txt"; printf '%s\n' "$@"; } > "$scenario"
  rm -rf "$work/root" && mkdir -p "$work/root/Resources/plugins" "$work/root/Output/preferences"
  cp -r "$root/Resources/plugins/Selvara" "$work/root/Resources/plugins/"
  echo "== $label"
  # The software GL driver rasterises on threads of its own that would run alongside the
  # flight loops being timed; without them it draws inside the window draw callbacks.
  LP_NUM_THREADS=0 "$build/bin/xpsim" --root "$work/root" --scenario "$scenario" --seconds 160 --bench 2>&1 |
    sed -n '/^plug-in /,$p'
}

# The list pane's entries (global units on xpsim's 1920x1080 desktop); the scenario's own
# steps end at 1 s.
show="1.2 command quorl/configuration/show"
run hidden
run general "$show"
run fighter "$show" "1.4 mouse_move 100 969" "1.5 click 100 969" "1.7 mouse_move 1900 20"
for n in 1 8; do
  y=$((932 - 36 * (n - 1)))
  run "intruder-$n" "$show" "1.4 mouse_move 100 $y" "1.5 click 100 $y" "1.7 mouse_move 1900 20"
done
