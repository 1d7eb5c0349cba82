#!/usr/bin/env python3
"""A form's frame, caption buttons, style and place as a real window manager gives them.

  check_form_frames.py --program PATH

Starts Xvfb (on a display it picks itself) with openbox, runs PATH (tests/wm/FormFrames.cpp), which
shows one form per case named by its caption and prints each form's bounds, and reads back from the
X server what openbox made of each window: the frame's place and size, the window's type, its
allowed actions, its state and its opacity. Exits 0 if every check holds.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xchecks  # noqa: E402
from xchecks import check, run, wait_for  # noqa: E402

SCREEN = (1280, 1024)


def start_x(workdir):
    server, wm, env = xchecks.start_x(SCREEN, workdir)
    return server, wm, dict(env, QT_QPA_PLATFORM="xcb")


def window_of(name, pid, env):
    # --name is a switch: the pattern is the last argument. The server is ours alone.
    out = run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", "^%s$" % name],
              env).stdout.split()
    return out[0] if out else None


def prop(window, name, env):
    out = run(["xprop", "-id", window, name], env).stdout
    return out.split("=", 1)[1].strip() if "=" in out else ""


def client_rect(window, env):
    out = run(["xwininfo", "-id", window], env).stdout
    value = lambda key: int(re.search(key + r":\s+(-?\d+)", out).group(1))
    return value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height")


MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 0x08, 0x10, 0x20
MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 0x20, 0x40


def motif_hints(window, env):
    """(functions, decorations) of the window's _MOTIF_WM_HINTS."""
    values = [int(v, 16) for v in prop(window, "_MOTIF_WM_HINTS", env).split(",")]
    return values[1], values[2]


def frame_rect(window, env):
    """The frame's place and size: the window's area with openbox's _NET_FRAME_EXTENTS around it."""
    x, y, w, h = client_rect(window, env)
    text = prop(window, "_NET_FRAME_EXTENTS", env)
    extents = [int(v) for v in text.split(",")] if text else [0, 0, 0, 0]
    left, right, top, bottom = extents
    return x - left, y - top, w + left + right, h + top + bottom, extents


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as workdir:
        server, wm, env = start_x(workdir)
        program = None
        try:
            env["XDG_RUNTIME_DIR"] = workdir
            program = subprocess.Popen([os.path.abspath(args.program)], env=env, stdin=subprocess.PIPE,
                                       stdout=subprocess.PIPE, text=True)
            bounds = {}
            for _ in range(10):
                line = program.stdout.readline()
                if not line:
                    break
                name, *numbers = line.split()
                bounds[name] = [int(n) for n in numbers]
            if not check(len(bounds) == 10, "the program showed its ten forms (%d)" % len(bounds)):
                return 1
            windows = {name: window_of(name, program.pid, env) for name in bounds}
            if not check(all(windows.values()), "each form has its window: %s" % windows):
                return 1

            # The frame of a screen-centred form is in the middle of the screen, and the form's
            # Left/Top/Width/Height are that frame.
            x, y, w, h, extents = frame_rect(windows["centred"], env)
            check(extents[2] > 0, "openbox framed the centred form (extents %s)" % extents)
            check(abs(x - (SCREEN[0] - w) // 2) <= 1 and abs(y - (SCREEN[1] - h) // 2) <= 1,
                  "poScreenCenter: frame at %d,%d size %dx%d is centred on the %dx%d screen" % (x, y, w, h, *SCREEN))
            check(bounds["centred"] == [x, y, w, h],
                  "poScreenCenter: the form's bounds %s are its frame" % bounds["centred"])
            x, y, w, h, _ = frame_rect(windows["designed"], env)
            check(bounds["designed"] == [x, y, w, h],
                  "poDesigned: the form's bounds %s are its frame %s" % (bounds["designed"], [x, y, w, h]))

            # Frames and buttons, as openbox reads them from the window's hints.
            actions = {name: prop(window, "_NET_WM_ALLOWED_ACTIONS", env) for name, window in windows.items()}
            kinds = {name: prop(window, "_NET_WM_WINDOW_TYPE", env) for name, window in windows.items()}
            states = {name: prop(window, "_NET_WM_STATE", env) for name, window in windows.items()}
            sizeable = "_NET_WM_ACTION_RESIZE"
            maximise = "_NET_WM_ACTION_MAXIMIZE_HORZ"
            minimise = "_NET_WM_ACTION_MINIMIZE"
            check(sizeable in actions["designed"] and maximise in actions["designed"] and
                  minimise in actions["designed"], "bsSizeable: resize, maximise and minimise: " + actions["designed"])
            check("_NET_WM_WINDOW_TYPE_DIALOG" in kinds["dialog"], "bsDialog is a dialog: " + kinds["dialog"])
            # What the window asks of any window manager (_MOTIF_WM_HINTS): the functions and the
            # caption's buttons. openbox draws the buttons as asked, and lists its allowed actions
            # from the size hints and the window type.
            motif = {name: motif_hints(window, env) for name, window in windows.items()}
            check(sizeable not in actions["dialog"] and maximise not in actions["dialog"],
                  "bsDialog: no resizing, no maximising: " + actions["dialog"])
            functions, decorations = motif["dialog"]
            check(not functions & (MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE) and functions & MWM_FUNC_CLOSE and
                  not decorations & (MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE),
                  "bsDialog: only the close button (functions %#x, decorations %#x)" % motif["dialog"])
            check(sizeable not in actions["single"] and minimise in actions["single"],
                  "bsSingle: fixed size, minimisable: " + actions["single"])
            x, y, w, h, extents = frame_rect(windows["frameless"], env)
            check(extents == [0, 0, 0, 0] and bounds["frameless"][2:] == [w, h],
                  "bsNone: no frame (extents %s), the form is the window %dx%d" % (extents, w, h))
            check("_NET_WM_WINDOW_TYPE_UTILITY" in kinds["tool"], "bsToolWindow is a utility window: " + kinds["tool"])
            check(sizeable not in actions["tool"], "bsToolWindow: fixed size: " + actions["tool"])
            functions, decorations = motif["nomaximise"]
            check(sizeable in actions["nomaximise"] and functions & MWM_FUNC_MINIMIZE and
                  not functions & MWM_FUNC_MAXIMIZE and decorations & MWM_DECOR_MINIMIZE and
                  not decorations & MWM_DECOR_MAXIMIZE,
                  "BorderIcons without biMaximize: minimise, no maximise (functions %#x, decorations %#x)" %
                  motif["nomaximise"])
            functions, decorations = motif["designed"]
            check(functions & MWM_FUNC_MAXIMIZE and decorations & MWM_DECOR_MAXIMIZE,
                  "default BorderIcons: maximise (functions %#x, decorations %#x)" % motif["designed"])
            check("_NET_WM_STATE_ABOVE" in states["ontop"], "fsStayOnTop: " + states["ontop"])
            check("_NET_WM_STATE_ABOVE" not in states["designed"], "fsNormal stays in line: " + states["designed"])
            check("_NET_WM_STATE_MAXIMIZED_VERT" in states["maximised"] and
                  "_NET_WM_STATE_MAXIMIZED_HORZ" in states["maximised"], "wsMaximized: " + states["maximised"])
            opacity = prop(windows["translucent"], "_NET_WM_WINDOW_OPACITY", env)
            expected = round(128 / 255 * 0xFFFFFFFF)
            check(opacity.isdigit() and abs(int(opacity) - expected) <= 0xFFFFFFFF // 255 // 2,
                  "AlphaBlendValue 128: window opacity %s of %d" % (opacity, 0xFFFFFFFF))
            check(prop(windows["designed"], "_NET_WM_WINDOW_OPACITY", env) == "",
                  "an opaque form sets no opacity")
        finally:
            if program:
                program.stdin.close()
                try:
                    check(program.wait(20) == 0, "the program ended cleanly when told to")
                except subprocess.TimeoutExpired:
                    program.kill()
                    check(False, "the program ended when told to")
            for p in (wm, server):
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
    print("total: %d failed" % xchecks.failures)
    return 1 if xchecks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
