#!/usr/bin/env bash
# Sets up, builds and starts Corvantis under Wine, with its stand-ins on this machine: the
# catalogue server on loopback (the program's site settings point at it) and the stand-in
# player playing a sample playlist. Without a display it runs on Xvfb, searches one artist,
# saves a screenshot, says where, and closes everything again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh win
build="$root/build/win"
work="$build/run"
server="$build/tools/catalogue-server/host/catalogue-server"
mkdir -p "$work"
export WINE_BUILD_DIR=$build
had_display=${DISPLAY:-}

bash scripts/wine-session.sh start "$build"
bash tools/catalogue-server/serve-for-tests.sh start "$work/server" "$server"
cleanup() {
  "$WINE" "$build/tools/wintool.exe" close "Corvantis - Ready" >/dev/null 2>&1 || true
  "$WINE" "$build/tools/wintool.exe" close "Stand-in player" >/dev/null 2>&1 || true
  bash "$root/tools/catalogue-server/serve-for-tests.sh" stop "$work/server" "$server"
  bash "$root/scripts/wine-session.sh" stop "$build"
}
trap cleanup EXIT
. scripts/wine-env.sh

port=$(cat "$work/server/port")
cat > "$build/app/corvantis.ini" <<INI
# Written by scripts/run.sh: the stand-in catalogue server on loopback.
catalogue_host_us = 127.0.0.1:$port
catalogue_host_europe = 127.0.0.1:$port
own_server_base = http://127.0.0.1:$port/own/
INI
echo "Stand-in catalogue server: http://127.0.0.1:$port/"

cd "$work"
bash "$root/tools/standin-player/make-sample.sh" "$work/sample"
"$WINE" "$build/tools/standin-player.exe" --play sample/sample.m3u8 &
"$WINE" "$build/app/corvantis.exe" &
program=$!

if [ -n "$had_display" ]; then
  wait "$program"
  exit 0
fi
# Headless: search one artist, photograph the screen, then close the program.
if ! "$WINE" "$build/tools/search_timing.exe" "The Beatles" >/dev/null; then
  echo "The main window did not appear." >&2
  exit 1
fi
shot="$root/build/corvantis.png"
sleep 2  # let the window finish painting
import -display "$DISPLAY" -window root "$shot"
echo "Screenshot of the running program after a search for The Beatles: $shot"
"$WINE" "$build/tools/wintool.exe" close "Corvantis - Ready" >/dev/null 2>&1
wait "$program" || true
