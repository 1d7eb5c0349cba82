"""The standard controls as a screen reader meets them: a layout shown by lvex-preview with pictures
laid over some of its controls, its tree read over AT-SPI, checked against a table.

Started by run.sh inside a session bus of its own, on a virtual X server:
    bash tests/a11y/run.sh --check controls_check.py PROGRAM TABLE.json
PROGRAM is lvex-preview; TABLE.json (tests/a11y/tables/) names the layout and the form's caption,
and lists one entry per control:

    {"component": "Notes", "name": "Notes:", "role": "text", "level": 100,
     "states": ["enabled", "focusable"], "absent": ["checked"], "actions": ["press"],
     "focus": true, "toggle": true, "value": 40}

- "name" and "role" (the role name AT-SPI reports: "push button", "check box", "radio button",
  "text", "list", "combo box", "label", "panel", "table", "scroll bar", "tool bar", ...) are
  required; the pair must name exactly one object of the form. The name is the control's Hint, else
  the caption of the label whose FocusControl it is, else its caption, else its component name.
- "component" and "level": lay a picture over that component at that level (--blend); then
  nothing outside the control lies over it, and a point look-up at its centre ends on it.
- "states" must be set, "absent" must not ("enabled", "sensitive", "focusable", "checked", ...).
- "actions": action names the object must offer ("press", "toggle", ...).
- "focus": true: the object takes the keyboard focus when asked (grabFocus) and shows it (focused);
  "tab": Tab from the entry focused before it (in the table's order) gives it the focus.
- "toggle": doing its first action of "toggle", "press" or "click" flips its checked state.
- "value": its current value (a scroll bar's position, a spin edit's number).
Ends the program by closing its form (Alt+F4) and expects exit code 0.
"""

import json
import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from PIL import Image

from atspi_tree import (action_names, application, check, check_centre_on, check_nothing_over, children, describe,
                        expect_exit, has_state, key, outline, start, stop, verdict, wait_for, walk)

PROGRAM, TABLE = sys.argv[1], sys.argv[2]


def state_named(name):
    state = getattr(pyatspi, "STATE_" + name.upper().replace(" ", "_"), None)
    if state is None:
        raise SystemExit("%s: no AT-SPI state named %r" % (TABLE, name))
    return state


def picture(path):
    """A picture in two colours, so that an overlay shows which way up it lies."""
    image = Image.new("RGB", (320, 240), (230, 40, 20))
    image.paste((20, 70, 210), (160, 0, 320, 240))
    image.save(path)


def main():
    with open(TABLE, encoding="utf-8") as f:
        table = json.load(f)
    layout = os.path.join(os.path.dirname(os.path.abspath(TABLE)), table["layout"])
    with tempfile.TemporaryDirectory() as tmp:
        art = os.path.join(tmp, "overlay.png")
        picture(art)
        command = [PROGRAM]
        for entry in table["controls"]:
            if "level" in entry:
                command += ["--blend", "%s=%s@%d" % (entry["component"], art, entry["level"])]
        command.append(layout)
        print("a11y: " + " ".join(command))
        program = start(command)
        try:
            run(program, table)
        finally:
            stop(program)
    return verdict()


def run(program, table):
    # A loaded machine can take a while to start the program.
    app = wait_for(lambda: application(os.path.basename(PROGRAM)), seconds=60.0)
    if not check(app is not None, "the program does not appear on the accessibility bus"):
        return
    caption = table["form"]
    form = wait_for(lambda: next((c for c in children(app) if c.name == caption), None))
    if not check(form is not None, "no object named by the form's caption %r" % caption):
        print(outline(app))
        return
    # The overlays are laid once the form shows; the companion window with the sliders comes after.
    entries = table["controls"]
    blended = sum(1 for e in entries if "level" in e)
    wait_for(lambda: sum(1 for c in children(app) if c.name == "Overlay levels") == (1 if blended else 0))
    time.sleep(0.5)
    print("The tree as a screen reader sees it:")
    print(outline(form))

    objects = [obj for obj, _ in walk(form)]
    found = []
    for entry in entries:
        matches = [o for o in objects if o.getRoleName() == entry["role"] and o.name == entry["name"]]
        named = [describe(o) for o in objects if o.name == entry["name"]]
        if check(len(matches) == 1, '%d objects are %s "%s", not one (named so: %s)'
                 % (len(matches), entry["role"], entry["name"], ", ".join(named) or "none")):
            found.append((entry, matches[0]))

    for entry, obj in found:
        what = describe(obj)
        for name in entry.get("states", []):
            check(has_state(obj, state_named(name)), "%s is not %s" % (what, name))
        for name in entry.get("absent", []):
            check(not has_state(obj, state_named(name)), "%s is %s" % (what, name))
        actions = action_names(obj)
        for name in entry.get("actions", []):
            check(name in actions, "%s has no %s action (it has %s)" % (what, name, actions))
        if "value" in entry:
            value = obj.queryValue().currentValue
            check(value == entry["value"], "%s has the value %s, not %s" % (what, value, entry["value"]))

    # Decoration stays out: over a blended control lies nothing shown but the control itself, and a
    # point look-up at its centre ends on it. What is not showing (the items of a closed drop-down
    # list, which report places in a list that was never laid out) is neither drawn nor read out.
    for entry, control in found:
        if "level" not in entry:
            continue
        check(has_state(control, pyatspi.STATE_SHOWING), "%s is not showing" % describe(control))
        check_nothing_over(control, objects, showing_only=True)
        check_centre_on(form, control)

    # The form's window made the active one, as a user switching to it does (the companion window
    # opens after it and takes the activation); then the focus goes where it is asked to, and
    # shows there.
    window = subprocess.run(["xdotool", "search", "--sync", "--name", "^%s$" % caption], capture_output=True,
                            text=True, timeout=30).stdout.split()
    if not check(len(window) == 1, "%d X windows are named %r, not one" % (len(window), caption)):
        return
    subprocess.run(["xdotool", "windowactivate", "--sync", window[0]], check=True, timeout=30)
    check(wait_for(lambda: has_state(form, pyatspi.STATE_ACTIVE)), "the form is not active once activated")
    for entry, obj in found:
        how = entry.get("focus")
        if not how:
            continue
        if how == "tab":
            key("Tab")
        else:
            obj.queryComponent().grabFocus()
        check(wait_for(lambda: has_state(obj, pyatspi.STATE_FOCUSED)),
              "%s does not take the focus %s" % (describe(obj), "by Tab" if how == "tab" else "when asked"))

    # A check box's or a radio button's action flips what it reads as.
    for entry, obj in found:
        if not entry.get("toggle"):
            continue
        actions = action_names(obj)
        name = next((n for n in ("toggle", "press", "click") if n in actions), None)
        if check(name is not None, "%s has no action that toggles it (it has %s)" % (describe(obj), actions)):
            before = has_state(obj, pyatspi.STATE_CHECKED)
            obj.queryAction().doAction(actions.index(name))
            check(wait_for(lambda: has_state(obj, pyatspi.STATE_CHECKED) != before),
                  "%s: %s does not change its checked state" % (describe(obj), name))

    # Closed as a user closes it: Alt+F4 on the form's window.
    subprocess.run(["xdotool", "windowactivate", "--sync", window[0]], check=True, timeout=30)
    subprocess.run(["xdotool", "key", "alt+F4"], check=True, timeout=30)
    expect_exit(program, "Alt+F4 on its form")

if __name__ == "__main__":
    sys.exit(main())
