#!/usr/bin/env bash
# The whole-playlist repair run under Wine: corvantis.exe repairs a playlist of COUNT small MP3
# files that the stand-in player holds, with every artist's answers cached beforehand (no
# request during the runs), next to the same run in one process with the player replaced by
# an in-memory playlist and no windows, that run once more with the undo journal recording every
# file first. Prints entries per second of each, their ratio and what the journal adds.
#   bash scripts/bench-repair-run.sh [RUNS] [COUNT]     # defaults 3 and 200
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-3}
count=${2:-200}
bench_targets="repair_run_timing standin-player"
. "$root/scripts/bench-session.sh"

work="$state/run"
start_program "$work"
# Into a file, not a pipe: the processes it starts could hold a pipe open.
"$WINE" "$build/tools/repair_run_timing.exe" "Z:$build/tools/standin-player.exe" "Z:$work" "$count" "$runs" \
  > "$state/timing.raw" &
timing=$!
# The by-hand searches that fill the cache come first; every request after them is counted.
until grep -q "^library_ms" "$state/timing.raw" 2>/dev/null || ! kill -0 "$timing" 2>/dev/null; do sleep 0.2; done
requests() { if [ -f "$state/requests.log" ]; then wc -l < "$state/requests.log"; else echo 0; fi; }
cached_requests=$(requests)
status=0
wait "$timing" || status=$?
requests_during_runs=$(( $(requests) - cached_requests ))
# Closing its window would only put the program into the tray ("Reduce in systray on close" is
# on by default): the end of the Wine session ends it.
tr -d '\r' < "$state/timing.raw"
[ "$status" -eq 0 ] || { echo "the timing helper failed ($status)" >&2; exit 1; }

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
program=($(tr -d '\r' < "$state/timing.raw" | awk '$1 == "program_ms" {print $2}'))
library=($(tr -d '\r' < "$state/timing.raw" | awk '$1 == "library_ms" {print $2}'))
p=$(median "${program[@]}")
journal=($(tr -d '\r' < "$state/timing.raw" | awk '$1 == "journal_ms" {print $2}'))
l=$(median "${library[@]}")
j=$(median "${journal[@]}")
echo "catalogue requests during the runs: $requests_during_runs"
awk -v p="$p" -v l="$l" -v j="$j" -v n="$count" -v r="$runs" 'BEGIN {
  printf "program, following the stand-in player (median of %d): %.0f ms, %.1f entries/s\n", r, p, n * 1000 / p
  printf "library only, same run in one process (median of %d): %.0f ms, %.1f entries/s\n", r, l, n * 1000 / l
  printf "library with the undo journal (median of %d): %.0f ms, %.1f entries/s\n", r, j, n * 1000 / j
  printf "ratio program / library: %.2f; following the player costs %.1f ms an entry\n", p / l, (p - l) / n
  printf "the journal adds %.1f ms an entry (ratio %.2f)\n", (j - l) / n, j / l }'
