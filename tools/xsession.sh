# A virtual X session for the demo and the end-to-end runs: Xvfb on a free display with openbox.
# Source it from bash, then:
#   xsession_start [WIDTHxHEIGHTxDEPTH]   starts both, exports DISPLAY, waits for the window manager;
#                                         stops them again when the script exits
#   xsession_stop                         stops both now (safe to call twice)
# Settings read from the environment:
#   XSESSION_TIMEOUT   seconds to wait for the server and for the window manager (default 30)
#   XSESSION_LOG       file that collects the output of Xvfb and openbox (default: a temp file)

XSESSION_XVFB_PID=
XSESSION_WM_PID=
XSESSION_DIR=

_xsession_say() { echo "xsession: $*" >&2; }

# Waits until "$@" succeeds, polling every 0.1 s, for at most $1 seconds.
# Usage: xsession_wait_for SECONDS command [args...]
xsession_wait_for() {
  local seconds=$1; shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

_xsession_alive() { kill -0 "$1" 2>/dev/null; }
_xsession_gone() { ! kill -0 "$1" 2>/dev/null; }
_xsession_wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

_xsession_fail() {
  _xsession_say "$1; the log of Xvfb and openbox says:"
  tail -n 20 "$2" >&2 || true
  xsession_stop
  return 1
}

xsession_start() {
  local screen=${1:-1280x1024x24}
  local timeout=${XSESSION_TIMEOUT:-30}
  local tool deadline
  for tool in Xvfb openbox xprop; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      _xsession_say "$tool is not installed; run: bash tools/deps.sh"
      return 1
    fi
  done

  XSESSION_DIR=$(mktemp -d "${TMPDIR:-/tmp}/xsession.XXXXXX")
  local log=${XSESSION_LOG:-$XSESSION_DIR/log}
  _xsession_install_trap

  # -displayfd makes the server pick a free display and write its number once it accepts clients.
  Xvfb -displayfd 7 -screen 0 "$screen" -nolisten tcp -noreset \
    7>"$XSESSION_DIR/display" >>"$log" 2>&1 &
  XSESSION_XVFB_PID=$!
  deadline=$((SECONDS + timeout))
  until [[ -s $XSESSION_DIR/display ]]; do
    _xsession_alive "$XSESSION_XVFB_PID" || { _xsession_fail "Xvfb exited before it was ready" "$log"; return 1; }
    ((SECONDS < deadline)) || { _xsession_fail "Xvfb reported no display within ${timeout}s" "$log"; return 1; }
    sleep 0.1
  done
  export DISPLAY=":$(tr -dc '0-9' <"$XSESSION_DIR/display")"
  # Clients started from here must use this server, not a Wayland session the caller may have.
  unset WAYLAND_DISPLAY

  openbox --sm-disable >>"$log" 2>&1 &
  XSESSION_WM_PID=$!
  deadline=$((SECONDS + timeout))
  until _xsession_wm_up; do
    _xsession_alive "$XSESSION_WM_PID" || { _xsession_fail "openbox exited before it was ready" "$log"; return 1; }
    ((SECONDS < deadline)) || { _xsession_fail "openbox was not up on $DISPLAY within ${timeout}s" "$log"; return 1; }
    sleep 0.1
  done
  _xsession_say "Xvfb and openbox are up on DISPLAY=$DISPLAY ($screen)"
}

xsession_stop() {
  local pid
  for pid in "$XSESSION_WM_PID" "$XSESSION_XVFB_PID"; do
    [[ -n $pid ]] || continue
    kill "$pid" 2>/dev/null || true
    # Give it a moment to go, then insist.
    xsession_wait_for 5 _xsession_gone "$pid" || kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  XSESSION_WM_PID=
  XSESSION_XVFB_PID=
  if [[ -n $XSESSION_DIR ]]; then
    rm -rf "$XSESSION_DIR"
    XSESSION_DIR=
  fi
  return 0
}

# Runs xsession_stop after whatever EXIT trap the caller already has, and turns INT and
# TERM into an exit so that the EXIT trap runs.
_xsession_install_trap() {
  local previous
  previous=$(trap -p EXIT)
  if [[ $previous != *xsession_stop* ]]; then
    if [[ -n $previous ]]; then
      eval "set -- $previous"   # trap -- 'command' EXIT
      # shellcheck disable=SC2064
      trap "{ $3; }; xsession_stop" EXIT
    else
      trap xsession_stop EXIT
    fi
  fi
  [[ -n $(trap -p INT) ]] || trap 'exit 130' INT
  [[ -n $(trap -p TERM) ]] || trap 'exit 143' TERM
}

# Run directly, the helper checks itself: starts the session, photographs the root window into the
# file given (default build/screenshots/xsession.png) and stops again.
if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  set -euo pipefail
  out=${1:-build/screenshots/xsession.png}
  mkdir -p "$(dirname "$out")"
  xsession_start
  import -window root "$out"
  echo "xsession: root window of $DISPLAY saved to $out ($(identify -format '%wx%h' "$out"))"
fi
