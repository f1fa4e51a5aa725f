#!/usr/bin/python3
"""The real program under Xvfb (with a window manager) when its notification area comes late,
goes away or cannot be asked at all: hiding must always leave a way back (the window minimises
while no area shows the icon), the icon must come back with its area where Qt can bring it, and
nothing may freeze or show a box.

    tray_faults_test.py AUTOSHUTDOWN
"""
import os
import signal
import subprocess
import sys
import time
import unittest

import dbus

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import bus_fixture  # noqa: E402
import gui_probe  # noqa: E402
import x_fixture  # noqa: E402
from bus_fixture import calls  # noqa: E402

PROGRAM = None
ITEM = "org.kde.StatusNotifierItem"
HIDE = (351, 10)  # "_"
FROZEN = 1.5      # a GUI thread held this long is a frozen window


class TrayFaultsTest(unittest.TestCase):
    def setUp(self):
        self.buses = bus_fixture.Buses()
        self.addCleanup(self.buses.close)
        self.x = x_fixture.XServer()
        self.addCleanup(self.x.close)
        self.x.start_window_manager()

    def launch(self, **env):
        self.program = x_fixture.start_program(
            PROGRAM, self.buses.environment(DISPLAY=self.x.display, **env))
        self.addCleanup(self.stop)
        self.window = self.x.wait_until(lambda: self.x.visible_windows(x_fixture.TITLE),
                                        what="the main window")[0]
        self.x.wait_until(lambda: self.x.wm_state(self.window) == "Normal", what="the window")
        self.probe = gui_probe.GuiProbe(self.x.display, self.window)
        self.addCleanup(self.probe.close)

    def stop(self):
        if self.program.poll() is None:
            self.program.terminate()
            self.assertEqual(self.program.wait(timeout=10), 0)

    def assert_responsive(self, what, clock_shown=True):
        """The window answers (and, while it is on the screen, its clock goes on), and nothing
        but the window is shown."""
        start = time.monotonic()
        seen = self.probe.watch(1.1)
        print(f"\n  {what}: GUI held at most {seen.longest_wait() * 1000:.0f} ms",
              file=sys.stderr)
        self.assertLess(seen.longest_wait(), FROZEN, what)
        if clock_shown:
            self.assertTrue(seen.clock_changes, f"{what}: the clock stopped")
            self.assertLess(seen.longest_still_clock(start, time.monotonic()), FROZEN, what)
        self.assertIsNone(self.program.poll())
        self.assertEqual(self.x.visible_windows("^(提示|警告|感谢)："), [], what)

    def hide_and_expect(self, state):
        """"_": hidden ("") where an area shows the icon, minimised ("Iconic") where none does."""
        self.x.click(self.window, *HIDE)
        self.x.wait_until(lambda: self.x.wm_state(self.window) == state,
                          what=f"the window to become {state or 'withdrawn'}")
        time.sleep(0.3)  # and it stays so
        self.assertEqual(self.x.wm_state(self.window), state)

    def restore_from_task_bar(self):
        self.x.xdotool("windowactivate", self.window)
        self.wait_back("the window back from the task bar")

    def wait_back(self, what):
        """Waits for the window to be shown normally again; says how it stands if it is not."""
        try:
            self.x.wait_until(lambda: self.x.wm_state(self.window) == "Normal", what=what)
        except AssertionError as timeout:
            hints = subprocess.run(["xprop", "-id", self.window, "WM_HINTS"], capture_output=True,
                                   text=True, env=dict(os.environ, DISPLAY=self.x.display)).stdout
            raise AssertionError(f"{timeout}; state {self.x.wm_state(self.window)!r}, icon at "
                                 f"{self.x.tray_icon()}, {hints}") from None

    def registrations(self, watcher):
        return [args[0] for name, args in calls(watcher) if name == "RegisterStatusNotifierItem"]

    def double_click_item(self, service):
        item = self.buses.bus(False).get_object(service, "/StatusNotifierItem")
        item.Activate(dbus.Int32(0), dbus.Int32(0), dbus_interface=ITEM)
        item.Activate(dbus.Int32(0), dbus.Int32(0), dbus_interface=ITEM)

    def test_no_session_bus_and_an_xembed_area_that_comes_and_goes(self):
        self.launch(DBUS_SESSION_BUS_ADDRESS=f"unix:path={self.buses.folder}/no_such_socket")
        self.assert_responsive("no session bus, no notification area")
        self.hide_and_expect("Iconic")
        self.restore_from_task_bar()

        tray = self.x.start_xembed_area()
        icon = self.x.wait_until(self.x.tray_icon, what="the icon in the area that came late")
        self.assert_responsive("the area came")
        self.hide_and_expect("")
        self.x.xdotool("mousemove", str(icon[0]), str(icon[1]), "click", "--repeat", "2",
                       "--delay", "80", "1")
        self.wait_back("a double-click on the icon to bring the window back")

        tray.terminate()
        tray.wait()
        self.x.wait_until(lambda: self.x.tray_icon() is None, what="the area to go")
        self.assert_responsive("the area went")
        self.hide_and_expect("Iconic")
        self.restore_from_task_bar()

    def test_a_status_notifier_host_that_goes_and_comes_back(self):
        watcher_process, watcher = self.buses.start_tray_watcher()
        self.launch()
        service = self.x.wait_until(lambda: self.registrations(watcher), what="the item")[0]

        watcher_process.terminate()
        watcher_process.wait()
        self.assert_responsive("the host went")
        self.hide_and_expect("Iconic")
        self.restore_from_task_bar()

        # A host that comes back: Qt registers the item with it again, and hiding hides.
        watcher_process, watcher = self.buses.start_tray_watcher()
        self.x.wait_until(lambda: self.registrations(watcher) == [service],
                          what="the item to register with the new host")
        self.assert_responsive("the host came back")
        self.hide_and_expect("")
        self.double_click_item(service)
        self.wait_back("a double-click on the item to bring the window back")

        # Hidden when the host goes: the way back returns with the next host.
        self.hide_and_expect("")
        watcher_process.terminate()
        watcher_process.wait()
        _, watcher = self.buses.start_tray_watcher()
        self.x.wait_until(lambda: self.registrations(watcher) == [service],
                          what="the item to register with the next host")
        self.double_click_item(service)
        self.wait_back("the window back through the new host")

    def test_a_status_notifier_host_that_hangs(self):
        watcher_process, watcher = self.buses.start_tray_watcher()
        self.launch()
        service = self.x.wait_until(lambda: self.registrations(watcher), what="the item")[0]
        os.kill(watcher_process.pid, signal.SIGSTOP)
        try:
            # A host that does not answer may not show the icon: the window minimises, and the
            # question costs the window half a second at most.
            self.x.click(self.window, *HIDE)
            self.assert_responsive("the host hangs, \"_\" clicked", clock_shown=False)
            self.assertEqual(self.x.wm_state(self.window), "Iconic")
            self.restore_from_task_bar()
            self.assert_responsive("the host hangs, the window restored")
        finally:
            os.kill(watcher_process.pid, signal.SIGCONT)
        self.hide_and_expect("")
        self.double_click_item(service)
        self.wait_back("the window back once the host answers again")

    def test_a_status_notifier_host_that_comes_late(self):
        self.launch()
        self.assert_responsive("no host at the start")
        _, watcher = self.buses.start_tray_watcher()
        self.assert_responsive("the host came")
        # Qt 6.4 chooses between a StatusNotifierItem and an XEmbed icon once, when the icon is
        # made: a host that comes later is not used, and the window must stay reachable.
        registered = self.registrations(watcher)
        print(f"  items registered with the late host: {registered}", file=sys.stderr)
        if registered:
            self.hide_and_expect("")
            self.double_click_item(registered[0])
            self.wait_back("the window back")
        else:
            self.hide_and_expect("Iconic")
            self.restore_from_task_bar()


if __name__ == "__main__":
    PROGRAM = sys.argv[1]
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
