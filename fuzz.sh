#!/usr/bin/env bash
# Searches the readers of untrusted bytes with AFL++ (fuzz/ holds one target
# per reader; ./test only replays their corpora).
#   ./fuzz.sh NAME [SECONDS]   searches one target (default 60 s)
#   ./fuzz.sh all [SECONDS [NAME...]]
#                           every target (or the named ones) in turn, at most
#                           cores - 1 at once (CORVEL_FUZZ_JOBS narrows it),
#                           then a table: executions, time, crashes, hangs
#                           (over 2 s) and sanitizer reports
#   ./fuzz.sh --self-test      a planted out-of-bounds read must be found in 60 s
#   ./fuzz.sh --list           the target names
# The targets are built with AddressSanitizer, UndefinedBehaviorSanitizer
# and gcc's trace-pc coverage in $CORVEL_FUZZ_DIR (default
# ${TMPDIR:-/tmp}/corvel-fuzz); findings go to $CORVEL_FUZZ_DIR/out/NAME.
# Nothing is written inside the project tree.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="${CORVEL_FUZZ_DIR:-${TMPDIR:-/tmp}/corvel-fuzz}"
mkdir -p "$work"
work="$(cd "$work" && pwd)"
case "$work/" in "$root"/*) echo "fuzz: CORVEL_FUZZ_DIR must be outside $root" >&2; exit 2 ;; esac
build="$work/build"
targets() { for f in "$root"/fuzz/targets/*.cpp "$root"/fuzz/targets_ui/*.cpp; do basename "$f" .cpp; done; }

prepare() {
  "$root/scripts/install-deps.sh" "$root/scripts/fuzz-packages.txt"
  # The window half is configured for the targets of targets_ui/; only what
  # the named targets need is built.
  if [[ ! -f "$build/build.ninja" ]] || grep -q '^CORVEL_BUILD_GUI:BOOL=OFF' "$build/CMakeCache.txt"; then
    CCACHE_BASEDIR="$root" cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCORVEL_SANITIZE=ON -DCORVEL_FUZZ_COVERAGE=ON -DCORVEL_BUILD_GUI=ON -DCORVEL_BUILD_BENCH=OFF >/dev/null
  fi
  CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true cmake --build "$build" -j "${CORVEL_JOBS:-$(nproc)}" --target "$@" >"$work/build.log" 2>&1 \
    || { tail -40 "$work/build.log"; exit 1; }
}

export AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_NO_UI=1 AFL_NO_AFFINITY=1 AFL_QUIET=1
export ASAN_OPTIONS="abort_on_error=1:symbolize=0:detect_leaks=0:allocator_may_return_null=1:handle_abort=0"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=0:symbolize=0"

# The targets' program folders and the files they write for every input go
# to a memory-backed folder when there is one: the readers' atomic writes
# sync each file and its folder to disk, and on a shared disk those waits,
# not the parsing, set the pace of every target that writes files (the
# login answer ran at about 17 inputs a second on the disk, over a
# thousand in memory). The folder goes when the script ends, with what
# crashed or killed children left in it.
scratch=""
make_scratch() {
  local under="$work"
  [[ -d /dev/shm && -w /dev/shm ]] && under=/dev/shm
  scratch="$(mktemp -d "$under/corvel-fuzz-scratch.XXXXXX")"
  trap 'rm -rf "$scratch"' EXIT
}

# The time limit of one run in milliseconds (a longer run is a hang). A
# target that starts the whole terminal in each child of the fork server
# has that start in its child's first run, and a longer limit.
time_limit() { case "$1" in server_answers|login_answers|bar_files|info_answers|market_answers) echo 30000 ;; *) echo 2000 ;; esac; }

# search PROGRAM SEEDS OUT SECONDS [extra afl-fuzz options]
search() {
  local program="$1" seeds="$2" out="$3" seconds="$4"; shift 4
  local limit; limit="$(time_limit "$(basename "$program" | sed 's/^fuzz_//')")"
  rm -rf "$out"; mkdir -p "$out"
  local temp; temp="$(mktemp -d "$scratch/run.XXXXXX")"
  TMPDIR="$temp" AFL_TMPDIR="$temp" timeout --kill-after=30 $((seconds + 60)) \
    afl-fuzz -i "$seeds" -o "$out" -m none -t "$limit" -V "$seconds" "$@" -- "$program" --afl @@ >"$out.log" 2>&1 || true
  rm -rf "$temp"
}

stat_of() { awk -F' *: *' -v k="$2" '$1 == k { print $2 }' "$1/default/fuzzer_stats" 2>/dev/null | head -1; }

# Replays each crash of a search and counts the sanitizer reports.
sanitizer_reports() {
  local program="$1" out="$2" n=0 f temp
  temp="$(mktemp -d "$scratch/replay.XXXXXX")"
  local text
  for f in "$out"/default/crashes/id:*; do
    [[ -e "$f" ]] || continue
    # A crashing input exits non-zero; under pipefail a pipe into grep would
    # then fail even when grep found the report, so the output is kept first.
    text="$(TMPDIR="$temp" ASAN_OPTIONS=detect_leaks=0:symbolize=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
       "$program" "$f" 2>&1 || true)"
    if grep -qE 'ERROR: AddressSanitizer|runtime error:' <<<"$text"; then n=$((n + 1)); fi
  done
  rm -rf "$temp"
  echo "$n"
}

one() {
  local name="$1" seconds="$2" out="$work/out/$1"
  if [[ ! -d "$root/fuzz/corpus/$name" ]]; then echo "fuzz: no corpus for $name" >&2; return 1; fi
  search "$build/bin/fuzz_$name" "$root/fuzz/corpus/$name" "$out" "$seconds"
  local execs crashes hangs runtime
  execs="$(stat_of "$out" execs_done)"; runtime="$(stat_of "$out" run_time)"
  crashes="$(stat_of "$out" saved_crashes)"; hangs="$(stat_of "$out" saved_hangs)"
  [[ -n "$crashes" ]] || crashes="$(stat_of "$out" unique_crashes)"
  [[ -n "$hangs" ]] || hangs="$(stat_of "$out" unique_hangs)"
  printf '| %s | %s | %s s | %s | %s | %s |\n' "$name" "${execs:-0}" "${runtime:-0}" "${crashes:-?}" "${hangs:-?}" \
    "$(sanitizer_reports "$build/bin/fuzz_$name" "$out")" >"$out.row"
  cat "$out.row"
}

case "${1:-}" in
  --list) targets ;;
  --self-test)
    prepare fuzz_selftest_planted
    make_scratch
    seeds="$work/selftest-seeds"; mkdir -p "$seeds"; printf 'AAAA' >"$seeds/seed"
    out="$work/out/selftest"
    start=$(date +%s)
    # With the deterministic steps (-D) each byte of a kept input is walked
    # through its arithmetic neighbours, so the search passes the three
    # chosen bytes in a few thousand runs; the havoc steps alone, afl-fuzz's
    # default, needed 10,000 to 60,000, which a loaded machine does not
    # give in 30 s. Coverage still leads it: an input is kept, and walked,
    # only for the new edge its byte reaches.
    AFL_BENCH_UNTIL_CRASH=1 search "$build/bin/fuzz_selftest_planted" "$seeds" "$out" 60 -D
    took=$(( $(date +%s) - start ))
    if compgen -G "$out/default/crashes/id:*" >/dev/null; then
      echo "fuzz: self-test passed: the planted fault was found in ${took} s"
    else
      echo "fuzz: self-test FAILED: the planted fault was not found in 60 s (log: $out.log)"; exit 1
    fi ;;
  all)
    seconds="${2:-60}"
    shift $(( $# < 2 ? $# : 2 ))
    if (( $# > 0 )); then names="$*"; prepare $(printf 'fuzz_%s ' "$@"); else names="$(targets)"; prepare fuzz_targets; fi
    make_scratch
    mkdir -p "$work/out"
    slots=$(( $(nproc) > 1 ? $(nproc) - 1 : 1 ))
    # CORVEL_FUZZ_JOBS narrows it on a shared machine.
    if [[ -n "${CORVEL_FUZZ_JOBS:-}" ]] && (( CORVEL_FUZZ_JOBS < slots )); then slots=$CORVEL_FUZZ_JOBS; fi
    running=0
    for name in $names; do
      one "$name" "$seconds" >/dev/null &
      running=$((running + 1))
      if (( running >= slots )); then wait -n || true; running=$((running - 1)); fi
    done
    wait || true
    echo "| target | executions | time | crashes | hangs | sanitizer reports |"
    echo "|---|---|---|---|---|---|"
    for name in $names; do cat "$work/out/$name.row" 2>/dev/null || echo "| $name | - | - | - | - | - |"; done ;;
  ""|-h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//' ;;
  *)
    name="$1"; seconds="${2:-60}"
    [[ -f "$root/fuzz/targets/$name.cpp" || -f "$root/fuzz/targets_ui/$name.cpp" ]] ||
      { echo "fuzz: no target $name (./fuzz.sh --list)" >&2; exit 2; }
    prepare "fuzz_$name"
    make_scratch
    mkdir -p "$work/out"
    echo "| target | executions | time | crashes | hangs | sanitizer reports |"
    echo "|---|---|---|---|---|---|"
    one "$name" "$seconds"
    echo "findings: $work/out/$name/default" ;;
esac
