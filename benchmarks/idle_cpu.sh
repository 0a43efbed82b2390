#!/usr/bin/env bash
# Idle cost of the real program, as a user's battery sees it: starts velmor-devserver and velmor
# under Xvfb in a private D-Bus session and, from the moment the window first paints, measures
# the client's CPU time (user + system: the program reports its own at the first paint, the
# rest comes from /proc/PID/stat) over a window of idle seconds, and its resident memory at
# the end. Each figure is marked "ok" or "MISSED" against its goal.
#
#   benchmarks/idle_cpu.sh [MODE]      MODE: signin (default) or workspace
#
# The window of idle seconds is taken twice: from the moment the window is mapped (as a member
# sees it appear; the goal applies to this one) and from its first paint.
#
# signin: a first start, with no saved session, to the sign-in screen.
# workspace: signs in once through the sign-in screen, quits, and from then on starts with the
# saved session, as a returning member does. It first times STARTUP_RUNS such starts, from the
# program's start to the first paint of the conversation list with its rows (median, wall
# clock), and as many starts of a Qt Widgets hello-world of the same window size to its first
# paint, and prints the ratio of the two medians; then it measures the workspace from the
# window's first paint, its loading and its 3-second poll included.
#
# Environment: BUILD (build directory, default build), IDLE_SECONDS (default 10),
# STARTUP_RUNS (default 5), XVFB_DISPLAY (the X display number to use; default any free one).
# A mode is three functions: mode_<name>_prepare (before the client starts: seed preferences,
# keyring or server data), mode_<name>_ready (returns 0 once the screen is up) and a goal line
# in goal_cpu_ms; add one per screen worth measuring.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-signin}
BUILD=${BUILD:-build}
IDLE_SECONDS=${IDLE_SECONDS:-10}
STARTUP_RUNS=${STARTUP_RUNS:-5}

# CPU goal per mode, in milliseconds per 10 seconds of idling; memory goal in MB (MiB: kB / 1024).
goal_cpu_ms() {
  case "$1" in
    signin) echo 250 ;;
    workspace) echo 300 ;;
    *) return 1 ;;
  esac
}
goal_rss_mb() {
  case "$1" in
    signin) echo 43 ;;
    workspace) echo 55 ;;
  esac
}
startup_goal_ms=400
goal_cpu_ms "$mode" >/dev/null || { echo "unknown mode: $mode (modes: signin, workspace)" >&2; exit 2; }

# Outer layers: a private session bus with a throwaway keyring, then a private X server.
if [ -z "${VELMOR_IDLE_IN_SESSION:-}" ]; then
  [ -x "$BUILD/bin/velmor" ] || bash scripts/build
  cmake --build "$BUILD" --target velmor velmor_app velmor-devserver bench_hello_first_paint >/dev/null
  export VELMOR_IDLE_IN_SESSION=1
  server_number=(-a)
  [ -n "${XVFB_DISPLAY:-}" ] && server_number=(-n "$XVFB_DISPLAY")
  exec xvfb-run "${server_number[@]}" -s "-screen 0 1440x900x24" dbus-run-session -- bash "$0" "$@"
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

median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
first_paint_line() { grep -m1 "first window paint at" "$work/client.log"; }

# Start-up with the saved session, to the conversation list painted with its rows; and the
# hello-world, started the same way, to its first paint.
if [ "$mode" = workspace ]; then
  times=() hello_times=()
  for _ in $(seq "$STARTUP_RUNS"); do
    started=$(date +%s%3N)
    VELMOR_TRACE_FIRST_LIST_PAINT=1 start_client
    wait_for grep -q "first list paint with" "$work/client.log" || { echo "the list was never painted" >&2; exit 1; }
    painted=$(sed -n 's/.*first list paint with [0-9]* rows at \([0-9]*\).*/\1/p' "$work/client.log" | head -1)
    times+=($((painted - started)))
    stop_client

    started=$(date +%s%3N)
    VELMOR_TRACE_FIRST_PAINT=1 "$BUILD/bin/bench_hello_first_paint" >"$work/hello.log" 2>&1 &
    hello_pid=$!
    for _ in $(seq 300); do grep -q "first window paint at" "$work/hello.log" && break; sleep 0.01; done
    painted=$(sed -n 's/.*first window paint at \([0-9]*\).*/\1/p' "$work/hello.log")
    kill "$hello_pid" 2>/dev/null || true
    wait "$hello_pid" 2>/dev/null || true
    [ -n "$painted" ] || { cat "$work/hello.log"; echo "the hello-world never painted" >&2; exit 1; }
    hello_times+=($((painted - started)))
  done
  startup=$(median "${times[@]}")
  hello=$(median "${hello_times[@]}")
  verdict=MISSED
  [ "$startup" -le "$startup_goal_ms" ] && verdict=ok
  printf 'start-up workspace: %d ms median to the painted list (runs: %s)   goal <= %d ms   %s\n' \
    "$startup" "${times[*]}" "$startup_goal_ms" "$verdict"
  ratio=$(awk -v a="$startup" -v b="$hello" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }')
  printf 'start-up hello-world: %d ms median to its first paint (runs: %s); the client takes %s times as long\n' \
    "$hello" "${hello_times[*]}" "$ratio"
  pages_before=$(conversation_pages)
fi

# Fields 14 and 15 of /proc/PID/stat (utime, stime) in clock ticks; the command name in
# field 2 may hold spaces, so count from the closing parenthesis.
cpu_ms() { sed 's/^.*) //' "/proc/$client_pid/stat" | awk -v hz="$(getconf CLK_TCK)" '{ print int(($12 + $13) * 1000 / hz) }'; }

# Starts the traced client and notes when its window is mapped, as closely as xdotool can
# tell: map_ms (since the epoch) and map_cpu_ms (the client's CPU time then).
VELMOR_TRACE_FIRST_PAINT=1 start_client
for _ in $(seq 3000); do
  window_up && break
  kill -0 "$client_pid" 2>/dev/null || { cat "$work/client.log"; echo "velmor exited" >&2; exit 1; }
done
map_ms=$(date +%s%3N)
map_cpu_ms=$(cpu_ms)
wait_for first_paint_line >/dev/null || { echo "the window never painted" >&2; exit 1; }
read -r first_paint_ms first_paint_cpu_ms < <(first_paint_line | sed -n 's/.* at \([0-9]*\) after \([0-9]*\) ms.*/\1 \2/p')
pages_at_start=$(conversation_pages)
sleep_until() {
  local now
  now=$(date +%s%3N)
  [ "$1" -gt "$now" ] && sleep "$(awk -v ms=$(($1 - now)) 'BEGIN { printf "%.3f", ms / 1000 }')"
  return 0
}
# Each window runs from its moment, however late this script noticed it.
sleep_until $((map_ms + IDLE_SECONDS * 1000))
from_map_ms=$(( $(cpu_ms) - map_cpu_ms ))
sleep_until $((first_paint_ms + IDLE_SECONDS * 1000))
spent_ms=$(( $(cpu_ms) - first_paint_cpu_ms ))
rss_kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$client_pid/status")
polls=$(( $(conversation_pages) - pages_at_start ))
# Measuring a screen that never came up would flatter it.
"mode_${mode}_ready" || { cat "$work/client.log"; echo "the $mode screen was not up $IDLE_SECONDS s after the first paint" >&2; exit 1; }

per10_ms=$(( spent_ms * 10 / IDLE_SECONDS ))
map_per10_ms=$(( from_map_ms * 10 / IDLE_SECONDS ))
goal=$(goal_cpu_ms "$mode")
verdict=MISSED
[ "$map_per10_ms" -le "$goal" ] && verdict=ok
printf 'idle %-9s CPU %5d ms per 10 s from the window mapped (%d ms over %d s; %d ms before it)   goal <= %d ms   %s\n' \
  "$mode" "$map_per10_ms" "$from_map_ms" "$IDLE_SECONDS" "$map_cpu_ms" "$goal" "$verdict"
printf 'idle %-9s CPU %5d ms per 10 s from the first paint (%d ms over %d s, %d polls; %d ms before it)\n' \
  "$mode" "$per10_ms" "$spent_ms" "$IDLE_SECONDS" "$polls" "$first_paint_cpu_ms"
printf 'load average: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
rss_goal=$(goal_rss_mb "$mode")
rss_mb=$(( rss_kb / 1024 ))
rss_verdict=MISSED
[ "$rss_mb" -le "$rss_goal" ] && rss_verdict=ok
printf 'idle %-9s RSS %5d MB   goal <= %d MB   %s\n' "$mode" "$rss_mb" "$rss_goal" "$rss_verdict"
[ "$rss_verdict" = ok ] || verdict=MISSED
[ "$verdict" = ok ]
