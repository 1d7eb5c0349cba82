"""The demo's accessibility tree, read over AT-SPI as a screen reader reads it.

Started by run.sh inside a session bus of its own, on a virtual X server. Starts the program,
prints the tree as a compact outline and checks:
- decoration stays out: nothing outside a blended control's own objects lies over it, and a
  point look-up at the centre of each blended control and each scroll bar ends on that control;
- roles and names of the form, the toolbar and its buttons, the memo, the grid and the scroll bars;
- F10 enters the menu bar with its first item focused and highlighted; Escape gives the focus back;
- what worked before still works: the About box from the keyboard reads as an alert with its text
  and Escape closes it, a scroll bar reports the value End gives it.
Closes the program through its menu (檔案 → 離開) and expects exit code 0.
Usage: tree_check.py PROGRAM
"""

import sys
import time

import pyatspi

import atspi_tree
from atspi_tree import (action_names, changed_share, check, check_centre_on, check_nothing_over, children, describe,
                        expect_exit, extents, find, grab, has_state, key, outline, start, stop, verdict, wait_for,
                        walk)

PROGRAM = sys.argv[1]


def application():
    return atspi_tree.application("Project1")


def main():
    program = start([PROGRAM])
    try:
        run(program)
    finally:
        stop(program)
    return verdict()


def run(program):
    # A loaded machine can take a while to start the program.
    app = wait_for(lambda: application(), seconds=60.0)
    if not check(app is not None, "the program does not appear on the accessibility bus"):
        return
    form = wait_for(lambda: next((c for c in children(app) if c.name == "Form1- [LVex]"), None))
    if not check(form is not None, "no object named by the form's caption"):
        print(outline(app))
        return
    # Active means FormActivate has run, so the overlays are on.
    wait_for(lambda: has_state(form, pyatspi.STATE_ACTIVE))
    wait_for(lambda: any(obj.getRole() == pyatspi.ROLE_TEXT for obj, _ in walk(form)))
    time.sleep(0.5)
    print("The tree as a screen reader sees it:")
    print(outline(app))

    # The controls, found by what they are rather than by what they are called: the one text box,
    # the one table, the parent of the toolbar's "ToolBar" label, the scroll bars of the client
    # area from left to right, the buttons before that label.
    objects = [obj for obj, _ in walk(form)]
    texts = [o for o in objects if o.getRole() == pyatspi.ROLE_TEXT]
    tables = [o for o in objects if o.getRole() == pyatspi.ROLE_TABLE]
    label = next((o for o in objects if o.getRole() == pyatspi.ROLE_LABEL and o.name == "ToolBar"), None)
    found = {}
    if check(len(texts) == 1, "%d text boxes, not one" % len(texts)):
        found["memo"] = texts[0]
    if check(len(tables) == 1, "%d tables, not one" % len(tables)):
        found["grid"] = tables[0]
    if check(label is not None, "no label \"ToolBar\""):
        found["toolbar"] = label.parent
        for i, button in enumerate(c for c in children(label.parent) if c != label):
            found["button%d" % (i + 1)] = button
    if "memo" in found:
        bars = sorted((c for c in children(found["memo"].parent) if c.getRole() == pyatspi.ROLE_SCROLL_BAR),
                      key=lambda o: extents(o)[0])
        if check(len(bars) == 3, "%d scroll bars beside the controls, not three" % len(bars)):
            for i, bar in enumerate(bars):
                found["bar%d" % (i + 1)] = bar

    # Roles and names.
    check(form.getRole() == pyatspi.ROLE_FRAME, "the form is a %s, not a frame" % form.getRoleName())
    expected = [
        ("toolbar", "tool bar", "ToolBar1"),
        ("button1", "push button", "ToolButton1"),
        ("button2", "push button", "ToolButton2"),
        ("button3", "push button", "ToolButton3"),
        ("memo", "text", "Memo"),
        ("grid", "table", "StringGrid"),
        ("bar1", "scroll bar", "ToolBar 圖片透明度"),
        ("bar2", "scroll bar", "Memo 圖片透明度"),
        ("bar3", "scroll bar", "StringGrid 圖片透明度"),
    ]
    for key_, role, name in expected:
        obj = found.get(key_)
        if check(obj is not None, "no %s" % key_):
            check(describe(obj) == '%s "%s"' % (role, name),
                  'the %s is %s, not %s "%s"' % (key_, describe(obj), role, name))
    for key_ in ("button1", "button2", "button3"):
        if key_ in found:
            check("press" in action_names(found[key_]), "%s has no press action" % describe(found[key_]))
    for key_ in ("bar1", "bar2", "bar3"):
        if key_ in found:
            check(found[key_].queryValue().currentValue == 128, "%s is not at 128" % describe(found[key_]))

    # Decoration stays out: over a blended control lies nothing but the control itself.
    for key_ in ("toolbar", "memo", "grid"):
        control = found.get(key_)
        if control is not None:
            check_nothing_over(control, objects)
    # A point look-up at each centre ends on the control or inside it.
    for key_ in ("toolbar", "memo", "grid", "bar1", "bar2", "bar3"):
        control = found.get(key_)
        # The toolbar's centre is clear of its buttons.
        if control is not None:
            check_centre_on(form, control)

    # F10 enters the menu bar: its first item has the focus and shows it; Escape gives it back.
    bar = next((c for c in children(form) if c.getRole() == pyatspi.ROLE_MENU_BAR), None)
    if check(bar is not None, "no menu bar"):
        file_menu = find(bar, pyatspi.ROLE_MENU_ITEM, "檔案")
        check(file_menu is not None, "no menu item 檔案")
        memo = found.get("memo")
        if memo is not None and file_menu is not None:
            check(wait_for(lambda: has_state(memo, pyatspi.STATE_FOCUSED)), "the memo does not have the focus at start")
            plain = grab(extents(file_menu))
            key("F10")
            check(wait_for(lambda: has_state(file_menu, pyatspi.STATE_FOCUSED)), "F10 does not focus 檔案")
            time.sleep(0.3)
            share = changed_share(plain, grab(extents(file_menu)))
            check(share > 0.2, "檔案 does not show the focus after F10 (%.0f%% of it changed)" % (share * 100))
            key("Escape")
            check(wait_for(lambda: not has_state(file_menu, pyatspi.STATE_FOCUSED)), "Escape leaves 檔案 focused")
            check(wait_for(lambda: has_state(memo, pyatspi.STATE_FOCUSED)), "Escape does not give the memo its focus back")
            time.sleep(0.3)
            share = changed_share(plain, grab(extents(file_menu)))
            check(share < 0.02, "檔案 still looks focused after Escape (%.0f%% of it changed)" % (share * 100))

        # What keeps working: the About box from the keyboard reads as an alert with its text, and
        # Escape closes it; a scroll bar reports the value the keys give it.
        key("F10")
        wait_for(lambda: has_state(file_menu, pyatspi.STATE_FOCUSED))
        for name in ("Right", "Down", "Return"):
            key(name)
            time.sleep(0.2)
        alert = wait_for(lambda: next((c for c in children(app) if c.getRole() == pyatspi.ROLE_ALERT), None))
        if check(alert is not None, "no alert after 說明 → 關於作者 from the keyboard"):
            texts = [obj.name for obj, _ in walk(alert)]
            check(any("Lumivex.alphaBlending Demo" in t for t in texts), "the alert does not read the message: %s" % texts)
            key("Escape")
            check(wait_for(lambda: not any(c.getRole() == pyatspi.ROLE_ALERT for c in children(app))),
                  "Escape does not close the alert")
        bar1 = found.get("bar1")
        if bar1 is not None and wait_for(lambda: has_state(form, pyatspi.STATE_ACTIVE)):
            bar1.queryComponent().grabFocus()
            if check(wait_for(lambda: has_state(bar1, pyatspi.STATE_FOCUSED)), "the first scroll bar takes no focus"):
                key("End")
                check(wait_for(lambda: bar1.queryValue().currentValue == 255), "End does not take the scroll bar to 255")

        # Closing through the menu, as a screen reader's user would.
        leave = find(bar, pyatspi.ROLE_MENU_ITEM, "離開")
        if check(leave is not None, "no menu item 離開"):
            if check(len(action_names(leave)) > 0, "離開 has no action"):
                leave.queryAction().doAction(0)
    expect_exit(program, "離開")


if __name__ == "__main__":
    sys.exit(main())
