#!/usr/bin/env bash
# Sets up, builds and starts Corvantis under Wine, with what it talks to on this machine: the
# catalogue it searches, the program's own web server (corvantis-server) and the stand-in
# player playing a sample playlist, all on loopback and named in the program's site settings.
# Without a display it runs on Xvfb, waits until the program has followed the playing track,
# saves screenshots of its pages, shows what reached the servers, and closes everything again.
#
#   bash scripts/run.sh                 the catalogue is corvantis-gateway, answering from the
#                                       stand-in MusicBrainz and Cover Art Archive
#                                       (tools/musicbrainz-fixture), which serves the real
#                                       answers of ../shared/testdata/musicbrainz: no network
#   bash scripts/run.sh --musicbrainz   corvantis-gateway asks the public MusicBrainz service
#                                       and Cover Art Archive (needs the internet)
#   bash scripts/run.sh --stand-in      the stand-in catalogue server with its made-up
#                                       artists; also what the first form falls back to when
#                                       the MusicBrainz answers are not there
#
# Each catalogue gets its own copy of the program (build/win/run/<catalogue>/), so that its
# cache, preferences and the gateway's cache only ever hold that catalogue's answers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
case "${1:-}" in
  "") catalogue=gateway-fixture ;;
  --musicbrainz) catalogue=gateway-musicbrainz ;;
  --stand-in) catalogue=stand-in ;;
  *) echo "usage: $0 [--musicbrainz | --stand-in]" >&2; exit 2 ;;
esac
answers="$root/../shared/testdata/musicbrainz"
if [ "$catalogue" = gateway-fixture ] && [ ! -d "$answers/ws2-json" ]; then
  echo "No MusicBrainz answers in $answers: Corvantis searches the stand-in catalogue instead." >&2
  catalogue=stand-in
fi

bash scripts/setup.sh win
build="$root/build/win"
work="$build/run"
native="$root/build/native"
if [ "$catalogue" != stand-in ]; then
  cmake --build "$native" -j"$(nproc)" --target corvantis-gateway musicbrainz-fixture
fi
program_dir="$work/$catalogue"
own_server="$build/server/web/host/corvantis-server"
own="$work/own-server"
mkdir -p "$work" "$own" "$program_dir"
export WINE_BUILD_DIR=$build
had_display=${DISPLAY:-}

# Background servers end with this script at the latest (--watch-pid).
pids=()
stand_in_started=
cleanup() {
  "$WINE" "$build/tools/wintool.exe" close "Corvantis - Ready" >/dev/null 2>&1 || true
  "$WINE" "$build/tools/wintool.exe" close "Stand-in player" >/dev/null 2>&1 || true
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
  if [ -n "$stand_in_started" ]; then
    bash "$root/tools/catalogue-server/serve-for-tests.sh" stop "$work/server" "$stand_in_started"
  fi
  bash "$root/scripts/wine-session.sh" stop "$build"
}
bash scripts/wine-session.sh start "$build"
. scripts/wine-env.sh
trap cleanup EXIT

# serve NAME DIR PROGRAM ARGUMENT...: starts a server that writes its port to DIR/port.
serve() {
  local name=$1 dir=$2
  shift 2
  mkdir -p "$dir"
  rm -f "$dir/port"
  setsid "$@" --port 0 --port-file "$dir/port" --watch-pid $$ > "$dir/server.out" 2>&1 < /dev/null &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$dir/port" ] && return 0; sleep 0.1; done
  echo "$name did not start; see $dir/server.out" >&2
  exit 1
}

case "$catalogue" in
  stand-in)
    stand_in="$build/tools/catalogue-server/host/catalogue-server"
    stand_in_started=$stand_in
    bash tools/catalogue-server/serve-for-tests.sh start "$work/server" "$stand_in"
    catalogue_port=$(cat "$work/server/port")
    echo "Stand-in catalogue server: http://127.0.0.1:$catalogue_port/"
    ;;
  gateway-*)
    gateway="$work/gateway"
    upstream=()
    fixture=
    if [ "$catalogue" = gateway-fixture ]; then
      serve musicbrainz-fixture "$work/musicbrainz-fixture" \
        "$native/tools/musicbrainz-fixture/musicbrainz-fixture" --data "$answers"
      fixture="http://127.0.0.1:$(cat "$work/musicbrainz-fixture/port")"
      upstream=(--musicbrainz-base "$fixture" --cover-art-base "$fixture")
      echo "Stand-in MusicBrainz and Cover Art Archive: $fixture/ws/2/ (answers of $answers)"
    fi
    rm -f "$gateway/upstream.log"
    serve corvantis-gateway "$gateway" "$native/server/gateway/corvantis-gateway" \
      --config server/gateway/corvantis-gateway.conf --database "$gateway/$catalogue.db" \
      --upstream-log "$gateway/upstream.log" "${upstream[@]}"
    catalogue_port=$(cat "$gateway/port")
    echo "corvantis-gateway: http://127.0.0.1:$catalogue_port/onca/xml3" \
      "(upstream: ${fixture:-the public services of server/gateway/corvantis-gateway.conf})"
    ;;
esac

# The own server keeps its reports between runs; its top 20 shows the catalogue's pictures.
serve corvantis-server "$own" "$own_server" --config server/web/corvantis-server.conf \
  --base-path /own/ --database "$own/reports.db" --access-log "$own/access.log" \
  --image-host "127.0.0.1:$catalogue_port"
own_port=$(cat "$own/port")
echo "Own web server: http://127.0.0.1:$own_port/own/ (top 20: http://127.0.0.1:$own_port/own/top20.php)"

cp -u "$build/app/corvantis.exe" "$program_dir/"
[ -f "$build/app/corvantis.chm" ] && cp -u "$build/app/corvantis.chm" "$program_dir/"
cat > "$program_dir/corvantis.ini" <<INI
# Written by scripts/run.sh: the catalogue ($catalogue) and corvantis-server on loopback.
catalogue_host_us = 127.0.0.1:$catalogue_port
catalogue_host_europe = 127.0.0.1:$catalogue_port
own_server_base = http://127.0.0.1:$own_port/own/
INI

cd "$work"
bash "$root/tools/standin-player/make-sample.sh" "$work/sample"
"$WINE" "$build/tools/standin-player.exe" --play sample/sample.m3u8 &
# Started in its own folder, as its shortcut starts it: its preferences and cache live there.
(cd "$program_dir" && exec "$WINE" corvantis.exe) &
program=$!

if [ -n "$had_display" ]; then
  wait "$program"
  exit 0
fi
# Headless: wait until the program has followed the playing track (chosen its album, shown
# the cover, proposed tags), photograph the pages that show it, then close the program.
if ! "$WINE" "$build/tools/wintool.exe" followed 120000; then
  echo "Corvantis did not follow the playing track within two minutes." >&2
  exit 1
fi
shots="$root/build/screenshots"
if ! names=$("$WINE" "$build/tools/wintool.exe" shots "Z:$shots" | tr -d '\r'); then
  echo "The screenshots could not be saved." >&2
  exit 1
fi
echo "Screenshots of Corvantis following the playing track:"
for name in $names; do echo "  $shots/$name"; done
"$WINE" "$build/tools/wintool.exe" close "Corvantis - Ready" >/dev/null 2>&1
wait "$program" || true
if [ "$catalogue" != stand-in ]; then
  echo "Requests the gateway sent upstream (time in ms, verb, address):"
  if [ -s "$gateway/upstream.log" ]; then sed 's/^/  /' "$gateway/upstream.log"; else echo "  (none: all from its cache)"; fi
fi
echo "Requests the own web server received (version check, played-title reports):"
if [ -s "$own/access.log" ]; then sed 's/^/  /' "$own/access.log"; else echo "  (none)"; fi
echo "Its top 20 now (http://127.0.0.1:$own_port/own/top20.json):"
curl -s "http://127.0.0.1:$own_port/own/top20.json" | sed 's/^/  /'
