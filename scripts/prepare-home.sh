#!/usr/bin/env bash
# Prepares the program folder the terminal runs on: ./run calls this with the
# build folder and the program folder. Each step adds what a fresh folder
# lacks and leaves the user's own files alone.
#   scripts/prepare-home.sh BUILD_DIR HOME_DIR
set -euo pipefail
build="$1"
home="$2"
mkdir -p "$home"
for step in "$(dirname "${BASH_SOURCE[0]}")"/prepare-home.d/*.sh; do
  [[ -f "$step" ]] || continue
  bash "$step" "$build" "$home"
done
