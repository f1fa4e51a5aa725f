#!/usr/bin/python3
"""The real program on a Wayland desktop (sway, headless), read through the compositor's own
report of its windows and through the accessibility bus:
- where XWayland runs and the user chose no platform, the program is an X client, whose window
  the program places and whose minimising it sees;
- a user's explicit QT_QPA_PLATFORM stands;
- where only Wayland runs, the program starts there; its tray menu, asked for by the tray host,
  is a small window that works from the keyboard, also while the main window is hidden; a box
  is a small window; "_" with no tray host never minimises the window out of reach.

    wayland_test.py AUTOSHUTDOWN
"""
import os
import subprocess
import sys
import time
import unittest

import dbus

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import bus_fixture  # noqa: E402
import wayland_fixture  # noqa: E402
from bus_fixture import calls  # noqa: E402
from x_fixture import wait_until  # noqa: E402

PROGRAM = None
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
MAIN = (400, 254)


class Session:
    """Private buses (with the accessibility bus), a compositor, and the program on them."""

    def __init__(self, test, xwayland):
        self.test = test
        self.buses = bus_fixture.Buses()
        test.addCleanup(self.buses.close)
        self.sway = wayland_fixture.Sway(xwayland)
        test.addCleanup(self.sway.close)

    def start(self, x=True, tray_host=False, accessible=False, **extra):
        """Starts the program with `extra` in its environment; returns its main window."""
        if tray_host:
            _, self.watcher = self.buses.start_tray_watcher()
        self.env = self.sway.environment(self.buses.environment(), x=x)
        self.sway.plug_keyboard(self.env)
        env = dict(self.env, QT_QPA_PLATFORM="")  # empty: the program chooses
        if accessible:
            self._start_accessibility(self.env)
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env.update(extra)
        self.log = os.path.join(self.buses.folder, "program.log")
        with open(self.log, "w") as log:
            self.program = subprocess.Popen([PROGRAM], env=env, stdout=log,
                                            stderr=subprocess.STDOUT)
        self.test.addCleanup(self.stop)
        try:
            self.main = wait_until(lambda: self.window(MAIN), what="the main window")
        except AssertionError:
            raise AssertionError(f"no main window; the program said: {self.said()}") from None
        return self.main

    def _start_accessibility(self, env):
        launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                    env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.buses.processes.append(launcher)
        wait_until(lambda: subprocess.run(
            ["gdbus", "call", "--session", "-d", "org.a11y.Bus", "-o", "/org/a11y/bus", "-m",
             "org.a11y.Bus.GetAddress"], env=env, capture_output=True).returncode == 0,
            what="the accessibility bus")

    def said(self, last=3000):
        with open(self.log, errors="replace") as f:
            text = f.read()
        return text if last is None else text[-last:]

    def stop(self):
        if self.program.poll() is None:
            self.program.terminate()
            self.test.assertEqual(self.program.wait(timeout=10), 0,
                                  f"exit code; the program said: {self.said()}")

    def views(self):
        return self.sway.views(self.program.pid)

    def window(self, size):
        """The program's shown window of that size, as sway reports it, or None."""
        for view in self.views():
            if view["visible"] and (view["rect"]["width"], view["rect"]["height"]) == size:
                return view
        return None

    def focused_menu(self):
        """The menu standing as a window of its own, once it has the keyboard, or None."""
        shown = self.others()
        return shown[0] if len(shown) == 1 and shown[0]["focused"] else None

    def others(self):
        """The program's shown windows other than the main window (which comes back from
        hiding as a new window of the compositor's, of the same size)."""
        return [v for v in self.views()
                if v["visible"] and (v["rect"]["width"], v["rect"]["height"]) != MAIN]

    def item(self):
        registered = wait_until(lambda: [args[0] for name, args in calls(self.watcher)
                                         if name == "RegisterStatusNotifierItem"],
                                what="the tray item")
        return registered[0]

    def choose_from_tray_menu(self, label):
        """An item of the menu a tray host draws itself (over D-Bus)."""
        menu = self.buses.bus(False).get_object(self.item(), "/MenuBar")
        ident = dict(bus_fixture.shown_menu(menu))[label]
        menu.Event(dbus.Int32(ident), "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0),
                   dbus_interface=MENU)

    def ask_for_context_menu(self):
        """The host's ContextMenu call, as a host that leaves the menu to the program makes it.
        It returns when the menu has closed: asked without waiting."""
        bus = self.buses.bus(False)
        item = bus.get_object(self.item(), "/StatusNotifierItem", introspect=False)
        item.ContextMenu(dbus.Int32(1200), dbus.Int32(700), dbus_interface=ITEM, ignore_reply=True)
        bus.flush()

    def accessible(self, role, name):
        """The first showing accessible object of the program with that role and name."""
        import pyatspi  # needs the private session bus in the environment

        def match(acc):
            try:
                return (acc.getRoleName() == role and acc.name == name and
                        acc.getState().contains(pyatspi.STATE_SHOWING))
            except Exception:
                return False

        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == self.program.pid:
                    return pyatspi.utils.findDescendant(app, match)
            except Exception:
                pass
        return None

    def press(self, role, name):
        found = wait_until(lambda: self.accessible(role, name), what=f"{role} {name}")
        found.queryAction().doAction(0)


class ChoiceOfPlatformTest(unittest.TestCase):
    def test_x_comes_first_where_xwayland_runs(self):
        main = Session(self, xwayland=True).start()
        self.assertEqual(main["shell"], "xwayland", "the main window is not an X client's")

    def test_a_platform_the_user_chose_stands(self):
        main = Session(self, xwayland=True).start(QT_QPA_PLATFORM="wayland")
        self.assertEqual(main["shell"], "xdg_shell")

    def test_wayland_when_x_cannot_be_reached(self):
        main = Session(self, xwayland=False).start(DISPLAY=":987")  # a DISPLAY left over
        self.assertEqual(main["shell"], "xdg_shell")


class WaylandOnlyTest(unittest.TestCase):
    def setUp(self):
        self.session = Session(self, xwayland=False)

    def assert_small_window(self, view, what):
        """A window that floats at about its own size: not stretched over the screen."""
        width, height = self.session.sway.output_size()
        rect = view["rect"]
        print(f"\n  {what}: {view['type']} {rect['width']}x{rect['height']}", file=sys.stderr)
        self.assertEqual(view["type"], "floating_con", what)
        self.assertLess(rect["width"], width // 2, what)
        self.assertLess(rect["height"], height // 2, what)

    def test_the_tray_menu_asked_for_by_the_host(self):
        session = self.session
        main = session.start(tray_host=True)
        self.assertEqual(main["shell"], "xdg_shell")
        self.assertEqual(main["type"], "floating_con")

        session.ask_for_context_menu()
        menu = wait_until(session.focused_menu, what="the menu")
        self.assert_small_window(menu, "the menu beside the window")
        session.sway.type_keys(session.env, "Escape")
        wait_until(lambda: not session.others(), what="Escape to close the menu")
        self.assertIsNotNone(session.window(MAIN))

        # Hidden to the tray: the menu has no window to go with.
        session.choose_from_tray_menu("隐藏")
        wait_until(lambda: not session.views(), what="the window to hide")
        session.ask_for_context_menu()
        menu = wait_until(session.focused_menu, what="the menu of the hidden window")
        self.assert_small_window(menu, "the menu with the window hidden")
        session.sway.type_keys(session.env, "Down", "Return")  # its first item: "显示"
        wait_until(lambda: session.window(MAIN) and not session.others(),
                   what="\"显示\" chosen from the menu to bring the window back")

    def test_hiding_without_a_tray_host_leaves_the_window_reachable(self):
        # The compositor cannot tell the program that its window is minimised, and may offer no
        # way back from it (weston has none): the window must stay where the user sees it. A
        # box, meanwhile, is a small window of its own. (Accessibility is read in this one test:
        # pyatspi keeps the first bus it was given.)
        session = self.session
        session.start(accessible=True, WAYLAND_DEBUG="client")
        session.press("push button", "_")
        # Presses are handled in order: once the box of "X" is up, "_" has had its effect.
        session.press("push button", "X")
        box = wait_until(session.others, what="the box after \"_\"")[0]
        self.assertIsNotNone(session.window(MAIN), "the window left the screen")
        self.assertEqual(box["name"], "提示：")
        self.assert_small_window(box, "the box")
        session.press("push button", "否(N)")
        wait_until(lambda: not session.others(), what="the box to close")
        requests = [line for line in session.said(None).splitlines()
                    if "set_minimized" in line and "->" in line]
        self.assertEqual(requests, [], "the program asked the compositor to minimise its window")


if __name__ == "__main__":
    PROGRAM = sys.argv[1]
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
