"""What the checks that look at a program from outside share: their verdict lines, the tools they
run for their output, waiting for a condition, and a virtual X server (Xvfb on a display it picks
itself) with openbox as its window manager."""

import os
import subprocess
import time

# How many checks have failed so far in this process.
failures = 0


def check(ok, what):
    """Prints one verdict line; counts a failure."""
    global failures
    print(("ok    " if ok else "FAIL  ") + what, flush=True)
    if not ok:
        failures += 1
    return ok


def run(args, env=None, **kw):
    return subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kw)


def wait_for(condition, timeout=20.0, step=0.1):
    """The condition's first true value, polled until the timeout; its last value otherwise."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(step)
    return condition()


def start_x(screen, workdir):
    """Starts Xvfb with a screen of the given size and openbox on it, and waits until openbox owns
    the window manager selection. Returns the server, the window manager and an environment that
    names the display, with no other window system or scale setting."""
    r, w = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % screen, "-nolisten",
                               "tcp", "-noreset"], pass_fds=(w,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not report a display")
        number += chunk
    os.close(r)
    env = dict(os.environ, DISPLAY=":" + number.decode().strip())
    for name in ("WAYLAND_DISPLAY", "QT_SCALE_FACTOR", "QT_QPA_PLATFORM", "QT_ENABLE_HIGHDPI_SCALING"):
        env.pop(name, None)
    wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, cwd=workdir)
    wait_for(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in run(["xprop", "-root"], env).stdout)
    return server, wm, env
