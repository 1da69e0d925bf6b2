#!/usr/bin/python3
"""The window of vermio-mouse as a screen reader reads it over AT-SPI.

Checks, in order, on the program shown with its Buttons page:
  1. the window and, shown in it, the named OK button, the five page tabs and
     the eight buttons named with their functions (the default profile's);
  2. Tab is announced as the focus on the first page tab;
  3. doing the Sensitivity tab's action shows its page (its DPI sliders with
     their values and ranges) and empties the Buttons page; increasing a DPI
     slider is announced as a new value and a new name;
  4. Return on button 3 opens its function menu with its first entry
     focused, Escape closes it and the focus is back on button 3;
  5. doing Reset's action opens the Reset dialog with its question and its
     Reset, Cancel and Close buttons; doing Cancel's action closes it.
Prints what failed and exits 1 at the first failure.

Usage: atspi_check.py WINDOW_TITLE
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TITLE = sys.argv[1]
BUTTONS = ["Left Click", "Right Click", "Middle Button", "Back", "Forward",
           "Button off", "Button off", "DPI Switch"]


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def descendants(acc):
    """Every object under acc that is shown, depth first."""
    found = []
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None and showing(child):
            found.append(child)
            found.extend(descendants(child))
    return found


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "vermio-mouse":
            return app
    return None


def window(role, name):
    app = application()
    if app is None:
        return None
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is not None and w.getRoleName() == role and w.name == name and showing(w):
            return w
    return None


def wait_for(what, probe, seconds=10.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = probe()
        if found:
            return found
        time.sleep(0.1)
    fail(what)


def named(objects, role, name):
    return [o for o in objects if o.getRoleName() == role and o.name == name]


def one(objects, role, name):
    matches = named(objects, role, name)
    if len(matches) != 1:
        fail("%d shown %s named %r, expected one" % (len(matches), role, name))
    return matches[0]


def do_action(acc, action):
    actions = acc.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i).lower() == action:
            actions.doAction(i)
            return
    fail("%r has no action %r" % (acc.name, action))


class Events:
    """Every event of the types the check listens to; registered once, as the
    program learns of new listeners from the registry only after a while."""

    TYPES = ("object:state-changed:focused", "object:property-change:accessible-value",
             "object:property-change:accessible-name")

    def __init__(self):
        self.heard = []
        for kind in self.TYPES:
            pyatspi.Registry.registerEventListener(self.heard.append, kind)
        self.pump(1.0)

    def pump(self, seconds, until=None):
        loop = GLib.MainLoop()
        end = time.monotonic() + seconds

        def check():
            if time.monotonic() > end or (until is not None and until(self.heard)):
                loop.quit()
                return False
            return True

        GLib.timeout_add(50, check)
        loop.run()

    def during(self, action, until, seconds=5.0):
        """Runs action and waits until the events heard since satisfy until."""
        self.heard.clear()
        action()
        self.pump(seconds, until)
        return until(self.heard)

    def told(self):
        return [(e.type, e.source.getRoleName(), e.source.name) for e in self.heard]


def focus_on(role, name):
    def until(heard):
        return any(e.type.startswith("object:state-changed:focused") and e.detail1 == 1 and
                   e.source.getRoleName() == role and e.source.name == name for e in heard)
    return until


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)


# 1. The window and what it shows.
frame = wait_for("no window named %r" % TITLE, lambda: window("frame", TITLE))
shown = descendants(frame)
one(shown, "push button", "OK")
tabs = [o.name for o in shown if o.getRoleName() == "page tab"]
if tabs != ["Buttons", "Sensitivity", "Macros", "Lighting", "Help"]:
    fail("page tabs %r" % tabs)
for n, function in enumerate(BUTTONS, start=1):
    one(shown, "push button", "Button %d: %s" % (n, function))
print("tree: OK, %d page tabs, 8 buttons" % len(tabs))

# 2. The keyboard's focus, announced.
events = Events()
if not events.during(lambda: key("Tab"), focus_on("page tab", "Buttons")):
    fail("Tab did not announce the focus on the Buttons tab: %r" % events.told())
print("focus: the Buttons tab")

# 3. A tab's action shows its page.
do_action(one(shown, "page tab", "Sensitivity"), "press")


def sensitivity_shown():
    return [o for o in descendants(frame) if o.getRoleName() == "slider" and
            o.name.startswith("DPI stage 1")]


slider = wait_for("the Sensitivity tab's action did not show its page", sensitivity_shown)[0]
buttons_page = [o for o in frame if o.name == "Buttons" and o.getRoleName() == "panel"]
if not buttons_page or buttons_page[0].childCount != 0 or showing(buttons_page[0]):
    fail("the Buttons page is still in the tree behind the Sensitivity page")
value = slider.queryValue()
if (value.minimumValue, value.maximumValue) != (0.0, 8.0):
    fail("DPI slider range %r..%r" % (value.minimumValue, value.maximumValue))
before = value.currentValue
changed = events.during(lambda: do_action(slider, "increase"),
                        lambda heard: {e.type for e in heard} >= {
                            "object:property-change:accessible-value",
                            "object:property-change:accessible-name"})
if not changed or slider.queryValue().currentValue != before + 1:
    fail("increase: value %r -> %r, events %r" %
         (before, slider.queryValue().currentValue, events.told()))
print("page: %s, value %d -> %d announced" % (slider.name, before, before + 1))

# 4. The function menu from the keyboard, and the focus back on its button.
do_action(one(descendants(frame), "page tab", "Buttons"), "press")
button3 = wait_for("the Buttons page did not come back",
                   lambda: named(descendants(frame), "push button", "Button 3: Middle Button"))[0]
events.during(lambda: do_action(button3, "setfocus"),
              focus_on("push button", "Button 3: Middle Button"))


def menu_entry(heard):
    return any(e.type.startswith("object:state-changed:focused") and e.detail1 == 1 and
               e.source.getRoleName() == "menu item" and
               e.source.parent.getRoleName() in ("menu", "popup menu") for e in heard)


if not events.during(lambda: key("Return"), menu_entry):
    fail("Return did not announce the function menu: %r" % events.told())
entry = [e.source.name for e in events.heard if e.source.getRoleName() == "menu item"][0]
if not events.during(lambda: key("Escape"), focus_on("push button", "Button 3: Middle Button")):
    fail("after Escape the focus is not back on button 3: %r" % events.told())
print("menu: opened on %r, closed back to button 3" % entry)

# 5. The Reset dialog.
do_action(one(descendants(frame), "push button", "Reset"), "press")
dialog = wait_for("Reset opened no dialog", lambda: window("dialog", "Reset Profile"))
inside = descendants(dialog)
one(inside, "label", "Reset this profile to its default settings?")
for button in ("Reset", "Cancel", "Close"):
    one(inside, "push button", button)
do_action(one(inside, "push button", "Cancel"), "press")
wait_for("Cancel did not close the Reset dialog", lambda: window("dialog", "Reset Profile") is None)
print("dialog: Reset Profile, its question and Reset, Cancel, Close")
