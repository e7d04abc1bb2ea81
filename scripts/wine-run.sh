#!/usr/bin/env bash
# Runs a Windows program of the Windows build under Wine, in the build folder's own Wine prefix.
# usage: wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
#        wine-run.sh --prepare PREFIX STAMP   (makes the prefix once; the stamp marks it done)
#        wine-run.sh --wait PREFIX            (returns once the prefix's Wine processes have ended)
# Wine's console noise is silenced, Mono and Gecko are never offered, and no desktop menu
# entries are made. Without DISPLAY the program runs headless.
set -euo pipefail
wine=$(command -v wine64 || true)
[[ -n "$wine" ]] || wine=/usr/lib/wine/wine64
[[ -x "$wine" ]] || { echo "wine-run: no wine64 (install Debian's wine64)" >&2; exit 1; }
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="

wineserver=$(command -v wineserver64 || command -v wineserver || echo /usr/lib/wine/wineserver64)

if [[ "${1:-}" == --prepare ]]; then
  export WINEPREFIX=$(realpath -m "$2")
  stamp=$3
  rm -f "$stamp"
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot --init >/dev/null 2>&1
  "$wineserver" --wait || true
  touch "$stamp"
  exit 0
fi

if [[ "${1:-}" == --wait ]]; then
  export WINEPREFIX=$(realpath -m "$2")
  "$wineserver" --wait || true
  exit 0
fi

export WINEPREFIX=$(realpath -m "$1")
shift
exec "$wine" "$@"
