#!/usr/bin/env bash
# The prepare-home step that lists the shipped libraries: it lists every
# plug-in library of the build with its SHA-256, nothing of the program
# folder (a library a server put into ExternDll is not made trusted), a
# rebuilt library with its new digest, and leaves the trader's list alone.
#   shipped-code-list-test.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"
step="$source_dir/scripts/prepare-home.d/40-shipped-code.sh"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
build="$scratch/build"
home="$scratch/home"
mkdir -p "$build/bin" "$home/Setting" "$home/ExternDll"
fail() { echo "FAILED: $*" >&2; exit 1; }

printf 'zip library' >"$build/bin/libZip.so"
printf 'comp library' >"$build/bin/libComp.so"
printf 'not a plug-in' >"$build/bin/libelse.so"
printf 'delivered' >"$home/ExternDll/EVIL.DLL"
printf 'mine  /x\n' >"$home/Setting/trusted-code.lst"

bash "$step" "$build" "$home" >/dev/null
list="$home/Setting/shipped-code.lst"
[[ -f "$list" ]] || fail "no list written"
digest() { sha256sum "$1" | cut -d' ' -f1; }
grep -qxF "$(digest "$build/bin/libZip.so")  $build/bin/libZip.so" "$list" || fail "libZip.so not listed: $(cat "$list")"
grep -qxF "$(digest "$build/bin/libComp.so")  $build/bin/libComp.so" "$list" || fail "libComp.so not listed"
grep -q "libelse\|ExternDll\|EVIL" "$list" && fail "listed what the program does not ship: $(cat "$list")"
[[ "$(grep -c . "$list")" == 2 ]] || fail "expected two lines: $(cat "$list")"
[[ "$(cat "$home/Setting/trusted-code.lst")" == "mine  /x" ]] || fail "the trader's list changed"

# A rebuilt library is listed with its new bytes; one no longer built drops out.
printf 'zip library, rebuilt' >"$build/bin/libZip.so"
rm "$build/bin/libComp.so"
bash "$step" "$build" "$home" >/dev/null
grep -qxF "$(digest "$build/bin/libZip.so")  $build/bin/libZip.so" "$list" || fail "new digest not listed"
grep -q libComp "$list" && fail "a library no longer built stays listed"

# A list that is a link is not written through.
rm "$list"
ln -s "$scratch/elsewhere" "$list"
bash "$step" "$build" "$home" >/dev/null 2>&1
[[ ! -e "$scratch/elsewhere" ]] || fail "wrote through a link"
echo "shipped-code list: passed"
