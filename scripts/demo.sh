#!/usr/bin/env bash
# Runs the demo encounter (or a given scenario) in the stand-in simulator.
# usage: demo.sh BUILD_DIR XPLANE_ROOT SECONDS [SCENARIO]
set -euo pipefail
build=$1 root=$2 seconds=$3 scenario=${4:-}
here=$(cd "$(dirname "$0")/.." && pwd)
[[ -n "$scenario" ]] || scenario="$here/sim/scenarios/demo.txt"
args=(--root "$root" --seconds "$seconds")
[[ -f "$scenario" ]] && args+=(--scenario "$scenario")
log="$build/demo.log"
echo "xpsim ${args[*]}"
"$build/bin/xpsim" "${args[@]}" > "$log" 2>&1 || { cat "$log"; exit 1; }
if [[ -x "$here/scripts/timeline.py" ]]; then
  python3 "$here/scripts/timeline.py" "$log"
else
  cat "$log"
fi
