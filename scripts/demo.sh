#!/usr/bin/env bash
# Runs the demo encounter (or a given scenario) in the stand-in simulator and prints its
# timeline: spawns, TCAS advisories, closest approaches, collisions, regenerations.
# usage: demo.sh BUILD_DIR XPLANE_ROOT SECONDS [SCENARIO]
# A scenario names the xpsim options it needs in lines "# xpsim: OPTIONS", for example
# "# xpsim: --own alt_ft=3000 --seconds 240"; a --seconds there is a minimum. Every run starts
# from the plug-in's default settings, so that a scenario sees only the changes it makes.
set -euo pipefail
build=$1 root=$2 seconds=$3 scenario=${4:-}
here=$(cd "$(dirname "$0")/.." && pwd)
[[ -n "$scenario" ]] || scenario="$here/sim/scenarios/demo.txt"
[[ -f "$scenario" ]] || { echo "demo: no scenario file $scenario" >&2; exit 1; }

extra=()
read -r -a words <<< "$(sed -n 's/^# xpsim: //p' "$scenario" | tr '\n' ' ')"
for ((i = 0; i < ${#words[@]}; i++)); do
  if [[ "${words[i]}" == --seconds && $((i + 1)) -lt ${#words[@]} ]]; then
    wanted=${words[i + 1]}
    i=$((i + 1))
    if awk -v a="$wanted" -v b="$seconds" 'BEGIN { exit !(a > b) }'; then seconds=$wanted; fi
  else
    extra+=("${words[i]}")
  fi
done

rm -f "$root/Output/preferences/Selvara.ini"
log="$build/demo.log"
trace="$build/demo.trace.jsonl"
args=(--root "$root" --seconds "$seconds" --scenario "$scenario" --trace "$trace" "${extra[@]}")
echo "xpsim ${args[*]}"
"$build/bin/xpsim" "${args[@]}" > "$log" 2>&1 || { cat "$log"; exit 1; }
python3 "$here/scripts/timeline.py" "$log" "$trace"
