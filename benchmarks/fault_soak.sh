#!/usr/bin/env bash
# Fault soak of the real program: starts velmor-devserver with random faults on every endpoint
# (a share of the requests handled and then closed without a reply, a share answered 500
# without being handled; seeded), and the real velmor against it under X in a private D-Bus
# session with a throwaway keyring and the accessibility bus. A driver
# (fault_soak_driver.py) signs in through the sign-in screen and uses the program as a member
# would for MINUTES: marked messages, pictures, retries of what the screen shows as failed, edits,
# conversation switches, support tickets, and incoming calls answered and ended or declined.
# At the end it counts at the server every marked message, edit, ticket and call end:
# duplicates, lost, calls left open, successes shown as failures; and the client's memory.
#
#   benchmarks/fault_soak.sh [MINUTES]          (default 10)
#
# Environment: BUILD (default build), SOAK_DISPLAY (an X display number to start Xvfb on,
# e.g. 62; default: xvfb-run picks one), FAULT_DROP_AFTER and FAULT_500 (default 0.05 each),
# FAULT_SEED (default 1), SOAK_OUT (a directory kept for the logs and the report; default: a
# temporary one, removed).
set -euo pipefail
cd "$(dirname "$0")/.."
MINUTES=${1:-10}
BUILD=${BUILD:-build}
FAULT_DROP_AFTER=${FAULT_DROP_AFTER:-0.05}
FAULT_500=${FAULT_500:-0.05}
FAULT_SEED=${FAULT_SEED:-1}

/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "fault_soak: python3-pyatspi is missing (apt-get install python3-pyatspi at-spi2-core)" >&2; exit 1; }

# Outer layers: a private X server, then a private session bus.
if [ -z "${VELMOR_SOAK_IN_SESSION:-}" ]; then
  [ -x "$BUILD/bin/velmor" ] || bash scripts/build
  cmake --build "$BUILD" --target velmor velmor_app velmor-devserver >/dev/null
  export VELMOR_SOAK_IN_SESSION=1
  if [ -n "${SOAK_DISPLAY:-}" ]; then
    Xvfb ":$SOAK_DISPLAY" -screen 0 1440x900x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null || true' EXIT
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$SOAK_DISPLAY" ] && break; sleep 0.05; done
    DISPLAY=":$SOAK_DISPLAY" dbus-run-session -- bash "$0" "$@"
    exit $?
  fi
  exec xvfb-run -a -s "-screen 0 1440x900x24" dbus-run-session -- bash "$0" "$@"
fi

if [ -n "${SOAK_OUT:-}" ]; then
  work=$SOAK_OUT
  mkdir -p "$work"
  keep=1
else
  work=$(mktemp -d)
  keep=0
fi
home="$work/home"
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache"
export XDG_RUNTIME_DIR="$home/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
echo -n velmor-soak | gnome-keyring-daemon --unlock --components=secrets >/dev/null
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
atspi=$!

server_pid="" client_pid=""
cleanup() {
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  kill "$atspi" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$home"
  [ "$keep" = 1 ] || rm -rf "$work"
}
trap cleanup EXIT

config="$work/deployment.json"
"$BUILD/bin/velmor-devserver" --port 0 --ambient-messages 12 --ambient-calls 75 \
  --fault-rate-drop-after "$FAULT_DROP_AFTER" --fault-rate-500 "$FAULT_500" --fault-seed "$FAULT_SEED" \
  --write-client-config "$config" >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 200); do [ -s "$config" ] && break; sleep 0.05; done
[ -s "$config" ] || { cat "$work/server.log"; echo "velmor-devserver did not start" >&2; exit 1; }

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$BUILD/bin/velmor" --config "$config" >"$work/client.log" 2>&1 &
client_pid=$!

/usr/bin/python3 benchmarks/fault_soak_driver.py --config "$config" --client-pid "$client_pid" \
  --minutes "$MINUTES" --log "$work/driver.log" --report "$work/report.txt"
status=$?
cat "$work/report.txt"
exit $status
