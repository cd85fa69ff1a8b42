#!/usr/bin/env bash
# Runs the end-to-end round against the hostile quote server
# (FaultMixScenario: the board, intraday with its right strip, K-line,
# F1, F2, an index page and the split page, round and round) for longer and
# with other seeds than ./test does, one seed after another, and prints one
# line per seed: passed or failed, the faults the server sent, the answers
# the terminal's run log tells it dropped, the logins.
#   scripts/hostile-run.sh BUILD_DIR [SECONDS [SEED...]]   (default 600 s, seeds 11 23 37)
# CORVEL_HOSTILE_ONLY=FAULT gives every damaged answer that one fault
# (the server's --hostile-only).
# A failing seed keeps its scratch folder (shots, terminal output, program
# folder) and the scenario prints where it is.
set -euo pipefail
build="$(cd "$1" && pwd)"
seconds="${2:-600}"
shift $(($# > 1 ? 2 : 1))
seeds=("$@")
[[ ${#seeds[@]} -gt 0 ]] || seeds=(11 23 37)
failed=0
for seed in "${seeds[@]}"; do
  log="${TMPDIR:-/tmp}/hostile-run-$seed.log"
  status=passed
  TZ=Asia/Shanghai CORVEL_HOSTILE_SEED="$seed" CORVEL_HOSTILE_SECONDS="$seconds" \
    timeout --kill-after=30 $((seconds + 600)) "$build/bin/e2e_tests" \
    --gtest_filter='FaultMixScenario.*' >"$log" 2>&1 || { status=failed; failed=1; }
  summary="$(grep -o 'hostile seed .*' "$log" | head -1)"
  echo "seed $seed, ${seconds} s: $status; ${summary:-no summary} (log $log)"
done
exit "$failed"
