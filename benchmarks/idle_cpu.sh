#!/usr/bin/env bash
# Idle cost of the real program: starts velmor-devserver and velmor under Xvfb in a private
# D-Bus session, waits until the screen of the chosen mode is up and settled, then measures the
# client's CPU time (user + system, from /proc/PID/stat) over a window of idle seconds and its
# resident memory at the end. Each figure is marked "ok" or "MISSED" against its goal.
#
#   benchmarks/idle_cpu.sh [MODE]      MODE: signin (default)
#
# Environment: BUILD (build directory, default build), IDLE_SECONDS (default 10),
# SETTLE_SECONDS (time after the screen is up before measuring, default 3).
# A mode is three functions: mode_<name>_prepare (before the client starts: seed preferences,
# keyring or server data), mode_<name>_ready (returns 0 once the screen is up) and a goal line
# in goal_cpu_ms; add one per screen worth measuring.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-signin}
BUILD=${BUILD:-build}
IDLE_SECONDS=${IDLE_SECONDS:-10}
SETTLE_SECONDS=${SETTLE_SECONDS:-3}

# CPU goal per mode, in milliseconds per 10 seconds of idling.
goal_cpu_ms() {
  case "$1" in
    signin) echo 250 ;;
    *) return 1 ;;
  esac
}
goal_cpu_ms "$mode" >/dev/null || { echo "unknown mode: $mode (modes: signin)" >&2; exit 2; }

# Outer layers: a private session bus with a throwaway keyring, then a private X server.
if [ -z "${VELMOR_IDLE_IN_SESSION:-}" ]; then
  [ -x "$BUILD/bin/velmor" ] || bash scripts/build
  cmake --build "$BUILD" --target velmor velmor_app velmor-devserver >/dev/null
  export VELMOR_IDLE_IN_SESSION=1
  exec xvfb-run -a -s "-screen 0 1440x900x24" dbus-run-session -- bash "$0" "$@"
fi

work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
echo -n velmor-bench | gnome-keyring-daemon --unlock --components=secrets >/dev/null

server_pid="" client_pid=""
cleanup() {
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

config="$work/deployment.json"
"$BUILD/bin/velmor-devserver" --port 0 --no-auto-reply --write-client-config "$config" >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 200); do [ -s "$config" ] && break; sleep 0.05; done
[ -s "$config" ] || { cat "$work/server.log"; echo "velmor-devserver did not start" >&2; exit 1; }

# --- modes -------------------------------------------------------------------------------
mode_signin_prepare() { :; }
# The sign-in screen is up once the window is mapped and start-up has asked for the settings
# (the session restore that follows needs no request without a saved session).
mode_signin_ready() {
  xdotool search --onlyvisible --name "Velmor" >/dev/null 2>&1 && grep -q "/app/settings" "$work/server.log"
}
# -----------------------------------------------------------------------------------------

"mode_${mode}_prepare"
"$BUILD/bin/velmor" --config "$config" >"$work/client.log" 2>&1 &
client_pid=$!

ready=""
for _ in $(seq 300); do
  if ! kill -0 "$client_pid" 2>/dev/null; then cat "$work/client.log"; echo "velmor exited" >&2; exit 1; fi
  if "mode_${mode}_ready"; then ready=1; break; fi
  sleep 0.1
done
[ -n "$ready" ] || { cat "$work/client.log"; echo "the $mode screen did not come up" >&2; exit 1; }
sleep "$SETTLE_SECONDS"

# Fields 14 and 15 of /proc/PID/stat (utime, stime) in clock ticks; the command name in
# field 2 may hold spaces, so count from the closing parenthesis.
cpu_ticks() { sed 's/^.*) //' "/proc/$client_pid/stat" | awk '{ print $12 + $13 }'; }
ticks_per_second=$(getconf CLK_TCK)
before=$(cpu_ticks)
sleep "$IDLE_SECONDS"
after=$(cpu_ticks)
rss_kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$client_pid/status")

cpu_ms=$(( (after - before) * 1000 / ticks_per_second ))
per10_ms=$(( cpu_ms * 10 / IDLE_SECONDS ))
goal=$(goal_cpu_ms "$mode")
verdict=MISSED
[ "$per10_ms" -le "$goal" ] && verdict=ok
printf 'idle %-8s CPU %5d ms per 10 s (%d ms over %d s)   goal <= %d ms   %s\n' \
  "$mode" "$per10_ms" "$cpu_ms" "$IDLE_SECONDS" "$goal" "$verdict"
printf 'idle %-8s RSS %5d MB\n' "$mode" $(( rss_kb / 1024 ))
[ "$verdict" = ok ]
