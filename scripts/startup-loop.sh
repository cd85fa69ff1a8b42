#!/usr/bin/env bash
# Starts the terminal many times in a row, off-screen, to catch what goes
# wrong at start-up only now and then (an abort on a loaded machine, after
# a kill). Every third start is killed at a random moment (TERM or KILL),
# the others run to their first idle step and exit by --screenshot. A start
# that ends by any other signal, exits non-zero or leaves a crash report
# counts as a failure; its report is kept.
#   scripts/startup-loop.sh BUILD_DIR RUNS [PARALLEL]
# Each parallel lane has a program folder of its own under
# ${TMPDIR:-/tmp}/corvel-startup-loop; prepared once, kept between runs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "$1" && pwd)"
runs="$2"
lanes="${3:-1}"
work="${TMPDIR:-/tmp}/corvel-startup-loop"
mkdir -p "$work"

lane() {
  local n="$1" count="$2" home="$work/home-$1" fails=0 i rc delay sig
  [[ -d "$home/Setting" ]] || "$root/scripts/prepare-home.sh" "$build" "$home" >/dev/null 2>&1
  for ((i = 1; i <= count; i++)); do
    if ((i % 3 == 0)); then
      TZ=Asia/Shanghai "$build/bin/corvelstar" --home "$home" --screenshot "$work/shot-$n.png" >/dev/null 2>&1 &
      local pid=$!
      delay="0.$((RANDOM % 10))$((RANDOM % 10))"
      sig=$([[ $((RANDOM % 2)) == 0 ]] && echo TERM || echo KILL)
      sleep "$delay"
      kill -s "$sig" "$pid" 2>/dev/null || true
      rc=0
      { wait "$pid"; } 2>/dev/null || rc=$?
      # Ended by the signal sent, or done before it came.
      [[ $rc == 0 || $rc == 143 || $rc == 137 ]] || { echo "lane $n run $i: killed by $sig after ${delay}s, status $rc"; fails=$((fails + 1)); }
    else
      rc=0
      TZ=Asia/Shanghai timeout --kill-after=10 120 "$build/bin/corvelstar" --home "$home" \
        --screenshot "$work/shot-$n.png" >"$work/out-$n.txt" 2>&1 || rc=$?
      if [[ $rc != 0 ]]; then
        echo "lane $n run $i: status $rc"
        tail -5 "$work/out-$n.txt" | sed 's/^/    /'
        fails=$((fails + 1))
      fi
    fi
    for report in "$home"/HqLog/*.RPT; do
      [[ -e "$report" ]] || continue
      mv "$report" "$work/lane$n-run$i.RPT"
      echo "lane $n run $i: crash report $work/lane$n-run$i.RPT"
      fails=$((fails + 1))
    done
  done
  echo "lane $n: $count starts, $fails failures"
}

per=$(((runs + lanes - 1) / lanes))
for ((l = 1; l <= lanes; l++)); do lane "$l" "$per" & done
wait
