#!/usr/bin/env bash
# Runs the demo encounter (or a given scenario) in the stand-in simulator and prints its
# timeline: spawns, TCAS advisories, closest approaches, collisions, regenerations, the
# fighter's phases.
# usage: demo.sh BUILD_DIR XPLANE_ROOT [SECONDS] [SCENARIO]
# SCENARIO is a file, or the name of one in sim/scenarios/ with or without ".txt" (default:
# demo). A scenario names the xpsim options it needs in lines "# xpsim: OPTIONS", for
# example "# xpsim: --own alt_ft=1000 --seconds 50"; its --seconds is the run length unless
# SECONDS is given (empty or left out: the scenario's own). Every run starts from the
# plug-in's default settings, so that a scenario sees only the changes it makes. What xpsim
# printed and its trace stay in XPLANE_ROOT as demo.log and demo.trace.jsonl.
set -euo pipefail
build=$1 root=$2 seconds=${3:-} scenario=${4:-demo}
here=$(cd "$(dirname "$0")/.." && pwd)

fail() { echo "demo: $*" >&2; exit 1; }

if [[ ! -f "$scenario" ]]; then
  for candidate in "$here/sim/scenarios/$scenario" "$here/sim/scenarios/$scenario.txt"; do
    if [[ -f "$candidate" ]]; then scenario=$candidate; break; fi
  done
fi
if [[ ! -f "$scenario" ]]; then
  known=$(cd "$here/sim/scenarios" && ls -- *.txt | sed 's/\.txt$//' | tr '\n' ' ')
  fail "no scenario '$scenario'; the ones in sim/scenarios/ are: $known"
fi
if [[ -n "$seconds" ]] && ! awk -v s="$seconds" 'BEGIN { exit !(s ~ /^[0-9]+(\.[0-9]+)?$/ && s > 0) }'; then
  fail "SECONDS must be a positive number of seconds, got '$seconds'"
fi

# The scenario's own options; the demo itself decides where the run and its trace go.
scenario_seconds=
extra=()
read -r -a words <<< "$(sed -n 's/^# xpsim: //p' "$scenario" | tr '\n' ' ')"
for ((i = 0; i < ${#words[@]}; i++)); do
  case "${words[i]}" in
    --seconds)
      ((i + 1 < ${#words[@]})) || fail "$scenario: --seconds needs a value"
      scenario_seconds=${words[i + 1]}
      i=$((i + 1))
      ;;
    --seconds=*) scenario_seconds=${words[i]#--seconds=} ;;
    --root | --root=* | --trace | --trace=* | --scenario | --scenario=*)
      fail "$scenario: '# xpsim:' lines may not set ${words[i]%%=*}"
      ;;
    *) extra+=("${words[i]}") ;;
  esac
done
[[ -n "$seconds" ]] || seconds=$scenario_seconds
[[ -n "$seconds" ]] || seconds=180

mkdir -p "$root/Output/preferences"
rm -f "$root/Output/preferences/Selvara.ini"
log="$root/demo.log"
trace="$root/demo.trace.jsonl"
args=(--root "$root" --seconds "$seconds" --scenario "$scenario" --trace "$trace" "${extra[@]}")
echo "xpsim ${args[*]}"
"$build/bin/xpsim" "${args[@]}" > "$log" 2>&1 || { cat "$log"; exit 1; }
python3 "$here/scripts/timeline.py" "$log" "$trace"
