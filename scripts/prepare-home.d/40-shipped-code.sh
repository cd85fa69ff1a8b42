#!/usr/bin/env bash
# Writes HOME/Setting/shipped-code.lst: the SHA-256 and path of every plug-in
# library the build ships beside the program (one per folder of plugins/,
# libNAME.so in BUILD_DIR/bin), the list the library loader and the launcher
# trust besides the trader's own. Nothing of the program folder is listed:
# what lies there (ExternDll\ among it) may have come from a server. The
# list is written whole each time, so a rebuilt library is listed with its
# new bytes and one no longer built drops out.
#   40-shipped-code.sh BUILD_DIR HOME_DIR
set -euo pipefail
build="$1"
home="$2"
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
setting="$home/Setting"
# The program matches folder names without regard to case: reuse any spelling.
for dir in "$home"/*; do
  if [[ -d "$dir" && "$(basename "$dir" | tr 'A-Z' 'a-z')" == "setting" ]]; then setting="$dir"; fi
done
bin="$(cd "$build" 2>/dev/null && pwd)/bin"
lines=()
for plugin in "$source_dir"/plugins/*/; do
  [[ -f "$plugin/CMakeLists.txt" ]] || continue
  library="$bin/lib$(basename "$plugin").so"
  [[ -f "$library" && ! -L "$library" ]] || continue
  digest="$(sha256sum "$library" | cut -d' ' -f1)"
  lines+=("$digest  $library")
done
mkdir -p "$setting"
target="$setting/shipped-code.lst"
if [[ -L "$target" ]]; then
  echo "40-shipped-code: $target is a link; not written" >&2
  exit 0
fi
tmp="$(mktemp "$setting/.shipped-code.XXXXXX")"
trap 'rm -f "$tmp"' EXIT
if ((${#lines[@]})); then printf '%s\n' "${lines[@]}" >"$tmp"; fi
chmod 644 "$tmp"
mv "$tmp" "$target"
trap - EXIT
echo "40-shipped-code: listed ${#lines[@]} shipped libraries in $target"
