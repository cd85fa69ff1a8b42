#!/usr/bin/env bash
# Keeps processors busy, as a trader's machine often is (a browser, a second
# terminal, a backtest), so that tests can be run on a loaded machine.
#
#   scripts/busy-load.sh                 two busy processes a processor, until stopped (Ctrl-C)
#   scripts/busy-load.sh -- CMD ARGS...  the same while CMD runs; ends with CMD's status
#
# Options (before --):
#   -n N       busy processes a processor (default 2)
#   -c LIST    load only these processors (a taskset list such as 2-7);
#              default every processor this shell may run on
#
# The busy processes are plain shell loops at normal priority. They are
# stopped when the script ends, however it ends (a signal, CMD's end).
set -euo pipefail

per_core=2
cpus=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    -n) per_core="$2"; shift 2 ;;
    -c) cpus="$2"; shift 2 ;;
    --) shift; break ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    *) echo "busy-load.sh: unknown option $1 (try --help)" >&2; exit 2 ;;
  esac
done
if ! [[ "$per_core" =~ ^[1-9][0-9]*$ ]]; then
  echo "busy-load.sh: -n wants a positive count, not '$per_core'" >&2
  exit 2
fi

# The processors to load, one number a line.
expand_cpus() {
  local list="$1" part
  IFS=',' read -ra parts <<<"$list"
  for part in "${parts[@]}"; do
    if [[ "$part" =~ ^([0-9]+)-([0-9]+)$ ]]; then
      seq "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
    elif [[ "$part" =~ ^[0-9]+$ ]]; then
      echo "$part"
    else
      echo "busy-load.sh: bad processor list '$list'" >&2
      return 2
    fi
  done
}
if [[ -z "$cpus" ]]; then
  cpus="$(taskset -cp $$ | sed 's/.*: //')"
fi
mapfile -t cores < <(expand_cpus "$cpus")
if [[ ${#cores[@]} -eq 0 ]]; then
  echo "busy-load.sh: no processor to load" >&2
  exit 2
fi

pids=()
stop_load() {
  trap - EXIT INT TERM
  if [[ ${#pids[@]} -gt 0 ]]; then
    kill "${pids[@]}" 2>/dev/null || true
    wait "${pids[@]}" 2>/dev/null || true
  fi
}
trap stop_load EXIT
trap 'stop_load; exit 130' INT
trap 'stop_load; exit 143' TERM

for core in "${cores[@]}"; do
  for ((i = 0; i < per_core; i++)); do
    taskset -c "$core" bash -c 'while :; do :; done' &
    pids+=("$!")
  done
done
echo "busy-load.sh: ${#pids[@]} busy processes on processors $cpus (${per_core} a processor)" >&2

if [[ $# -gt 0 ]]; then
  status=0
  "$@" || status=$?
  exit "$status"
fi
# Until stopped.
wait
