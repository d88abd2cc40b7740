#!/usr/bin/env bash
# Sets up a Debian 12 machine for building and testing, then configures and builds the
# build trees. Safe to run again; quick when everything is in place.
#   build/native  portable libraries and their tests
#   build/asan    the same under AddressSanitizer and UBSan
#   build/win     corvantis.exe, the stand-ins and the Windows tests (MinGW-w64, run under Wine)
#   build/win32   corvantis.exe for 32-bit Windows (MinGW-w64 i686; no tests: it cannot run here)
#   build/fuzz    the fuzz targets (clang, libFuzzer, AddressSanitizer and UBSan)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ "$(id -u)" -eq 0 ]; then
  bash scripts/setup-packages.sh
else
  sudo bash scripts/setup-packages.sh
fi

jobs=$(nproc)
configure() {
  local dir=$1; shift
  cmake -S . -B "$dir" "$@" >/dev/null
}
configure build/native
configure build/asan -DCORVANTIS_SANITIZE=ON
configure build/win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
configure build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake -DBUILD_TESTING=OFF
CC=clang CXX=clang++ configure build/fuzz -DCORVANTIS_FUZZ=ON -DCORVANTIS_SANITIZE=ON
for dir in "$@"; do
  cmake --build "build/$dir" -j"$jobs"
done
