#!/usr/bin/env python3
"""Reads htmlbatch as a screen reader does, through AT-SPI (pyatspi), and checks that every
interactive control it shows has a name: the window; the confirmation, after ticking an edit and
pressing OK through the same interface (closed with 取消); then, confirmed with 確定, the progress
dialog of a run over a large page, whose bar must announce its value as it changes, stopped with
its 取消; and the report that follows, closed with 確定. Every press is an accessibility action,
as a screen reader makes it; no mouse or key is used.

Prints one line per interactive control: its role and its name. Exits 1 when a control has no
name, an expected name is missing, a dialog is not found or the bar announces nothing; else 0.
Usage: atspi_walk.py <title of the window>
"""
import sys
import time

import pyatspi
from gi.repository import GLib

INTERACTIVE_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE,
    pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_PROGRESS_BAR,
    pyatspi.ROLE_SCROLL_BAR, pyatspi.ROLE_SLIDER, pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_PAGE_TAB,
}


def shown(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def interactive(node):
    return (node.getRole() in INTERACTIVE_ROLES
            or node.getState().contains(pyatspi.STATE_FOCUSABLE))


def walk(node, found):
    """Collects the interactive elements shown under node, node included, in tree order."""
    if node is None or not shown(node):
        return
    if interactive(node):
        found.append(node)
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), found)


def report(what, elements):
    """Prints role and name of each element; returns how many have no name."""
    print(f"{what}: {len(elements)} interactive controls")
    nameless = 0
    for e in elements:
        name = e.name.strip()
        print(f"  {e.getRoleName()}: {name if name else '(NO NAME)'}")
        nameless += 0 if name else 1
    return nameless


# Names a sighted user reads beside the window's controls, each with the role it must come with.
EXPECTED = [
    (pyatspi.ROLE_COMBO_BOX, "磁碟機"), (pyatspi.ROLE_LIST, "資料夾"),
    (pyatspi.ROLE_LIST, "檔案清單"), (pyatspi.ROLE_TEXT, "檔案類型"),
    (pyatspi.ROLE_TEXT, "輸出目錄"), (pyatspi.ROLE_TEXT, "關鍵字"),
    (pyatspi.ROLE_TEXT, "定位文字"), (pyatspi.ROLE_TEXT, "要插入的文字"),
] + [(pyatspi.ROLE_TEXT, f"第 {i} 組搜尋文字") for i in range(1, 11)] + [
    (pyatspi.ROLE_TEXT, f"第 {i} 組取代為") for i in range(1, 11)]


def pump():
    """Delivers the accessibility events that have arrived."""
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(find, what, seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pump()
        try:
            found = find()
        except GLib.Error:
            found = None  # a window went away while it was read: look again
        if found is not None:
            return found
        time.sleep(0.05)
    print(f"not found: {what}")
    sys.exit(1)


def windows_of_htmlbatch():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.name != "htmlbatch":
            continue
        return [app.getChildAtIndex(j) for j in range(app.childCount)]
    return []


def window_named(title):
    for w in windows_of_htmlbatch():
        if w is not None and w.name == title and shown(w):
            return w
    return None


def dialog_over(title, with_role=None):
    """A shown window of htmlbatch other than the main one (named title): a dialog; with_role: one
    that holds an interactive element of that role."""
    for w in windows_of_htmlbatch():
        if w is None or w.name == title or not shown(w) or w.childCount == 0:
            continue
        if with_role is None:
            return w
        elements = []
        walk(w, elements)
        if any(e.getRole() == with_role for e in elements):
            return w
    return None


def read_dialog(what, dialog):
    """Walks a dialog; returns its interactive elements and how many lack a name."""
    elements = []
    walk(dialog, elements)
    nameless = report(f"{what} ({dialog.getRoleName()}: {dialog.name})", elements)
    if not dialog.name.strip():
        print(f"the {what} has no name")
        nameless += 1
    return elements, nameless


def element(elements, role, name):
    for e in elements:
        if e.getRole() == role and e.name == name:
            return e
    print(f"no {pyatspi.Role(role)!s} named {name}")
    sys.exit(1)


def press(node):
    node.queryAction().doAction(0)


def main():
    title = sys.argv[1]
    window = wait_for(lambda: window_named(title), f"the window {title}")
    controls = []
    walk(window, controls)
    nameless = report("main window", controls)

    for role, name in EXPECTED:
        if not any(e.getRole() == role and e.name == name for e in controls):
            print(f"missing: {pyatspi.Role(role)!s} named {name}")
            nameless += 1

    # Tick an edit and press OK, as a screen reader user does, and read the confirmation.
    tick = element(controls, pyatspi.ROLE_CHECK_BOX, "去除註解內容")
    press(tick)
    wait_for(lambda: True if tick.getState().contains(pyatspi.STATE_CHECKED) else None,
             "the ticked check box")
    ok = element(controls, pyatspi.ROLE_PUSH_BUTTON, "OK")
    press(ok)
    dialog = wait_for(lambda: dialog_over(title), "the confirmation")
    buttons, missing = read_dialog("confirmation", dialog)
    nameless += missing
    press(element(buttons, pyatspi.ROLE_PUSH_BUTTON, "取消"))
    wait_for(lambda: True if dialog_over(title) is None else None, "the confirmation closing")

    # Confirmed, the run over the large page shows its progress; the bar tells each change.
    values = []

    def value_changed(event):
        try:
            if event.source is not None and event.source.getRole() == pyatspi.ROLE_PROGRESS_BAR:
                values.append(event.source.queryValue().currentValue)
        except GLib.Error:
            pass  # told after the dialog was gone

    pyatspi.Registry.registerEventListener(value_changed, "object:property-change:accessible-value")
    press(ok)
    dialog = wait_for(lambda: dialog_over(title), "the confirmation")
    press(element(read_dialog("confirmation", dialog)[0], pyatspi.ROLE_PUSH_BUTTON, "確定"))
    progress = wait_for(lambda: dialog_over(title, pyatspi.ROLE_PROGRESS_BAR),
                        "the progress dialog")
    elements, missing = read_dialog("progress dialog", progress)
    nameless += missing
    wait_for(lambda: True if len(values) >= 2 else None, "two announcements of the progress", 30)
    print(f"the progress bar announced its value {len(values)} times: "
          f"{', '.join(str(v) for v in values[:5])} ...")
    press(element(elements, pyatspi.ROLE_PUSH_BUTTON, "取消"))

    # The report on the stopped run.
    report_box = wait_for(
        lambda: None if dialog_over(title, pyatspi.ROLE_PROGRESS_BAR) else dialog_over(title),
        "the report")
    elements, missing = read_dialog("report", report_box)
    nameless += missing
    element(elements, pyatspi.ROLE_TEXT, "詳細資料")
    press(element(elements, pyatspi.ROLE_PUSH_BUTTON, "確定"))
    wait_for(lambda: True if dialog_over(title) is None else None, "the report closing")

    if nameless:
        print(f"{nameless} interactive controls without a name")
        return 1
    print("every interactive control has a name")
    return 0


if __name__ == "__main__":
    sys.exit(main())
