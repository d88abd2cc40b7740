# Sourced by the scripts that run our servers for tests in the background.
# stop_server_pid PID_FILE NAME: ends the server whose pid the file holds, if that pid still runs
# a program called NAME (a reused pid is left alone), waits until it has gone, removes the file.
stop_server_pid() {
  [ -f "$1" ] || return 0
  local pid
  pid=$(cat "$1")
  if _server_runs "$pid" "$2"; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 100); do _server_runs "$pid" "$2" || break; sleep 0.1; done
    _server_runs "$pid" "$2" && kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -f "$1"
}

_server_runs() {
  [ -r "/proc/$1/cmdline" ] && tr '\0' ' ' < "/proc/$1/cmdline" | grep -q "$2"
}
