#!/usr/bin/env bash
# fuzz-run.sh FUZZER WORKDIR SECONDS [libFuzzer options...] -- SEED...
# Runs a fuzz target for SECONDS from its seeds (folders, searched recursively, or single
# files), keeping new inputs in WORKDIR/corpus; a crash is written to WORKDIR as crash-*.
# Exits 77 (skipped) when a seed is absent: the shared test data is not always there.
# libFuzzer reports what it finds with 77 too, so its findings exit with 1 here, or CTest would
# call them skipped.
# Memory is capped: 1 GB resident, 64 MB for one allocation; one input may take 10 seconds.
# libFuzzer would purge the sanitizer's allocator every second once the resident set passes half
# the cap, which AddressSanitizer's quarantine alone nearly fills: every block then comes back as
# a fresh page, and the rate falls to a quarter. The cap still holds without the purge.
set -euo pipefail
fuzzer=$(realpath "$1") work=$(realpath -m "$2") seconds=$3
shift 3
options=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
[ $# -gt 0 ] && shift
mkdir -p "$work/corpus" "$work/seeds"
seeds=("$work/seeds")
for seed in "$@"; do
  if [ -d "$seed" ]; then
    seeds+=("$(realpath "$seed")")
  elif [ -f "$seed" ]; then
    # libFuzzer runs a file named on its command line once instead of fuzzing: give it a folder.
    cp "$seed" "$work/seeds/"
  else
    echo "seed absent: $seed"
    exit 77
  fi
done
cd "$work"
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=64 \
  -purge_allocator_interval=-1 -error_exitcode=1 -print_final_stats=1 "${options[@]}" \
  corpus "${seeds[@]}"
