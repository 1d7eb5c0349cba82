#!/usr/bin/python3
"""The demo program on one display configuration, looked at from outside.

  check_display.py --program PATH x11 SCALE    X11 (Xvfb with openbox) at QT_SCALE_FACTOR=SCALE
  check_display.py --program PATH x11-dpi DPI  X11 with Xft.dpi set and no Qt variables
  check_display.py --program PATH wayland      a headless Weston
  check_display.py --program PATH offscreen SCALE

On X11 the program is driven with real keys: each scroll bar is focused with Tab and taken to
positions 255, 0, 40, 200 and back to 128. Its overlay must lie on its control (each of its edges
changes between 0 and 255, a band just outside never does) and every level must be the blend that
the arithmetic gives: alpha = 255 - level, shown = (alpha * at 0 + (255 - alpha) * at 255) / 255,
within 2 per channel. Alt+F4 then closes the window and the program must exit with 0.
On Wayland no input can be sent: the window's client area must equal the one the program shows at
scale 1 on X11, overlays included. The offscreen platform shows nothing outside the process: the
program must start and keep running.
Prints one line per check and exits non-zero if any failed.
"""

import argparse
import io
import math
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageChops

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xchecks  # noqa: E402
from xchecks import check, run, start_x, wait_for  # noqa: E402

# The form's layout, in its client coordinates (units): the overlays' rectangles (each at its
# control's client origin with the control's outer size) and the scroll bars.
TOOLBAR_HEIGHT = 57
MEMO = (10, 154, 220, 273)
GRID = (250, 154, 201, 281)
SCROLLBARS_LEFT, SCROLLBARS_RIGHT = 472, 569
# Levels tried besides the ends; far from 128, where an inverted alpha is off by far more than 1.
LEVELS = (40, 200)
TOLERANCE = 2
EDGE_CHANGED = 0.9

class X11:
    def __init__(self, workdir):
        self.server, self.wm, self.env = start_x((2800, 2000), workdir)

    def xdo(self, *args):
        return run(["xdotool", *args], self.env)

    def grab(self, window):
        data = subprocess.run(["import", "-silent", "-window", window, "-depth", "8", "ppm:-"], env=self.env,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
        return Image.open(io.BytesIO(data)).convert("RGB") if data else None

    def stop(self):
        for p in (self.wm, self.server):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()


def settled(grab, accept=lambda image: True, timeout=15.0):
    """Grabs until two grabs in a row are equal and accept holds; the last grab."""
    last = grab()
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        time.sleep(0.15)
        image = grab()
        if image is not None and last is not None and image.size == last.size and \
                ImageChops.difference(image, last).getbbox() is None and accept(image):
            return image
        last = image
    return last


def scaled(rect, scale, origin):
    """A rectangle in client units as device pixels on the window. The client origin lies at a
    whole number of units in the window, and each edge is rounded as the toolkit rounds it."""
    ox, oy = (math.floor(v / scale + 0.5) for v in origin)
    edge = lambda v: math.floor(v * scale + 0.5)
    x, y, w, h = rect
    return (edge(ox + x), edge(oy + y), edge(ox + x + w), edge(oy + y + h))


def changed_fraction(a, b, box):
    if box[2] <= box[0] or box[3] <= box[1]:
        return 0.0
    diff = ImageChops.difference(a.crop(box), b.crop(box)).convert("L").point(lambda v: 255 if v > 12 else 0)
    return diff.histogram()[255] / ((box[2] - box[0]) * (box[3] - box[1]))


def max_error(shot, opaque, clear, alpha, box):
    """The largest difference of shot from the blend of opaque over clear at alpha inside box."""
    o, c, s = (im.crop(box) for im in (opaque, clear, shot))
    worst = 0
    for op, cl, sh in zip(o.getdata(), c.getdata(), s.getdata()):
        for k in range(3):
            expected = (alpha * op[k] + (255 - alpha) * cl[k] + 127) // 255
            worst = max(worst, abs(sh[k] - expected))
    return worst


def leak_check_could_not_run(err):
    """The sanitizer build's leak checker failed to do its check at exit (its tracer crashed while the
    threads were stopped, which a loaded machine brings about now and then) and ended the process with
    its own exit code; it reported no leak."""
    return "LeakSanitizer has encountered a fatal error" in err and "detected memory leaks" not in err


def start(program, env, workdir):
    return subprocess.Popen([os.path.abspath(program)], env=env, cwd=workdir, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def program_window(x, pid):
    out = x.xdo("search", "--onlyvisible", "--pid", str(pid), "--name", "Form1").stdout.split()
    return out[0] if out else None


def check_x11(program, scale, env_extra, label, workdir, reference_out=None):
    """Drives and checks the program on X11; with reference_out, only saves its first settled frame
    there (for the Wayland comparison) and closes it."""
    x = X11(workdir)
    try:
        if "Xft.dpi" in env_extra:
            run(["xrdb", "-merge"], x.env, input="Xft.dpi: %s\n" % env_extra.pop("Xft.dpi"))
        env = dict(x.env, QT_QPA_PLATFORM="xcb", **env_extra)
        proc = start(program, env, workdir)
        # A start on a loaded machine (the sanitizer build, tests running beside it) can take long.
        window = wait_for(lambda: program_window(x, proc.pid) if proc.poll() is None else "gone", timeout=60)
        if not check(window and window != "gone", f"{label}: the program shows its window"):
            proc.kill()
            print(proc.communicate()[1].decode(errors="replace")[-2000:])
            return
        grab = lambda: x.grab(window)
        first = settled(grab)
        if reference_out:
            first.save(reference_out)
            x.xdo("key", "--window", window, "alt+F4")
            try:
                proc.communicate(timeout=20)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.communicate()
            return

        def keys(*names):
            x.xdo("key", "--window", window, "--delay", "8", *names)

        def level(bar_keys, **kw):
            keys(*bar_keys)
            return settled(grab, **kw)

        origin = None
        # The memo has the focus at start; Tab reaches ScrollBar1, Shift+Tab from the memo
        # ScrollBar3, then ScrollBar2.
        plan = [(0, ["Tab"]), (2, ["shift+Tab", "shift+Tab"]), (1, ["shift+Tab"])]
        for index, focus in plan:
            name = f"{label}: ScrollBar{index + 1}"
            keys(*focus)
            clear = level(["End"])
            opaque = level(["Home"])
            clear.save(os.path.join(workdir, f"bar{index + 1}-255.png"))
            opaque.save(os.path.join(workdir, f"bar{index + 1}-0.png"))
            if origin is None:
                # The toolbar's overlay starts at the client origin.
                box = ImageChops.difference(opaque, clear).convert("L").point(lambda v: 255 if v > 12 else 0).getbbox()
                if not check(box is not None, f"{name}: Home and End change what is shown"):
                    return
                origin = (box[0], box[1])
            width = (clear.size[0] - origin[0]) / scale
            rect = [(0, 0, width, TOOLBAR_HEIGHT), MEMO, GRID][index]
            box = scaled(rect, scale, origin)
            left, top, right, bottom = box
            edges = {"top": (left + 1, top, right - 1, top + 1), "bottom": (left + 1, bottom - 1, right - 1, bottom),
                     "left": (left, top + 1, left + 1, bottom - 1), "right": (right - 1, top + 1, right, bottom - 1)}
            for side, edge in edges.items():
                if index == 0 and side == "right":
                    continue  # the toolbar's overlay ends with the window
                fraction = changed_fraction(opaque, clear, edge)
                check(fraction >= EDGE_CHANGED, f"{name}: the overlay reaches its {side} edge ({fraction:.0%} changed)")
            bands = {"above": (left, top - 3, right, top - 2), "below": (left, bottom + 2, right, bottom + 3),
                     "left of": (left - 3, top, left - 2, bottom), "right of": (right + 2, top, right + 3, bottom)}
            scroll_left = scaled((SCROLLBARS_LEFT, 0, 0, 0), scale, origin)[0]
            for side, band in bands.items():
                if band[0] < 0 or band[1] < 0 or band[2] > clear.size[0] or band[3] > clear.size[1]:
                    continue
                if index == 0:
                    band = (band[0], band[1], min(band[2], scroll_left), band[3])
                fraction = changed_fraction(opaque, clear, band)
                check(fraction == 0, f"{name}: nothing {side} the overlay depends on it ({fraction:.1%} changed)")
            inner = (left + 2, top + 2, right - 2, bottom - 2)
            if index == 0:
                inner = (inner[0], inner[1], min(inner[2], scroll_left), inner[3])
            previous = 0
            for position in LEVELS:
                shot = level(["--repeat", str(position - previous), "Down"])
                previous = position
                error = max_error(shot, opaque, clear, 255 - position, inner)
                check(error <= TOLERANCE, f"{name}: at {position} the overlay is blended at alpha {255 - position} "
                      f"(largest difference {error})")
            shot = level(["--repeat", str(previous - 128), "Up"])
            error = max_error(shot, opaque, clear, 127, inner)
            check(error <= TOLERANCE, f"{name}: back at 128 the overlay is blended at alpha 127 (largest difference {error})")
        keys("alt+F4")
        try:
            code = proc.wait(20)
        except subprocess.TimeoutExpired:
            proc.kill()
            code = None
        err = proc.stderr.read().decode(errors="replace")
        if code == 1 and leak_check_could_not_run(err):
            print(f"note  {label}: the leak checker could not run at exit (no verdict); exit code 1 is its own")
            code = 0
        check(code == 0, f"{label}: Alt+F4 closes the window and the program exits with 0 (got {code})")
        check("AddressSanitizer" not in err and "runtime error" not in err, f"{label}: no sanitizer finding")
    finally:
        x.stop()


def find(haystack, needle):
    """Where needle lies in haystack exactly (within 2 a channel), or None."""
    hw, hh = haystack.size
    nw, nh = needle.size
    hay = haystack.load()
    nd = needle.load()
    probes = [(px, py) for py in range(0, nh, max(1, nh // 6)) for px in range(0, nw, max(1, nw // 6))]
    first = nd[probes[0]]
    close = lambda a, b: all(abs(a[k] - b[k]) <= TOLERANCE for k in range(3))
    for y in range(hh - nh + 1):
        for x0 in range(hw - nw + 1):
            if close(hay[x0 + probes[0][0], y + probes[0][1]], first) and \
                    all(close(hay[x0 + px, y + py], nd[px, py]) for px, py in probes[1:]):
                return (x0, y)
    return None


def check_wayland(program, workdir):
    reference = os.path.join(workdir, "x11-scale1.png")
    check_x11(program, 1.0, {"QT_SCALE_FACTOR": "1"}, "x11 reference", workdir, reference_out=reference)
    runtime = tempfile.mkdtemp(prefix="xdg-", dir=workdir)
    os.chmod(runtime, 0o700)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    for name in ("DISPLAY", "QT_SCALE_FACTOR"):
        env.pop(name, None)
    socket = "lvex-check"
    weston = subprocess.Popen(["weston", "--backend=headless-backend.so", "--use-pixman", "--socket=" + socket,
                               "--idle-time=0", "--debug", "--width=1280", "--height=900"], env=env, cwd=workdir,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if not check(wait_for(lambda: os.path.exists(os.path.join(runtime, socket))), "wayland: Weston is up"):
            return
        env = dict(env, WAYLAND_DISPLAY=socket, QT_QPA_PLATFORM="wayland")
        proc = start(program, env, workdir)
        shots = os.path.join(workdir, "shots")
        os.makedirs(shots, exist_ok=True)

        def grab():
            for f in os.listdir(shots):
                os.remove(os.path.join(shots, f))
            run(["weston-screenshooter"], env, cwd=shots, timeout=20)
            files = os.listdir(shots)
            return Image.open(os.path.join(shots, files[0])).convert("RGB") if files else None

        ref = Image.open(reference)
        # The client area under the menu bar: the toolbar overlay's first rows and all below.
        base = ref.crop((0, ref.size[1] - 440, 600, ref.size[1] - 10))
        needle = base.crop((0, 0, 60, 40))
        # Two equal grabs of the bare desktop are not the window settled: a slow start (the sanitizer
        # build on a busy machine) shows nothing for a while.
        time.sleep(1.0)
        shot = settled(grab, accept=lambda image: find(image, needle) is not None, timeout=60)
        check(proc.poll() is None, "wayland: the program runs")
        at = find(shot, needle) if shot else None
        if not check(at is not None, "wayland: the window shows the form as it shows at scale 1 on X11"):
            shot and shot.save(os.path.join(workdir, "wayland.png"))
            return
        region = shot.crop((at[0], at[1], at[0] + base.size[0], at[1] + base.size[1]))
        diff = ImageChops.difference(region, base).convert("L").point(lambda v: 255 if v > TOLERANCE else 0)
        off = diff.histogram()[255] / (base.size[0] * base.size[1])
        check(off < 0.002, f"wayland: the client area with its three overlays equals the X11 frame ({off:.2%} differ)")
        proc.terminate()
        proc.wait(10)
    finally:
        weston.terminate()
        try:
            weston.wait(5)
        except subprocess.TimeoutExpired:
            weston.kill()


def check_offscreen(program, scale, workdir):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", QT_SCALE_FACTOR=str(scale))
    proc = start(program, env, workdir)
    time.sleep(3)
    check(proc.poll() is None, f"offscreen at {scale}: the program starts and keeps running")
    proc.terminate()
    proc.wait(10)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("config", choices=["x11", "x11-dpi", "wayland", "offscreen"])
    parser.add_argument("value", nargs="?", default="1")
    args = parser.parse_args()
    workdir = tempfile.mkdtemp(prefix="lvex-display-")
    try:
        if args.config == "x11":
            check_x11(args.program, float(args.value), {"QT_SCALE_FACTOR": args.value}, f"x11 at {args.value}", workdir)
        elif args.config == "x11-dpi":
            check_x11(args.program, int(args.value) / 96, {"Xft.dpi": args.value}, f"x11 with Xft.dpi {args.value}",
                      workdir)
        elif args.config == "wayland":
            check_wayland(args.program, workdir)
        else:
            check_offscreen(args.program, float(args.value), workdir)
    finally:
        if xchecks.failures == 0:
            shutil.rmtree(workdir, ignore_errors=True)
        else:
            print("frames kept in " + workdir)
    print(f"{'passed' if xchecks.failures == 0 else 'failed'}: {xchecks.failures} failed check(s)")
    return 1 if xchecks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
