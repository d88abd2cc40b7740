#!/usr/bin/env bash
# gateway-servers.sh start|stop STATE_DIR GATEWAY FIXTURE DATA_DIR
# start: the stand-in MusicBrainz and Cover Art Archive (FIXTURE, serving DATA_DIR in place) and
#        the catalogue gateway in front of it, each on a free loopback port, with a fresh cache.
#        STATE_DIR/musicbrainz and STATE_DIR/gateway receive "port" and a log of the requests
#        each sent or received. Nothing starts when DATA_DIR is absent (the tests then skip).
#        Both also end by themselves once the process that ran this script (CTest) is gone.
# stop:  ends them and waits until they have.
set -euo pipefail
action=$1
state=$2
gateway=$3
fixture=$4
data=$5

. "$(dirname "$0")/../../scripts/server-pid.sh"

stop_all() {
  stop_server_pid "$state/gateway/server.pid" corvantis-gateway
  stop_server_pid "$state/musicbrainz/server.pid" musicbrainz-fixture
}

# await NAME: until NAME's port file is written, for at most ten seconds.
await() {
  for _ in $(seq 100); do [ -s "$state/$1/port" ] && return 0; sleep 0.1; done
  echo "$1 did not start; see $state/$1/server.out" >&2
  stop_all
  exit 1
}

case "$action" in
  start)
    stop_all  # ones left by an interrupted run
    rm -rf "$state"
    mkdir -p "$state/musicbrainz" "$state/gateway"
    if [ ! -d "$data" ]; then
      echo "shared test data absent: $data"
      exit 0
    fi
    setsid "$fixture" --data "$data" --port 0 --port-file "$state/musicbrainz/port" \
      --log "$state/musicbrainz/requests.log" --watch-pid "$PPID" > "$state/musicbrainz/server.out" 2>&1 < /dev/null &
    echo $! > "$state/musicbrainz/server.pid"
    await musicbrainz
    upstream="http://127.0.0.1:$(cat "$state/musicbrainz/port")"
    # The stand-in is on loopback: no pause between requests to it, or the program's first
    # search would wait out the pace of the public service.
    setsid "$gateway" --port 0 --port-file "$state/gateway/port" --database "$state/gateway/cache.db" \
      --musicbrainz-base "$upstream" --cover-art-base "$upstream" --contact gateway-tests@example.org \
      --request-interval-ms 0 --upstream-log "$state/gateway/upstream.log" --watch-pid "$PPID" \
      > "$state/gateway/server.out" 2>&1 < /dev/null &
    echo $! > "$state/gateway/server.pid"
    await gateway
    ;;
  stop)
    stop_all
    ;;
  *) echo "usage: $0 start|stop STATE_DIR GATEWAY FIXTURE DATA_DIR" >&2; exit 2 ;;
esac
