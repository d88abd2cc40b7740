#!/usr/bin/env bash
# Builds what is handed to users, into build/win/package and build/win32:
#   build/win/package/corvantis-VERSION-setup.exe      per-user installer (NSIS)
#   build/win/package/corvantis-VERSION-portable.zip   corvantis.exe, corvantis.chm, readme.txt
#   build/win32/app/corvantis.exe                      the program for 32-bit Windows
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
[ -f build/win/CMakeCache.txt ] && [ -f build/win32/CMakeCache.txt ] || bash scripts/setup.sh

jobs=$(nproc)
cmake --build build/win -j"$jobs" --target corvantis_installer
cmake --build build/win32 -j"$jobs" --target corvantis

out=build/win/package
version=$(sed -n 's/^project(Corvantis VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip=corvantis-$version-portable.zip
(cd "$out" && rm -f "$zip" && zip -q -r "$zip" corvantis)
echo "installer:      $out/corvantis-$version-setup.exe"
echo "portable zip:   $out/$zip"
echo "32-bit program: build/win32/app/corvantis.exe"
