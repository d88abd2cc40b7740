#!/usr/bin/env bash
# wine-session.sh start|stop BUILD_DIR
# start: an X display (Xvfb when there is none), the build tree's Wine prefix (created once,
#        with every program inside one virtual desktop) and a wineserver that stays up.
# stop:  ends the wineserver and the Xvfb that start brought up, leaving no process behind.
set -euo pipefail
action=$1
WINE_BUILD_DIR=$(realpath "$2")
rm -f "$WINE_BUILD_DIR/wine-display.tmp"
. "$(dirname "$0")/wine-env.sh"
xpid_file="$WINE_BUILD_DIR/wine-xvfb.pid"

start_xvfb() {
  local n
  for n in $(seq 90 130); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    echo $! > "$xpid_file"
    for _ in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && { echo ":$n" > "$WINE_BUILD_DIR/wine-display"; export DISPLAY=":$n"; return 0; }
      sleep 0.1
    done
    kill "$(cat "$xpid_file")" 2>/dev/null || true
  done
  echo "no free X display" >&2
  return 1
}

case "$action" in
  start)
    if [ -z "${DISPLAY:-}" ] || [ -f "$xpid_file" ]; then
      [ -f "$xpid_file" ] && kill "$(cat "$xpid_file")" 2>/dev/null || true
      rm -f "$xpid_file" "$WINE_BUILD_DIR/wine-display"
      unset DISPLAY
      start_xvfb
    fi
    if [ ! -f "$WINEPREFIX/.corvantis-ready" ]; then
      "$WINE" wineboot --init >/dev/null 2>&1
      "$WINE" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
      "$WINE" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
      "$WINESERVER" -w
      touch "$WINEPREFIX/.corvantis-ready"
    fi
    # Caption buttons are glyphs of the Marlett font, which this Wine does not find on its
    # own (they would draw as the letters "0 1 r"): the prefix gets Wine's copy of it.
    fonts="$WINEPREFIX/drive_c/windows/Fonts"
    if [ ! -f "$fonts/marlett.ttf" ] && [ -f /usr/share/wine/fonts/marlett.ttf ]; then
      mkdir -p "$fonts" && cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
    fi
    "$WINESERVER" -p >/dev/null 2>&1 </dev/null || true  # already up
    # No test may start a real web browser: the shell's "open" of an address goes nowhere
    # unless a test names a recorder of its own here.
    "$WINE" reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /d '' /f >/dev/null 2>&1 </dev/null
    # Start Wine's services and the virtual desktop now, detached from this script's output:
    # started by the first test instead, they would hold its output pipe open after it ends.
    "$WINE" wineboot >/dev/null 2>&1 </dev/null
    setsid "$WINE" explorer /desktop=Default,1024x768 >/dev/null 2>&1 </dev/null &
    ;;
  stop)
    "$WINESERVER" -k 2>/dev/null || true
    "$WINESERVER" -w 2>/dev/null || true
    if [ -f "$xpid_file" ]; then
      kill "$(cat "$xpid_file")" 2>/dev/null || true
      rm -f "$xpid_file" "$WINE_BUILD_DIR/wine-display"
    fi
    ;;
  *) echo "usage: $0 start|stop BUILD_DIR" >&2; exit 2 ;;
esac
