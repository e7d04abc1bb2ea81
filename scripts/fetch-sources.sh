#!/usr/bin/env bash
# Fetches the pinned source dependencies into DEST (default build/deps) once.
# apt runs with a private state folder, so the machine's own apt set-up stays untouched;
# the archive address is the one this machine's apt already uses.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dest=$(realpath -m "${1:-$here/../build/deps}")
mkdir -p "$dest/src"

pending=()
while read -r pkg ver sum; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  [[ -f "$dest/src/$pkg.done" && "$(cat "$dest/src/$pkg.done")" == "$sum" ]] || pending+=("$pkg $ver $sum")
done < "$here/sources.txt"
[[ ${#pending[@]} -eq 0 ]] && exit 0

state="$dest/apt"
mkdir -p "$state/lists/partial" "$state/cache/archives/partial" "$state/sources.list.d" "$state/download"
archive=$(apt-get indextargets --no-release-info 'Identifier: Packages' 2>/dev/null \
          | sed -n 's/^Repo-URI: //p' | grep -v -- '-security' | head -n 1)
if [[ -z "$archive" ]]; then
  echo "error: cannot find a Debian archive address in this machine's apt configuration" >&2
  exit 1
fi
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
echo "deb-src [signed-by=$keyring] $archive sid main" > "$state/sources.list"
apt_opts=(-o "Dir::Etc::sourcelist=$state/sources.list"
          -o "Dir::Etc::sourceparts=$state/sources.list.d"
          -o "Dir::State::Lists=$state/lists"
          -o "Dir::Cache=$state/cache"
          -o "Acquire::Check-Valid-Until=false"
          -o "APT::Sandbox::User=root")
echo "fetching source packages: ${pending[*]}"
apt-get "${apt_opts[@]}" update -q >/dev/null

for entry in "${pending[@]}"; do
  read -r pkg ver sum <<< "$entry"
  upstream=${ver#*:}; upstream=${upstream%-*}
  tarball=$(ls "$state/download/${pkg}_${upstream}.orig.tar."* 2>/dev/null | head -n 1 || true)
  if [[ -z "$tarball" ]]; then
    # The archive may no longer hold the .dsc or the Debian diff; only the orig tarball matters.
    (cd "$state/download" && apt-get "${apt_opts[@]}" source --download-only "$pkg=$ver" >/dev/null 2>&1 || true)
    tarball=$(ls "$state/download/${pkg}_${upstream}.orig.tar."* 2>/dev/null | head -n 1 || true)
  fi
  if [[ -z "$tarball" ]]; then
    echo "error: could not download $pkg $ver" >&2
    exit 1
  fi
  got=$(sha256sum "$tarball" | cut -d' ' -f1)
  if [[ "$got" != "$sum" ]]; then
    echo "error: $tarball has sha256 $got, expected $sum" >&2
    rm -f "$tarball"
    exit 1
  fi
  rm -rf "$dest/src/$pkg" && mkdir -p "$dest/src/$pkg"
  tar -xf "$tarball" -C "$dest/src/$pkg" --strip-components=1
  echo "$sum" > "$dest/src/$pkg.done"
  echo "  $pkg $ver unpacked"
done
