#!/usr/bin/env python3
"""Reads the window of htmlbatch as a screen reader does, through AT-SPI (pyatspi), and checks
that every interactive control it shows has a name. Then ticks an edit and presses OK through the
same interface, reads the confirmation the same way and closes it with 取消.

Prints one line per interactive control: its role and its name. Exits 1 when a control has no
name, when the window or the confirmation is not found, and 0 otherwise.
Usage: atspi_walk.py <title of the window>
"""
import sys
import time

import pyatspi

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


def wait_for(find, what, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.1)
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


def dialog_over(title):
    """A shown window of htmlbatch other than the main one (named title): a dialog."""
    for w in windows_of_htmlbatch():
        if w is not None and w.name != title and shown(w) and w.childCount > 0:
            return w
    return None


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

    # Tick an edit and press OK, as a screen reader user does, and read the confirmation.
    press(element(controls, pyatspi.ROLE_CHECK_BOX, "去除註解內容"))
    wait_for(lambda: True if element(controls, pyatspi.ROLE_CHECK_BOX, "去除註解內容")
             .getState().contains(pyatspi.STATE_CHECKED) else None, "the ticked check box")
    press(element(controls, pyatspi.ROLE_PUSH_BUTTON, "OK"))
    dialog = wait_for(lambda: dialog_over(title), "the confirmation")
    buttons = []
    walk(dialog, buttons)
    nameless += report(f"confirmation ({dialog.getRoleName()}: {dialog.name})", buttons)
    if not dialog.name.strip():
        print("the confirmation has no name")
        nameless += 1
    press(element(buttons, pyatspi.ROLE_PUSH_BUTTON, "取消"))
    wait_for(lambda: True if dialog_over(title) is None else None, "the confirmation closing")

    if nameless:
        print(f"{nameless} interactive controls without a name")
        return 1
    print("every interactive control has a name")
    return 0


if __name__ == "__main__":
    sys.exit(main())
