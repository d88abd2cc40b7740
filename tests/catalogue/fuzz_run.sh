#!/usr/bin/env bash
# fuzz_run.sh FUZZER SEEDS WORKDIR SECONDS [libFuzzer options...]
# A short fuzz run from the shared catalogue answers; exit 77 (skipped) when they are absent.
# New inputs go to WORKDIR/corpus, crashes to WORKDIR as crash-*.
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3 seconds=$4
shift 4
[ -d "$seeds" ] || { echo "shared test data absent: $seeds"; exit 77; }
mkdir -p "$work/corpus"
cd "$work"
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=512 \
  -print_final_stats=1 "$@" corpus "$seeds"
