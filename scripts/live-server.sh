# Sourced by ./run --live: starts the loopback quote server on the program
# folder and ends it when the calling shell exits.
#   start_live_server BUILD_DIR HOME_DIR
# The market starts at CORVEL_LIVE_CLOCK (default 09:30) and runs
# CORVEL_LIVE_SPEED simulated seconds per second (default 1) with the seed
# CORVEL_LIVE_SEED (default 1). With CORVEL_LIVE_USER_SERVER set, every
# login is followed by the user server's login (which shows the trading bar
# when FilterMenu.cfg asks for it).
start_live_server() {
  local build="$1" home="$2"
  local server="$build/bin/corvel-quoteserver" maker="$build/bin/corvel-demodata"
  live_dir="$(mktemp -d "${TMPDIR:-/tmp}/corvel-live.XXXXXX")"
  mkfifo "$live_dir/in"
  "$server" --home "$home" --port 0 --clock "${CORVEL_LIVE_CLOCK:-09:30}" --speed "${CORVEL_LIVE_SPEED:-1}" \
    --seed "${CORVEL_LIVE_SEED:-1}" ${CORVEL_LIVE_USER_SERVER:+--user-server} <"$live_dir/in" >"$live_dir/out" 2>"$live_dir/err" &
  server_pid=$!
  # The server runs until its standard input closes: this shell holds it.
  exec 9>"$live_dir/in"
  trap stop_live_server EXIT
  local port="" waited=0
  while [[ -z "$port" ]]; do
    if ! kill -0 "$server_pid" 2>/dev/null; then
      echo "The quote server did not start:" >&2
      cat "$live_dir/err" >&2
      exit 1
    fi
    port="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$live_dir/out")"
    if [[ -z "$port" ]]; then
      waited=$((waited + 1))
      if ((waited > 300)); then
        echo "The quote server did not start within 30 s" >&2
        exit 1
      fi
      sleep 0.1
    fi
  done
  "$maker" --point-server "$home" "$port"
  echo "Quote server on 127.0.0.1:$port (program folder $home)"
}

stop_live_server() {
  exec 9>&- || true
  if [[ -n "${server_pid:-}" ]]; then
    # Closing its input ends the server; a hung one is ended after 5 s.
    for _ in $(seq 50); do kill -0 "$server_pid" 2>/dev/null || break; sleep 0.1; done
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  [[ -n "${live_dir:-}" ]] && rm -rf "$live_dir"
}
