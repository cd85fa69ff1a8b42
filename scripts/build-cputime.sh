#!/usr/bin/env bash
# Measures the processor time (user + system) of a cold build of the terminal
# target (or $CORVEL_CPUTIME_TARGET): a scratch build folder, no compiler cache, every compile and link
# step run through a launcher that records its own time. On a busy machine
# the sum stays near what the steps cost on free cores, where wall times
# (and the ninja log) grow with the load.
#   scripts/build-cputime.sh [SCRATCH_DIR] [cmake arguments...]
# CORVEL_CPUTIME_FOLDERS="data formula pages" compiles only those folders'
# targets (no links), to compare two ways of building the same sources.
# Prints the number of steps, the sum and the slowest steps; the scratch
# folder is removed afterwards (CORVEL_KEEP_SCRATCH=1 keeps it).
# CORVEL_CPUTIME_LOG=FILE keeps the steps' times ("user system output" lines)
# to compare folders between two trees.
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
trap 'rm -f "$log" "$log.out" "$launcher"' EXIT
export BUILD_CPUTIME_LOG="$log" CCACHE_DISABLE=1
cmake -S "$root" -B "$scratch" -G Ninja -DCCACHE_PROGRAM="$launcher" -DCMAKE_CXX_LINKER_LAUNCHER="$launcher" "$@" >/dev/null
# CORVEL_CPUTIME_CORES=0,1 keeps every step on those processors (taskset),
# for the wall time of a build on two cores.
pin=()
[[ -n "${CORVEL_CPUTIME_CORES:-}" ]] && pin=(taskset -c "$CORVEL_CPUTIME_CORES")
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
start=$(date +%s)
if [[ -n "${CORVEL_CPUTIME_FOLDERS:-}" ]]; then
  # Only the compile steps of these folders' own targets (their objects and
  # precompiled headers): a quick comparison of two ways of building them.
  pattern="^($(tr ' ' '|' <<<"$CORVEL_CPUTIME_FOLDERS"))/CMakeFiles/[^/]+\.dir/.*\.(o|gch)$"
  mapfile -t outputs < <(ninja -C "$scratch" -t targets all | cut -d: -f1 | grep -E "$pattern")
  "${pin[@]}" ninja -C "$scratch" -j "${CORVEL_JOBS:-2}" "${outputs[@]}" >"$log.out" 2>&1 || { tail -40 "$log.out" >&2; exit 1; }
else
  "${pin[@]}" cmake --build "$scratch" -j "${CORVEL_JOBS:-2}" --target "${CORVEL_CPUTIME_TARGET:-terminal}" >"$log.out" 2>&1 \
    || { tail -40 "$log.out" >&2; exit 1; }
fi
grep -c 'warning:' "$log.out" | sed 's/^/compiler warnings: /' || true
end=$(date +%s)
echo "load average before: $load_before, after: $(cut -d' ' -f1-3 /proc/loadavg)"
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
[[ -n "${CORVEL_CPUTIME_LOG:-}" ]] && cp "$log" "$CORVEL_CPUTIME_LOG"
[[ "${CORVEL_KEEP_SCRATCH:-0}" == 1 ]] || rm -rf "$scratch"
