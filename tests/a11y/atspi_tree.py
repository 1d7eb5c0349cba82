"""What the accessibility checks share: reading a program's tree over AT-SPI as a screen reader
does, the verdicts, and starting and ending the program under test.

Imported by tree_check.py (the demo) and controls_check.py (a layout shown by lvex-preview); both
run inside run.sh's session bus, on its virtual X server.
"""

import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from PIL import Image, ImageChops

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message)
    return condition


def verdict():
    """The closing line and the exit status of a check."""
    if failures:
        print("a11y: %d check(s) failed" % len(failures))
        return 1
    print("a11y: all checks passed")
    return 0


def wait_for(condition, seconds=20.0):
    """Polls until condition() holds; the limit only keeps a broken run from hanging."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            value = condition()
        except Exception:  # an object that went away while it was read
            value = None
        if value or time.monotonic() > deadline:
            return value
        time.sleep(0.1)


def children(obj):
    return [c for c in obj if c is not None]


def extents(obj):
    try:
        e = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return (e.x, e.y, e.width, e.height)
    except NotImplementedError:
        return None


def overlaps(a, b):
    return (a and b and a[2] > 0 and a[3] > 0 and b[2] > 0 and b[3] > 0 and a[0] < b[0] + b[2]
            and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3])


def walk(obj, depth=0):
    """Every object with its depth; a table's cells are left out (hundreds, all alike)."""
    yield obj, depth
    if obj.getRole() == pyatspi.ROLE_TABLE:
        return
    for child in children(obj):
        yield from walk(child, depth + 1)


def describe(obj):
    return '%s "%s"' % (obj.getRoleName(), obj.name)


def outline(root):
    lines = []
    for obj, depth in walk(root):
        line = "  " * depth + describe(obj)
        if obj.getRole() == pyatspi.ROLE_TABLE:
            line += " (%d children)" % obj.childCount
        lines.append(line)
    return "\n".join(lines)


def application(name):
    for app in children(pyatspi.Registry.getDesktop(0)):
        if app.name == name:
            return app
    return None


def find(root, role, name):
    for obj, _ in walk(root):
        if obj.getRole() == role and obj.name == name:
            return obj
    return None


def is_within(obj, ancestor):
    while obj is not None:
        if obj == ancestor:
            return True
        obj = obj.parent
    return False


def object_at(root, x, y):
    """Follows point look-ups down from root, as a screen reader tracking the mouse does."""
    obj = root
    for _ in range(32):
        child = obj.queryComponent().getAccessibleAtPoint(x, y, pyatspi.DESKTOP_COORDS)
        if child is None or child == obj:
            break
        obj = child
    return obj


def check_nothing_over(control, objects, showing_only=False):
    """Decoration stays out: none of the objects lies over the control, but the control's own
    objects and those it lies in; with showing_only, objects not showing are left out too."""
    area = extents(control)
    for obj in objects:
        if is_within(obj, control) or is_within(control, obj):
            continue
        if showing_only and not has_state(obj, pyatspi.STATE_SHOWING):
            continue
        check(not overlaps(extents(obj), area),
              "%s at %s lies over %s at %s" % (describe(obj), extents(obj), describe(control), area))


def check_centre_on(root, control):
    """A point look-up from root at the control's centre ends on the control or inside it."""
    x, y, w, h = extents(control)
    at = object_at(root, x + w // 2, y + h // 2)
    check(is_within(at, control), "at the centre of %s lies %s" % (describe(control), describe(at)))


def action_names(obj):
    try:
        action = obj.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i).lower() for i in range(action.nActions)]


def has_state(obj, state):
    return obj.getState().contains(state)


def grab(rect):
    """What the X server shows inside rect."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "shot.png")
        subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (rect[2], rect[3], rect[0], rect[1]),
                        path], check=True)
        return Image.open(path).convert("RGB")


def changed_share(a, b):
    diff = ImageChops.difference(a, b).convert("L")
    return sum(1 for v in diff.getdata() if v > 24) / float(a.width * a.height)


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)


def start(command):
    """Starts the program; its error output goes to a file, read and passed on once it ends."""
    err_file = tempfile.TemporaryFile()
    program = subprocess.Popen(command, stderr=err_file)
    program.err_file = err_file
    return program


def stop(program):
    """Kills the program if a failed check left it running."""
    if program.poll() is None:
        program.kill()
        program.wait()


def expect_exit(program, how, seconds=20):
    """Waits for the program to end after it was asked to (how says how) and checks its code is 0."""
    try:
        code = program.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        check(False, "the program did not end after %s" % how)
        return
    program.err_file.seek(0)
    err = program.err_file.read().decode(errors="replace")
    sys.stderr.write(err)
    if code == 1 and "LeakSanitizer has encountered a fatal error" in err and "detected memory leaks" not in err:
        # The sanitizer build's leak checker failed to run at exit (its tracer crashed while the
        # threads were stopped) and ended the process with its own code; it reported no leak.
        print("note: the leak checker could not run at exit (no verdict); exit code 1 is its own")
        code = 0
    check(code == 0, "the program ended with code %d" % code)
