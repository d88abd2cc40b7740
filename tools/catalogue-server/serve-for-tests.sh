#!/usr/bin/env bash
# serve-for-tests.sh start|stop STATE_DIR SERVER [PICTURE...]
# start: runs the stand-in server in the background on a free loopback port; STATE_DIR gets
#        "port", "requests.log" and "server.pid", and each PICTURE (an image file name such
#        as B0CV010008.01.LZZZZZZZ.jpg) as the server serves it, for byte-exact comparisons.
#        The server also ends by itself once the process that ran this script (CTest) is gone.
# stop:  ends that server and waits until it has.
set -euo pipefail
action=$1
state=$2
server=$3
shift 3
pid_file="$state/server.pid"

. "$(dirname "$0")/../../scripts/server-pid.sh"

stop_server() { stop_server_pid "$pid_file" catalogue-server; }

case "$action" in
  start)
    stop_server  # one left by an interrupted run
    mkdir -p "$state"
    rm -f "$state/port" "$state/requests.log"
    for picture in "$@"; do "$server" --picture "$picture" > "$state/$picture"; done
    setsid "$server" --port 0 --port-file "$state/port" --log "$state/requests.log" --watch-pid "$PPID" \
      > "$state/server.out" 2>&1 < /dev/null &
    echo $! > "$pid_file"
    for _ in $(seq 100); do
      [ -s "$state/port" ] && exit 0
      sleep 0.1
    done
    echo "the stand-in server did not start; see $state/server.out" >&2
    stop_server
    exit 1
    ;;
  stop)
    stop_server
    ;;
  *) echo "usage: $0 start|stop STATE_DIR SERVER [PICTURE...]" >&2; exit 2 ;;
esac
