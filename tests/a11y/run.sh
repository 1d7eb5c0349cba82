#!/usr/bin/env bash
# A program as a screen reader meets it: the program on a virtual X server (Xvfb with openbox)
# with the accessibility bus, its tree read over AT-SPI by a check script of this folder.
# Usage: bash tests/a11y/run.sh PROGRAM                      the demo, checked by tree_check.py
#        bash tests/a11y/run.sh --check SCRIPT.py ARGS...    another check of this folder, given ARGS
# Needs dbus (dbus-run-session), at-spi2-core, python3-pyatspi (see tools/deps.sh). Starts its own
# session bus: continuous integration runs as root with no display and no session.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [[ -z ${LVEX_A11Y_SESSION:-} ]]; then
  for tool in dbus-run-session /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null 2>&1 || { echo "a11y: $tool is missing; run: bash tools/deps.sh" >&2; exit 1; }
  done
  # Nothing of the caller's session may answer: this run's bus starts this run's
  # accessibility bus, and both go when it ends.
  unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
  exec env LVEX_A11Y_SESSION=1 dbus-run-session -- bash "$0" "$@"
fi

# shellcheck source=../../tools/xsession.sh
source "$here/../../tools/xsession.sh"
xsession_start
export XDG_RUNTIME_DIR=$XSESSION_DIR
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset QT_QPA_PLATFORM
check=tree_check.py
if [[ ${1:-} == --check ]]; then
  check=$2
  shift 2
fi
# Debian's interpreter, which has the pyatspi bindings, whatever python3 comes first on the PATH.
/usr/bin/python3 "$here/$check" "$@"
