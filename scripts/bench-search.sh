#!/usr/bin/env bash
# A downloaded search of nine pages and their pictures, as corvantis.exe runs it under Wine
# against the stand-in catalogue server on loopback, next to fetching the same addresses one
# after another with a bare WinSock client under the same Wine on one kept-alive connection
# (the platform's floor) and with curl. Prints the times and the ratios.
#   bash scripts/bench-search.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
bench_targets="search_timing fetch_floor_bench fetch_downloader_bench"
. "$root/scripts/bench-session.sh"

artist="Kettle & Crane"
program_ms=()
for run in $(seq "$runs"); do
  : > "$state/requests.log"
  start_program "$state/run$run"
  ms=$("$WINE" "$build/tools/search_timing.exe" "$artist" | tr -d '\r') || { echo "run $run: no program window" >&2; exit 1; }
  program_ms+=("$ms")
  "$WINE" "$build/tools/wintool.exe" close "Corvantis - Ready" >/dev/null 2>&1 || true
  wait
  # The next run's program must not find this one still running (it refuses a second instance).
  for _ in $(seq 100); do
    "$WINE" "$build/tools/wintool.exe" wait "Corvantis - Ready" 0 >/dev/null 2>&1 || break
    sleep 0.1
  done
  if [ ! -s "$state/requests.log" ]; then
    echo "run $run: the program made no request" >&2
    exit 1
  fi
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

# The floor: the same requests on one kept-alive connection, each body written to a file.
floor_ms=()
for run in $(seq "$runs"); do
  mkdir -p "$state/floor$run"
  floor_ms+=("$("$WINE" "$build/tools/fetch_floor_bench.exe" "$port" "Z:$state/requests.txt" "Z:$state/floor$run" | tr -d '\r')")
done

# The program's worker and WinInet alone: the same requests through one downloader each for
# pages and pictures, without windows.
downloader_ms=()
for run in $(seq "$runs"); do
  mkdir -p "$state/downloader$run"
  downloader_ms+=("$("$WINE" "$build/tools/fetch_downloader_bench.exe" "$port" "Z:$state/requests.txt" "Z:$state/downloader$run" | tr -d '\r')")
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
p=$(median "${program_ms[@]}")
f=$(median "${floor_ms[@]}")
c=$(median "${curl_ms[@]}")
d=$(median "${downloader_ms[@]}")
echo "requests per search: $(wc -l < "$state/requests.txt") ($(grep -c '^GET' "$state/requests.txt") pages, $(grep -c '^POST' "$state/requests.txt") pictures)"
echo "corvantis search (median of $runs): ${p} ms; runs: ${program_ms[*]}"
echo "WinSock client, one kept-alive connection (median of $runs): ${f} ms; runs: ${floor_ms[*]}"
echo "downloader and WinInet without windows (median of $runs): ${d} ms; runs: ${downloader_ms[*]}"
echo "curl, one request after another (median of $runs): ${c} ms; runs: ${curl_ms[*]}"
awk -v p="$p" -v f="$f" 'BEGIN { printf "ratio corvantis / WinSock client: %.2f\n", p / f }'
awk -v p="$p" -v c="$c" 'BEGIN { printf "ratio corvantis / curl: %.2f\n", p / c }'
