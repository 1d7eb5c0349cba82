#!/usr/bin/env bash
# Installs what is missing, builds the demonstration program (release flavour, the program only:
# no tests, no benchmarks) and runs it.
#
# Usage: bash tools/demo.sh [--screenshot] [--no-build]
#   (no option)    on your display (DISPLAY or WAYLAND_DISPLAY set) the program just runs until you
#                  close it; with no display it runs on a virtual X server as with --screenshot
#   --screenshot   runs the program on a virtual X server (Xvfb + openbox), waits for its first
#                  settled frame, saves build/screenshots/demo.png, closes the program through its
#                  own menu (檔案 → 離開) and checks that it exits with code 0
#   --no-build     skips the dependency check and the build
# Settings read from the environment:
#   DEMO_PROGRAM   the program to run (default build/release/src/Project1)
#   DEMO_TIMEOUT   seconds to wait for each step on the virtual X server (default 60)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

say() { echo "demo: $*"; }
die() { echo "demo: $*" >&2; exit 1; }

screenshot=0
build=1
for arg in "$@"; do
  case "$arg" in
    --screenshot) screenshot=1 ;;
    --no-build) build=0 ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) die "unknown option '$arg' (try --help)" ;;
  esac
done

if ((build)); then
  bash tools/deps.sh
  # The layout previewer comes with the demo (build/release/preview/lvex-preview).
  bash tools/build.sh release Project1 lvex-preview
fi

program=${DEMO_PROGRAM:-build/release/src/Project1}
[[ -x $program ]] || die "$program is not built; run bash tools/demo.sh without --no-build"

if ((!screenshot)) && [[ -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]]; then
  say "running $program on your display; close it with 檔案 → 離開."
  exec "$program"
fi

# ---- On a virtual X server: run, photograph, close through the menu, check the exit code. ----

timeout=${DEMO_TIMEOUT:-60}
title='Form1- \[LVex\]'
out_dir=build/screenshots
shot=$out_dir/demo.png
log=$out_dir/demo.log
mkdir -p "$out_dir"
rm -f "$shot" "$out_dir/demo-failure.png"   # nothing stale from an earlier run
work=$(mktemp -d "${TMPDIR:-/tmp}/demo.XXXXXX")
pid=

cleanup() {
  if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=tools/xsession.sh
source tools/xsession.sh
xsession_start 1280x1024x24

alive() { kill -0 "$pid" 2>/dev/null; }
program_died() {
  local rc=0
  wait "$pid" || rc=$?
  pid=
  echo "demo: the program ended on its own with exit code $rc; its output ($log):" >&2
  tail -n 30 "$log" >&2 || true
  exit 1
}
# Photographs window $1 into file $2.
snap() { import -window "$1" "$2" 2>/dev/null; }
# Gives up: saves the whole screen and names the program's windows, so that an error box shows.
fail_with_screen() {
  local failure=$out_dir/demo-failure.png w
  echo "demo: $1" >&2
  if import -window root "$failure" 2>/dev/null; then
    echo "demo: the whole screen is saved in $failure" >&2
  fi
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true); do
    echo "demo: the program shows a window titled '$(xdotool getwindowname "$w" 2>/dev/null || true)'" >&2
  done
  exit 1
}

say "starting $program on DISPLAY=$DISPLAY (its output goes to $log)"
QT_QPA_PLATFORM=xcb "$program" >"$log" 2>&1 &
pid=$!

# 1. Wait for the form's window to be mapped.
deadline=$((SECONDS + timeout))
wid=
while :; do
  alive || program_died
  wid=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1 || true)
  [[ -z $wid ]] || break
  ((SECONDS < deadline)) || fail_with_screen "no window titled 'Form1- [LVex]' appeared within ${timeout}s"
  sleep 0.2
done
say "the form's window is up (X window $wid)"

# 2. Wait for the first settled frame: more than one colour, and pixels seen before in one of the
#    last two photographs (two, so that a blinking caret still counts as settled).
deadline=$((SECONDS + timeout))
previous=
before_previous=
settled=0
while :; do
  alive || program_died
  if snap "$wid" "$work/frame.png"; then
    colours=$(identify -format '%k' "$work/frame.png" 2>/dev/null || echo 0)
    signature=$(identify -format '%#' "$work/frame.png" 2>/dev/null || true)
    if ((colours > 1)) && [[ -n $signature ]] &&
       [[ $signature == "$previous" || $signature == "$before_previous" ]]; then
      settled=1
      break
    fi
    before_previous=$previous
    previous=$signature
  fi
  ((SECONDS < deadline)) || break
  sleep 0.5
done
[[ -f $work/frame.png ]] || die "could not photograph the window"
cp "$work/frame.png" "$shot"
if ((settled)); then
  say "saved the first settled frame to $shot"
else
  say "warning: the window did not settle within ${timeout}s; saved its last frame to $shot"
fi

# 3. Close the program through its own menu: 檔案, then its first item 離開.
# Windows of the program that are mapped now; the menu's popup will be the new one.
visible_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort || true; }

open_file_menu() {
  local before popup="" attempt_deadline
  before=$(visible_windows)
  timeout 5 xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
  # The menu bar sits at the top of the client area; its first title starts at its left edge.
  xdotool mousemove --window "$wid" 20 10 click 1
  attempt_deadline=$((SECONDS + 5))
  while ((SECONDS < attempt_deadline)); do
    alive || return 1
    popup=$(comm -13 <(echo "$before") <(visible_windows) | head -n 1)
    if [[ -n $popup ]]; then
      echo "$popup"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

close_through_menu() {
  local popup x y
  for attempt in 1 2 3; do
    alive || return 0
    if popup=$(open_file_menu); then
      eval "$(xdotool getwindowgeometry --shell "$popup")"   # sets X, Y, WIDTH, HEIGHT
      # The popup's first item starts at its top; 12 px down and 30 px in is inside it.
      x=$((X + 30)); y=$((Y + 12))
      say "menu 檔案 is open (popup $popup at $X,$Y); clicking its first item at $x,$y"
      xdotool mousemove "$x" "$y" click 1
    else
      say "menu 檔案 did not open (attempt $attempt); trying again"
      xdotool key Escape 2>/dev/null || true
      continue
    fi
    xsession_wait_for 10 eval '! alive' && return 0
    say "the program is still running after 離開 (attempt $attempt)"
  done
  ! alive
}

via_menu=1
if ! close_through_menu; then
  via_menu=0
  echo "demo: could not close the program through 檔案 → 離開; asking the window manager to close it" >&2
  timeout 5 xdotool windowactivate --sync "$wid" key alt+F4 >/dev/null 2>&1 || true
  xsession_wait_for 10 eval '! alive' || kill "$pid" 2>/dev/null || true
fi

rc=0
wait "$pid" || rc=$?
pid=
if ((rc != 0)); then
  echo "demo: the program exited with code $rc; its output ($log):" >&2
  tail -n 30 "$log" >&2 || true
  exit 1
fi
((via_menu)) || die "the program exited with code 0, but only after the window manager closed it"
say "the program closed through 檔案 → 離開 and exited with code 0"
say "screenshot: $PWD/$shot"
