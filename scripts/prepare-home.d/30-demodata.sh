#!/usr/bin/env bash
# Makes generated demo market data in HOME when it holds none: the build's
# corvel-demodata writes two demo markets through the store's own code.
# Demo data of an older maker version is renamed aside, never deleted; the
# user's own market data and files are left alone.
#   30-demodata.sh BUILD_DIR HOME_DIR
set -euo pipefail
build="$1"
home="$2"
maker="$build/bin/corvel-demodata"
if [[ ! -x "$maker" ]]; then
  echo "30-demodata: $maker is not built; no demo data made" >&2
  exit 0
fi
mkdir -p "$home"
TZ=Asia/Shanghai "$maker" "$home/" | sed 's/^/30-demodata: /'
