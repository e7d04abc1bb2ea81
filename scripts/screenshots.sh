#!/usr/bin/env bash
# Makes the README's pictures from scenarios in sim/scenarios/, each with xpsim --screenshot
# at a given time, into docs/. Every run starts from a fresh X-Plane folder holding the
# built plug-in, so the pictures do not depend on saved settings.
# usage: screenshots.sh BUILD_DIR XPLANE_ROOT
# To add a picture: one more "shoot NAME SCENARIO SECONDS" line at the bottom; the scenario's
# "# xpsim: OPTIONS" lines give the run's options (its --seconds must reach past SECONDS).
set -euo pipefail
build=$1 root=$2
here=$(cd "$(dirname "$0")/.." && pwd)
out=$here/docs

fail() { echo "screenshots: $*" >&2; exit 1; }
[[ -x "$build/bin/xpsim" ]] || fail "no xpsim in $build/bin (build first)"
[[ -d "$root/Resources/plugins/Selvara" ]] || fail "no installed plug-in in $root (build first)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shoot NAME SCENARIO SECONDS: docs/NAME.png, the desktop after the frame at SECONDS.
shoot() {
  local name=$1 scenario=$here/sim/scenarios/$2.txt at=$3
  [[ -f "$scenario" ]] || fail "no scenario $scenario"
  local run=$work/$name
  mkdir -p "$run/Resources/plugins" "$run/Output/preferences"
  cp -r "$root/Resources/plugins/Selvara" "$run/Resources/plugins/"
  local options=()
  read -r -a options <<< "$(sed -n 's/^# xpsim: //p' "$scenario" | tr '\n' ' ')"
  mkdir -p "$out"
  local args=(--root "$run" --scenario "$scenario" "${options[@]}" --screenshot "$out/$name.png@$at")
  echo "xpsim ${args[*]}"
  "$build/bin/xpsim" "${args[@]}" > "$run/xpsim.log" 2>&1 || { cat "$run/xpsim.log"; fail "xpsim failed"; }
  grep -q "xpsim: screenshot $out/$name.png" "$run/Log.txt" || fail "$name: no screenshot was taken"
}

# The outside view of the head-on encounter: intruder 1 ahead and above, just before they meet.
shoot outside-intruder readme-outside 65.8

# The status window on its Intruder page during an encounter, the RA up.
shoot window-intruder readme-window 45
