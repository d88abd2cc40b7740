#!/usr/bin/env bash
# own-servers.sh start|stop STATE_DIR SERVER [NAME=RELEASE...]
# start: one corvantis-server per NAME on a free loopback port, below the base path /own/,
#        answering RELEASE to the version request. STATE_DIR/NAME receives "port",
#        "access.log" (one line per request) and the database. Each server also ends by itself
#        once the process that ran this script (CTest) is gone.
# stop:  ends them and waits until they have.
set -euo pipefail
action=$1
state=$2
server=$3
shift 3

. "$(dirname "$0")/../../scripts/server-pid.sh"

stop_all() {
  local pid_file
  for pid_file in "$state"/*/server.pid; do stop_server_pid "$pid_file" corvantis-server; done
}

case "$action" in
  start)
    stop_all  # ones left by an interrupted run
    for pair in "$@"; do
      dir="$state/${pair%%=*}"
      rm -rf "$dir"
      mkdir -p "$dir"
      setsid "$server" --port 0 --port-file "$dir/port" --base-path /own/ --database "$dir/reports.db" \
        --access-log "$dir/access.log" --release "${pair#*=}" --watch-pid "$PPID" \
        > "$dir/server.out" 2>&1 < /dev/null &
      echo $! > "$dir/server.pid"
    done
    for pair in "$@"; do
      dir="$state/${pair%%=*}"
      for _ in $(seq 100); do [ -s "$dir/port" ] && break; sleep 0.1; done
      if [ ! -s "$dir/port" ]; then
        echo "corvantis-server did not start; see $dir/server.out" >&2
        stop_all
        exit 1
      fi
    done
    ;;
  stop)
    stop_all
    ;;
  *) echo "usage: $0 start|stop STATE_DIR SERVER [NAME=RELEASE...]" >&2; exit 2 ;;
esac
