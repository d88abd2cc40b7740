#!/usr/bin/env bash
# How corvantis.exe follows the player under Wine, against the stand-in catalogue server and
# the stand-in player: the time from the poll that reads a new track's file name to the
# Albums page showing the best album of the cached nine-page artist "Kettle & Crane" (90
# albums read from the cache, scored and sorted), and the program's CPU time while it follows
# a playing track, as a share of one core.
#   bash scripts/bench-follow.sh [RUNS] [CPU_SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-10}
cpu_seconds=${2:-60}
bench_targets="follow_timing standin-player"
. "$root/scripts/bench-session.sh"

work="$state/run"
mkdir -p "$work"
cp "$build/app/corvantis.exe" "$work/"
# Nothing listens on port 1: the version check and the reports never leave the machine.
printf "catalogue_host_us = 127.0.0.1:%s\nown_server_base = http://127.0.0.1:1/own/\n" "$port" > "$work/corvantis.ini"
(cd "$work" && "$WINE" corvantis.exe) &
# Into a file, not a pipe: the player it leaves running holds its output open.
"$WINE" "$build/tools/follow_timing.exe" "Z:$build/tools/standin-player.exe" "Z:$work" "$runs" > "$state/timing.raw"
tr -d '\r' < "$state/timing.raw" > "$state/timing.txt"

# CPU time (user and system, in clock ticks) of the processes named $1 of this Wine prefix
# (other sessions on the machine have their own).
ticks() {
  local total=0 pid
  for pid in $(grep -lx "$1" /proc/[0-9]*/comm 2>/dev/null | cut -d/ -f3 || true); do
    tr '\0' '\n' < "/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" || continue
    total=$((total + $(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo 0)))
  done
  echo "$total"
}
hz=$(getconf CLK_TCK)
program_start=$(ticks corvantis.exe)
sleep "$cpu_seconds"
program_ticks=$(( $(ticks corvantis.exe) - program_start ))

"$WINE" "$build/tools/wintool.exe" close "Stand-in player" >/dev/null 2>&1 || true
"$WINE" "$build/tools/wintool.exe" close "Corvantis - Ready" >/dev/null 2>&1 || true
wait

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
follow=($(awk '$1 == "follow_ms" {print $2}' "$state/timing.txt"))
echo "new track to best album of 90 cached albums (median of ${#follow[@]}): $(median "${follow[@]}") ms"
echo "  all runs: ${follow[*]}"
awk -v p="$program_ticks" -v hz="$hz" -v t="$cpu_seconds" 'BEGIN {
  printf "CPU while following a playing track for %d s: corvantis.exe %.2f s = %.2f %% of one core\n", t, p / hz, 100 * p / hz / t }' 
