#!/usr/bin/env bash
# Measures the processor time (user + system) of a cold build of the terminal
# target (or $CORVEL_CPUTIME_TARGET): a scratch build folder, no compiler cache, every compile and link
# step run through a launcher that records its own time. On a busy machine
# the sum stays near what the steps cost on free cores, where wall times
# (and the ninja log) grow with the load.
#   scripts/build-cputime.sh [SCRATCH_DIR] [cmake arguments...]
# Prints the number of steps, the sum and the slowest steps; the scratch
# folder is removed afterwards (CORVEL_KEEP_SCRATCH=1 keeps it).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
scratch="${1:-$root/build-cputime}"
shift || true
[[ -e "$scratch" ]] && { echo "build-cputime: $scratch exists; give a new folder" >&2; exit 2; }
log="$(mktemp /tmp/build-cputime.XXXXXX)"
launcher="$(mktemp /tmp/build-cputime-launcher.XXXXXX)"
cat >"$launcher" <<'LAUNCHER'
#!/usr/bin/env bash
out=""; next=""
for a in "$@"; do if [[ -n "$next" ]]; then out="$a"; next=""; elif [[ "$a" == "-o" ]]; then next=1; fi; done
exec /usr/bin/time -a -o "$BUILD_CPUTIME_LOG" -f "%U %S $out" "$@"
LAUNCHER
chmod +x "$launcher"
export BUILD_CPUTIME_LOG="$log" CCACHE_DISABLE=1
cmake -S "$root" -B "$scratch" -G Ninja -DCCACHE_PROGRAM="$launcher" -DCMAKE_CXX_LINKER_LAUNCHER="$launcher" "$@" >/dev/null
start=$(date +%s)
cmake --build "$scratch" -j "${CORVEL_JOBS:-2}" --target "${CORVEL_CPUTIME_TARGET:-terminal}" >/dev/null
end=$(date +%s)
python3 - "$log" "$((end - start))" <<'SUM'
import re, sys
times = {}
for line in open(sys.argv[1]):
    m = re.match(r'([\d.]+) ([\d.]+) (\S+)$', line.strip())
    if m:
        times[m[3]] = float(m[1]) + float(m[2])
total = sum(times.values())
print(f"{len(times)} steps, {total:.0f} s of processor time ({total / 120:.1f} min on 2 cores), "
      f"{sys.argv[2]} s wall")
for out, t in sorted(times.items(), key=lambda item: -item[1])[:10]:
    print(f"{t:8.1f} s  {out}")
SUM
rm -f "$log" "$launcher"
[[ "${CORVEL_KEEP_SCRATCH:-0}" == 1 ]] || rm -rf "$scratch"
