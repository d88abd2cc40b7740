#!/usr/bin/env bash
# A downloaded search of nine pages and their pictures, as corvantis.exe runs it under Wine
# against the stand-in catalogue server on loopback, next to fetching the same addresses one
# after another with curl. Prints both times and their ratio.
#   bash scripts/bench-search.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
bench_targets="search_timing"
. "$root/scripts/bench-session.sh"

artist="Kettle & Crane"
program_ms=()
for run in $(seq "$runs"); do
  work="$state/run$run"
  mkdir -p "$work"
  cp "$build/app/corvantis.exe" "$work/"
  # Nothing listens on port 1: the version check and the reports never leave the machine.
  printf "catalogue_host_us = 127.0.0.1:%s\nown_server_base = http://127.0.0.1:1/own/\n" "$port" > "$work/corvantis.ini"
  : > "$state/requests.log"
  (cd "$work" && "$WINE" corvantis.exe) &
  program_ms+=("$("$WINE" "$build/tools/search_timing.exe" "$artist" | tr -d '\r')")
  "$WINE" "$build/tools/wintool.exe" close "Corvantis - Ready" >/dev/null 2>&1 || true
  wait
done

# The same requests, one after another: pages with GET, pictures with POST and no body.
cut -f1 "$state/requests.log" > "$state/requests.txt"
curl_ms=()
for run in $(seq "$runs"); do
  start=$(date +%s%N)
  while read -r verb target; do
    if [ "$verb" = POST ]; then
      curl -s -o /dev/null -X POST -H 'Content-Length: 0' "http://127.0.0.1:$port$target"
    else
      curl -s -o /dev/null "http://127.0.0.1:$port$target"
    fi
  done < "$state/requests.txt"
  curl_ms+=($(( ($(date +%s%N) - start) / 1000000 )))
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
p=$(median "${program_ms[@]}")
c=$(median "${curl_ms[@]}")
echo "requests per search: $(wc -l < "$state/requests.txt") ($(grep -c '^GET' "$state/requests.txt") pages, $(grep -c '^POST' "$state/requests.txt") pictures)"
echo "corvantis search (median of $runs): ${p} ms"
echo "curl, one request after another (median of $runs): ${c} ms"
awk -v p="$p" -v c="$c" 'BEGIN { printf "ratio corvantis / curl: %.2f\n", p / c }'
