#!/usr/bin/env bash
# Builds the test programs whose code runs on several threads (the store's
# saver, the channels, the task workers, the network sessions) with
# ThreadSanitizer into their own folder and runs them; a data race or a
# lock-order inversion fails the case that showed it.
#   scripts/tsan-tests.sh [ctest arguments]      (also: ./test --tsan ...)
# The folder is $CORVEL_TSAN_DIR (default build-tsan beside build/).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CORVEL_TSAN_DIR:-$root/build-tsan}"
programs=(platform_tests data_tests tasks_tests comm_tests formula_tests app_tests)
CORVEL_BUILD_DIR="$build" CORVEL_CMAKE_FLAGS="-DCORVEL_TSAN=ON -DCORVEL_BUILD_BENCH=OFF -DCORVEL_TEST_PER_CASE=ON" \
  "$root/scripts/build.sh" "${programs[@]}"
export TZ=Asia/Shanghai QT_QPA_PLATFORM=offscreen
# The folder registers each case as a test of its own (-R picks cases), in
# its program's folder of tests/; only the programs built here are run.
status=0
for program in "${programs[@]}"; do
  ctest --test-dir "$build/tests/${program%_tests}" --output-on-failure --timeout 600 \
    -j "${CORVEL_TEST_JOBS:-$(nproc)}" "$@" || status=1
done
exit $status
