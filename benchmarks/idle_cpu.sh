#!/usr/bin/env bash
# Idle cost of the real program: starts velmor-devserver and velmor under Xvfb in a private
# D-Bus session, waits until the screen of the chosen mode is up and settled, then measures the
# client's CPU time (user + system, from /proc/PID/stat) over a window of idle seconds and its
# resident memory at the end. Each figure is marked "ok" or "MISSED" against its goal.
#
#   benchmarks/idle_cpu.sh [MODE]      MODE: signin (default) or workspace
#
# workspace: signs in once through the sign-in screen, quits, and from then on starts with the
# saved session, as a returning member does. It first times STARTUP_RUNS such starts, from the
# program's start to the first paint of the conversation list with its rows (median), then
# measures the idle workspace with its poll running.
#
# Environment: BUILD (build directory, default build), IDLE_SECONDS (default 10),
# SETTLE_SECONDS (time after the screen is up before measuring, default 3), STARTUP_RUNS
# (default 5).
# A mode is three functions: mode_<name>_prepare (before the client starts: seed preferences,
# keyring or server data), mode_<name>_ready (returns 0 once the screen is up) and a goal line
# in goal_cpu_ms; add one per screen worth measuring.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-signin}
BUILD=${BUILD:-build}
IDLE_SECONDS=${IDLE_SECONDS:-10}
SETTLE_SECONDS=${SETTLE_SECONDS:-3}
STARTUP_RUNS=${STARTUP_RUNS:-5}

# CPU goal per mode, in milliseconds per 10 seconds of idling; memory goal in MB.
goal_cpu_ms() {
  case "$1" in
    signin) echo 250 ;;
    workspace) echo 300 ;;
    *) return 1 ;;
  esac
}
goal_rss_mb() {
  case "$1" in
    workspace) echo 80 ;;
    *) echo 0 ;;
  esac
}
startup_goal_ms=400
goal_cpu_ms "$mode" >/dev/null || { echo "unknown mode: $mode (modes: signin, workspace)" >&2; exit 2; }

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

start_client() {
  "$BUILD/bin/velmor" --config "$config" >"$work/client.log" 2>&1 &
  client_pid=$!
}
stop_client() {
  kill "$client_pid" 2>/dev/null || true
  wait "$client_pid" 2>/dev/null || true
  client_pid=""
}
# Waits (up to 30 s) until the command succeeds; fails when the client has exited.
wait_for() {
  for _ in $(seq 300); do
    if ! kill -0 "$client_pid" 2>/dev/null; then cat "$work/client.log"; echo "velmor exited" >&2; return 1; fi
    if "$@"; then return 0; fi
    sleep 0.1
  done
  cat "$work/client.log"
  return 1
}
window_up() { xdotool search --onlyvisible --name "Velmor" >/dev/null 2>&1; }
conversation_pages() { grep -c "/chat/conversations" "$work/server.log" || true; }
signed_in() { [ "$(conversation_pages)" -gt 0 ]; }

# --- modes -------------------------------------------------------------------------------
mode_signin_prepare() { :; }
# The sign-in screen is up once the window is mapped and start-up has asked for the settings
# (the session restore that follows needs no request without a saved session).
mode_signin_ready() {
  window_up && grep -q "/app/settings" "$work/server.log"
}

# Signs the demo member in through the sign-in screen, as a first start would, and quits.
mode_workspace_prepare() {
  start_client
  wait_for window_up || { echo "the sign-in screen did not come up" >&2; exit 1; }
  wait_for grep -q "/app/settings" "$work/server.log"
  sleep 1
  local window
  window=$(xdotool search --onlyvisible --name "Velmor" | head -1)
  xdotool windowfocus "$window"
  xdotool type --delay 20 maya; xdotool key Tab; xdotool type --delay 20 velmor-demo; xdotool key Return
  wait_for signed_in || { echo "signing in did not reach the workspace" >&2; exit 1; }
  sleep 1
  stop_client
  pages_before=$(conversation_pages)
}
# The workspace is up once the restored session has fetched its first conversation page.
mode_workspace_ready() {
  window_up && [ "$(conversation_pages)" -gt "$pages_before" ]
}
# -----------------------------------------------------------------------------------------

"mode_${mode}_prepare"

# Start-up with the saved session, to the conversation list painted with its rows.
if [ "$mode" = workspace ]; then
  times=()
  for _ in $(seq "$STARTUP_RUNS"); do
    started=$(date +%s%3N)
    VELMOR_TRACE_FIRST_LIST_PAINT=1 start_client
    wait_for grep -q "first list paint with" "$work/client.log" || { echo "the list was never painted" >&2; exit 1; }
    painted=$(sed -n 's/.*first list paint with [0-9]* rows at \([0-9]*\).*/\1/p' "$work/client.log" | head -1)
    times+=($((painted - started)))
    stop_client
  done
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (${#times[@]} + 1) / 2 ))p")
  verdict=MISSED
  [ "$median" -le "$startup_goal_ms" ] && verdict=ok
  printf 'start-up workspace: %d ms median to the painted list (runs: %s)   goal <= %d ms   %s\n' \
    "$median" "${times[*]}" "$startup_goal_ms" "$verdict"
  pages_before=$(conversation_pages)
fi

start_client
wait_for "mode_${mode}_ready" || { echo "the $mode screen did not come up" >&2; exit 1; }
sleep "$SETTLE_SECONDS"

# Fields 14 and 15 of /proc/PID/stat (utime, stime) in clock ticks; the command name in
# field 2 may hold spaces, so count from the closing parenthesis.
cpu_ticks() { sed 's/^.*) //' "/proc/$client_pid/stat" | awk '{ print $12 + $13 }'; }
ticks_per_second=$(getconf CLK_TCK)
pages_at_start=$(conversation_pages)
before=$(cpu_ticks)
sleep "$IDLE_SECONDS"
after=$(cpu_ticks)
rss_kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$client_pid/status")
polls=$(( $(conversation_pages) - pages_at_start ))

cpu_ms=$(( (after - before) * 1000 / ticks_per_second ))
per10_ms=$(( cpu_ms * 10 / IDLE_SECONDS ))
goal=$(goal_cpu_ms "$mode")
verdict=MISSED
[ "$per10_ms" -le "$goal" ] && verdict=ok
printf 'idle %-9s CPU %5d ms per 10 s (%d ms over %d s, %d polls)   goal <= %d ms   %s\n' \
  "$mode" "$per10_ms" "$cpu_ms" "$IDLE_SECONDS" "$polls" "$goal" "$verdict"
rss_goal=$(goal_rss_mb "$mode")
rss_mb=$(( rss_kb / 1024 ))
if [ "$rss_goal" -gt 0 ]; then
  rss_verdict=MISSED
  [ "$rss_mb" -le "$rss_goal" ] && rss_verdict=ok
  printf 'idle %-9s RSS %5d MB   goal <= %d MB   %s\n' "$mode" "$rss_mb" "$rss_goal" "$rss_verdict"
  [ "$rss_verdict" = ok ] || verdict=MISSED
else
  printf 'idle %-9s RSS %5d MB\n' "$mode" "$rss_mb"
fi
[ "$verdict" = ok ]
