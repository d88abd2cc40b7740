#!/usr/bin/env bash
# Sets up, builds and runs every test: the portable ones natively and under the sanitizers,
# the Windows ones under Wine. Extra arguments go to ctest (e.g. -L core, -R prefs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh native asan win

status=0
# The portable suites spend most of their time waiting on loopback servers (the gateway's
# one-request-a-second upstream), so they run side by side; the Windows suite shares one Wine
# prefix and one display, so it runs one test at a time.
for dir in native asan win; do
  echo "== tests: build/$dir"
  parallel=$(( $(nproc) + 1 ))
  [ "$dir" = win ] && parallel=1
  ( cd "build/$dir" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --output-on-failure --timeout 600 -j"$parallel" "$@" ) || status=1
done
echo "== 32-bit build: build/win32 (compiled only; 32-bit programs cannot run here)"
cmake --build build/win32 -j"$(nproc)" --target corvantis || status=1
echo "== fuzz: build/fuzz (short runs; see docs/fuzzing.md for longer ones)"
( cmake --build build/fuzz -j"$(nproc)" --target fuzz_targets &&
  cd build/fuzz && ctest -L fuzz --output-on-failure "$@" ) || status=1
exit $status
