# Sourced by the benchmark scripts: builds what they name in bench_targets, brings up the Wine
# session and the stand-in catalogue server, and ends both when the script exits.
# Sets build, state (a scratch folder, removed at the end), server and port; start_program
# starts a private copy of the program.
build="$root/build/win"
cmake --build "$build" -j"$(nproc)" --target corvantis catalogue_server_host wintool $bench_targets >/dev/null
export WINE_BUILD_DIR=$build
bash "$root/scripts/wine-session.sh" start "$build"
state=$(mktemp -d)
server="$build/tools/catalogue-server/host/catalogue-server"
cleanup() {
  bash "$root/scripts/wine-session.sh" stop "$build"
  bash "$root/tools/catalogue-server/serve-for-tests.sh" stop "$state" "$server"
  rm -rf "$state"
}
trap cleanup EXIT
bash "$root/tools/catalogue-server/serve-for-tests.sh" start "$state" "$server"
port=$(cat "$state/port")
. "$root/scripts/wine-env.sh"

# start_program DIR: a copy of corvantis.exe in DIR, pointed at the stand-in server, started
# in the background.
start_program() {
  mkdir -p "$1"
  cp "$build/app/corvantis.exe" "$1/"
  # Nothing listens on port 1: the version check and the reports never leave the machine.
  printf "catalogue_host_us = 127.0.0.1:%s\nown_server_base = http://127.0.0.1:1/own/\n" "$port" > "$1/corvantis.ini"
  (cd "$1" && "$WINE" corvantis.exe) &
}
