#!/usr/bin/env bash
# Sets up, builds and starts Corvantis under Wine, with what it talks to on this machine: the
# stand-in catalogue server and the program's own web server (corvantis-server) on loopback,
# which the program's site settings point at, and the stand-in player playing a sample
# playlist. Without a display it runs on Xvfb, waits until the program has followed the playing
# track, saves screenshots of its pages, shows what reached the own server, and closes
# everything again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh win
build="$root/build/win"
work="$build/run"
server="$build/tools/catalogue-server/host/catalogue-server"
own_server="$build/server/web/host/corvantis-server"
own="$work/own-server"
mkdir -p "$work" "$own"
export WINE_BUILD_DIR=$build
had_display=${DISPLAY:-}

bash scripts/wine-session.sh start "$build"
bash tools/catalogue-server/serve-for-tests.sh start "$work/server" "$server"
port=$(cat "$work/server/port")
# The own server keeps its reports between runs; it ends with this script at the latest.
rm -f "$own/port"
setsid "$own_server" --config server/web/corvantis-server.conf --port 0 --port-file "$own/port" \
  --base-path /own/ --database "$own/reports.db" --access-log "$own/access.log" \
  --image-host "127.0.0.1:$port" --watch-pid $$ > "$own/server.out" 2>&1 < /dev/null &
own_pid=$!
cleanup() {
  "$WINE" "$build/tools/wintool.exe" close "Corvantis - Ready" >/dev/null 2>&1 || true
  "$WINE" "$build/tools/wintool.exe" close "Stand-in player" >/dev/null 2>&1 || true
  kill -TERM "$own_pid" 2>/dev/null && wait "$own_pid" 2>/dev/null || true
  bash "$root/tools/catalogue-server/serve-for-tests.sh" stop "$work/server" "$server"
  bash "$root/scripts/wine-session.sh" stop "$build"
}
trap cleanup EXIT
. scripts/wine-env.sh
for _ in $(seq 100); do [ -s "$own/port" ] && break; sleep 0.1; done
if [ ! -s "$own/port" ]; then
  echo "corvantis-server did not start; see $own/server.out" >&2
  exit 1
fi
own_port=$(cat "$own/port")

cat > "$build/app/corvantis.ini" <<INI
# Written by scripts/run.sh: the stand-in catalogue server and corvantis-server on loopback.
catalogue_host_us = 127.0.0.1:$port
catalogue_host_europe = 127.0.0.1:$port
own_server_base = http://127.0.0.1:$own_port/own/
INI
echo "Stand-in catalogue server: http://127.0.0.1:$port/"
echo "Own web server: http://127.0.0.1:$own_port/own/ (top 20: http://127.0.0.1:$own_port/own/top20.php)"

cd "$work"
bash "$root/tools/standin-player/make-sample.sh" "$work/sample"
"$WINE" "$build/tools/standin-player.exe" --play sample/sample.m3u8 &
"$WINE" "$build/app/corvantis.exe" &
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
echo "Requests the own web server received (version check, played-title reports):"
if [ -s "$own/access.log" ]; then sed 's/^/  /' "$own/access.log"; else echo "  (none)"; fi
echo "Its top 20 now (http://127.0.0.1:$own_port/own/top20.json):"
curl -s "http://127.0.0.1:$own_port/own/top20.json" | sed 's/^/  /'
