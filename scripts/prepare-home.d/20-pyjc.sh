#!/usr/bin/env bash
# Writes HOME/Setting/pyjc.dat, the pinyin initials of every GBK Chinese
# character, when it is missing: made by the build's pyjcgen from the Unihan
# readings of the unicode-data package. An existing file is left alone.
#   20-pyjc.sh BUILD_DIR HOME_DIR
set -euo pipefail
build="$1"
home="$2"
setting="$home/Setting"
# The program matches folder names without regard to case: reuse any spelling.
for dir in "$home"/*; do
  if [[ -d "$dir" && "$(basename "$dir" | tr 'A-Z' 'a-z')" == "setting" ]]; then setting="$dir"; fi
done
target="$setting/pyjc.dat"
for existing in "$setting"/*; do
  if [[ -f "$existing" && "$(basename "$existing" | tr 'A-Z' 'a-z')" == "pyjc.dat" ]]; then exit 0; fi
done

gen="$build/bin/pyjcgen"
if [[ ! -x "$gen" ]]; then
  echo "20-pyjc: $gen is not built; stock name initials stay empty until it is" >&2
  exit 0
fi
readings=""
for candidate in /usr/share/unicode/Unihan_Readings.txt.bz2 /usr/share/unicode/Unihan_Readings.txt; do
  if [[ -f "$candidate" ]]; then readings="$candidate"; break; fi
done
if [[ -z "$readings" ]] && command -v dpkg >/dev/null; then
  readings="$(dpkg -L unicode-data 2>/dev/null | grep -m1 'Unihan_Readings\.txt' || true)"
fi
if [[ -z "$readings" || ! -f "$readings" ]]; then
  echo "20-pyjc: Unihan_Readings.txt not found (package unicode-data); pyjc.dat not made" >&2
  exit 0
fi

mkdir -p "$setting"
tmp="$(mktemp "$setting/.pyjc.XXXXXX")"
trap 'rm -f "$tmp"' EXIT
if [[ "$readings" == *.bz2 ]]; then
  bzcat "$readings" | "$gen" >"$tmp"
else
  "$gen" <"$readings" >"$tmp"
fi
chmod 644 "$tmp"
mv "$tmp" "$target"
trap - EXIT
echo "20-pyjc: wrote $target"
