#!/usr/bin/env bash
# Sets up, builds and starts Corvantis under Wine. Without a display it runs on Xvfb,
# saves a screenshot and closes the program again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh win
build="$root/build/win"
export WINE_BUILD_DIR=$build
had_display=${DISPLAY:-}
bash scripts/wine-session.sh start "$build"
trap 'bash "$root/scripts/wine-session.sh" stop "$build"' EXIT
. scripts/wine-env.sh

work="$build/run"
mkdir -p "$work"
cd "$work"
"$WINE" "$build/app/corvantis.exe" &
program=$!

if [ -n "$had_display" ]; then
  wait "$program"
  exit 0
fi
# Headless: wait for the main window, photograph the screen, then close the program.
for _ in $(seq 100); do
  "$WINE" "$build/tools/wintool.exe" wait "Corvantis - Ready" 200 >/dev/null 2>&1 && break
done
shot="$root/build/corvantis.png"
sleep 2  # let the window finish painting
import -display "$DISPLAY" -window root "$shot"
echo "Screenshot of the running program: $shot"
if ! "$WINE" "$build/tools/wintool.exe" close "Corvantis - Ready" >/dev/null 2>&1; then
  echo "The main window did not appear; see $shot" >&2
  kill "$program" 2>/dev/null || true
  exit 1
fi
wait "$program" || true
