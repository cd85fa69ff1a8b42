#!/usr/bin/env bash
# Configures (once) and builds the tree into build/ (or $CORVEL_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CORVEL_BUILD_DIR:-$root/build}"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=true
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja ${CORVEL_CMAKE_FLAGS:-}
fi
jobs="${CORVEL_JOBS:-$(nproc)}"
if [[ $# -gt 0 ]]; then
  cmake --build "$build" -j "$jobs" --target "$@"
else
  cmake --build "$build" -j "$jobs"
fi
