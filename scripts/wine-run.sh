#!/usr/bin/env bash
# wine-run.sh BUILD_DIR PROGRAM.exe [ARGS...]: runs a Windows program in the build tree's Wine session.
set -euo pipefail
WINE_BUILD_DIR=$(realpath "$1"); shift
. "$(dirname "$0")/wine-env.sh"
exec "$WINE" "$@"
