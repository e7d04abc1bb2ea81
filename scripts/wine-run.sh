#!/usr/bin/env bash
# Runs a Windows program of the Windows build under Wine. Every run (or test) has a Wine prefix
# of its own, copied from the build folder's template prefix, which nothing runs in, so that no
# two share a wineserver, a registry, a desktop or files in drive C:.
# usage: wine-run.sh --fresh TEMPLATE PROGRAM [ARGUMENTS...]
#            in a new copy of the prefix TEMPLATE, removed again after the run
#        wine-run.sh PREFIX PROGRAM [ARGUMENTS...]     in PREFIX, made by --copy
#        wine-run.sh --copy TEMPLATE PREFIX            a new prefix, a copy of TEMPLATE
#        wine-run.sh --remove PREFIX                   stops its wineserver and removes it
#        wine-run.sh --wait PREFIX                     returns once its Wine processes have ended
#        wine-run.sh --prepare PREFIX STAMP            makes a template once; the stamp marks it done
# A copy shares the template's Windows binaries (hard links, which Wine only reads) and has
# its own registry and everything else. Wine's console noise is silenced, Mono and Gecko are
# never offered, and no desktop menu entries are made. Without DISPLAY the program runs
# headless.
set -euo pipefail
wine=$(command -v wine64 || true)
[[ -n "$wine" ]] || wine=/usr/lib/wine/wine64
[[ -x "$wine" ]] || { echo "wine-run: no wine64 (install Debian's wine64)" >&2; exit 1; }
wineserver=$(command -v wineserver64 || command -v wineserver || echo /usr/lib/wine/wineserver64)
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="

copy_prefix() {
  local template=$1 prefix=$2
  [[ -f "$template/system.reg" ]] || { echo "wine-run: $template is no prepared Wine prefix" >&2; exit 1; }
  mkdir -p "$prefix"
  cp -al "$template/." "$prefix/"
  # The name of the template's wineserver folder: a copy starts a server of its own.
  rm -f "$prefix/wineserver"
  # What Wine may write in place gets a copy of its own: the registry, the .ini files, the
  # users' folders.
  find "$prefix" -type f \( -name '*.reg' -o -name '*.ini' -o -path "$prefix/drive_c/users/*" \) |
    while IFS= read -r file; do
      cp -p "$file" "$file.copy" && mv -f "$file.copy" "$file"
    done
}

remove_prefix() {
  local prefix=$1 server= socket=
  [[ -d "$prefix" ]] || return 0
  # The folder of the prefix's wineserver socket: server-<device>-<inode> of the prefix, in a
  # temporary folder that the prefix names and that other prefixes may share.
  [[ -f "$prefix/wineserver" ]] && server=$(cat "$prefix/wineserver")
  socket=server-$(stat -c %D "$prefix")-$(printf %x "$(stat -c %i "$prefix")")
  # The server ends every process of the prefix (services, desktop) with itself, so that none
  # lives on holding the output of the run; -w waits until it has.
  WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
  WINEPREFIX=$prefix "$wineserver" -w 2>/dev/null || true
  if [[ "$server" =~ ^wine-[A-Za-z0-9]+$ && -d "${TMPDIR:-/tmp}/$server" ]]; then
    rm -rf "${TMPDIR:-/tmp}/$server/$socket"
    rmdir "${TMPDIR:-/tmp}/$server" 2>/dev/null || true
  fi
  rm -rf "$prefix"
}

case "${1:-}" in
  --prepare)
    export WINEPREFIX=$(realpath -m "$2")
    stamp=$3
    rm -f "$stamp"
    mkdir -p "$WINEPREFIX"
    "$wine" wineboot --init >/dev/null 2>&1
    "$wineserver" --wait || true
    touch "$stamp"
    exit 0
    ;;
  --copy)
    copy_prefix "$(realpath -m "$2")" "$(realpath -m "$3")"
    exit 0
    ;;
  --remove)
    remove_prefix "$(realpath -m "$2")"
    exit 0
    ;;
  --wait)
    WINEPREFIX=$(realpath -m "$2") "$wineserver" --wait || true
    exit 0
    ;;
  --fresh)
    template=$(realpath -m "$2")
    shift 2
    folder=$(mktemp -d "${TMPDIR:-/tmp}/selvara-wine-XXXXXX")
    trap 'remove_prefix "$folder/prefix"; rm -rf "$folder"' EXIT
    trap 'exit 143' TERM
    trap 'exit 130' INT
    copy_prefix "$template" "$folder/prefix"
    status=0
    WINEPREFIX="$folder/prefix" "$wine" "$@" || status=$?
    exit "$status"
    ;;
esac

export WINEPREFIX=$(realpath -m "$1")
shift
exec "$wine" "$@"
