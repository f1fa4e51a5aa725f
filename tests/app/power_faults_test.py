#!/usr/bin/python3
"""The real program under Xvfb when the power service fails: no system bus at all, logind gone
after the start, logind refusing, logind answering late or not at all. In each case the
program's power buttons and an armed power schedule that fires must stay silent (no box, no
crash), the window must keep answering and its clock keep going, and the schedule stays armed.

The program runs in a time zone of the test's own (TZ), so that its local time of day starts at
00:00:00 and an armed time a few seconds ahead is reached at once. How long the GUI thread is
held is measured from outside (gui_probe: X pings and the clock box's pixels) and printed.

    power_faults_test.py AUTOSHUTDOWN
"""
import os
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import bus_fixture  # noqa: E402
import gui_probe  # noqa: E402
import x_fixture  # noqa: E402
from bus_fixture import calls  # noqa: E402

PROGRAM = None
MANAGER = "org.freedesktop.login1.Manager"
MOCK = bus_fixture.MOCK_IFACE
DENIED = 'raise dbus.exceptions.DBusException("no", name="org.freedesktop.DBus.Error.AccessDenied")'

# Places in MainWindow: the seconds box's up arrow, "启动", and the four buttons of 操作：.
SECONDS_UP = (245, 45)
START = (305, 53)
BUTTONS = {"关机": (288, 174), "重启": (358, 174), "注销": (288, 192), "休眠": (358, 192)}

# A GUI thread held longer than this is a frozen window; the backend waits 0.5 s at most.
FROZEN = 1.5
# The clock box changes once a second; held once for the backend's limit, it shows one text
# for 1.5 s. Two seconds without a change is a clock that stopped.
CLOCK_STOPPED = 2.0


class PowerFaultsTest(unittest.TestCase):
    def setUp(self):
        self.buses = bus_fixture.Buses()
        self.addCleanup(self.buses.close)
        self.logind_process, self.logind, _ = self.buses.start_logind()
        self.x = x_fixture.XServer()
        self.addCleanup(self.x.close)

    def launch(self, **env):
        self.day = x_fixture.ShiftedDay(0)
        self.program = x_fixture.start_program(
            PROGRAM, self.buses.environment(DISPLAY=self.x.display, TZ=self.day.tz, **env))
        self.addCleanup(self.stop)
        self.window = self.x.wait_until(lambda: self.x.visible_windows(x_fixture.TITLE),
                                        what="the main window")[0]
        self.probe = gui_probe.GuiProbe(self.x.display, self.window)
        self.addCleanup(self.probe.close)
        self.held = self.held_now()

    def stop(self):
        if self.program.poll() is None:
            self.program.terminate()
            self.assertEqual(self.program.wait(timeout=10), 0)

    def arm_shut_down_soon(self):
        """Arms 关机 (ticked at start) two whole seconds ahead; returns when it fires."""
        target = int(self.day.now()) + 3
        self.assertLess(target, 60, "the program's local time ran past its first minute")
        self.x.click(self.window, *SECONDS_UP, times=target)
        self.x.click(self.window, *START)
        box = self.x.wait_until(lambda: self.x.visible_windows("^提示：$"), what="the message")[0]
        self.x.xdotool("key", "--window", box, "Return")
        self.x.wait_until(lambda: not self.x.visible_windows("^提示：$"), what="the message to go")
        firing = self.day.wall(target)
        self.assertGreater(firing - time.time(), 0.3, "armed too late to see it fire")
        self.held = self.held_now()
        return firing

    def held_now(self):
        """What the window holds, with the pointer away from it (no button lit under it)."""
        self.x.xdotool("mousemove", "0", "0")
        held = self.probe.held()
        deadline = time.monotonic() + 2
        while time.monotonic() < deadline:
            time.sleep(0.1)
            again, held = held, self.probe.held()
            if again == held:
                break
        return held

    def watch_firing(self, firing, label):
        """Watches from now until a second after the armed second has passed."""
        start = time.monotonic()
        seen = self.probe.watch(firing + 2.0 - time.time())
        still = seen.longest_still_clock(start, time.monotonic())
        print(f"\n  {label}: GUI held at most {seen.longest_wait() * 1000:.0f} ms, "
              f"clock unchanged for at most {still:.2f} s", file=sys.stderr)
        self.assertLess(seen.longest_wait(), FROZEN)
        self.assertLess(still, CLOCK_STOPPED)
        return seen

    def click_buttons(self, names, label):
        """Clicks the buttons one after the other while watching the window."""
        left, top = self.x.origin(self.window)
        clicks = []
        for name in names:
            x, y = BUTTONS[name]
            clicks += ["mousemove", str(left + x), str(top + y), "click", "1", "sleep", "0.05"]
        clicking = subprocess.Popen(["xdotool", *clicks], env=dict(os.environ, DISPLAY=self.x.display))
        seen = self.probe.watch(0.6 + 0.6 * len(names))
        clicking.wait(timeout=10)
        print(f"\n  {label}: GUI held at most {seen.longest_wait() * 1000:.0f} ms",
              file=sys.stderr)
        self.assertLess(seen.longest_wait(), FROZEN)
        return seen

    def assert_silent_and_running(self):
        """Running, no box or other window shown, and the window holds what it held (the armed
        time, 按钮1's \"取消\", the action, the chime boxes, the ringtone path)."""
        self.assertIsNone(self.program.poll())
        shown = self.x.xdotool("search", "--onlyvisible", "--name", ".").split()
        self.assertEqual(shown, [self.window])
        held = self.held_now()
        for name, pixels in held.items():
            self.assertTrue(pixels == self.held[name], f"{name} changed")

    def logind_calls(self, names=("CanPowerOff", "CanReboot", "CanSuspend", "PowerOff", "Reboot",
                                  "Suspend", "GetSessionByPID")):
        return [name for name, _ in calls(self.logind) if name in names]

    def test_no_system_bus_at_all(self):
        self.launch(DBUS_SYSTEM_BUS_ADDRESS=f"unix:path={self.buses.folder}/no_such_socket")
        self.watch_firing(self.arm_shut_down_soon(), "no system bus, the schedule fires")
        self.click_buttons(BUTTONS, "no system bus, four buttons")
        self.assert_silent_and_running()
        self.assertEqual(self.logind_calls(), [])

    def test_logind_gone_after_the_start(self):
        self.launch()
        self.logind_process.terminate()
        self.logind_process.wait()
        self.watch_firing(self.arm_shut_down_soon(), "logind gone, the schedule fires")
        self.click_buttons(BUTTONS, "logind gone, four buttons")
        self.assert_silent_and_running()

    def test_logind_refusing(self):
        self.logind.AddMethod(MANAGER, "CanPowerOff", "", "s", 'ret = "no"', dbus_interface=MOCK)
        self.logind.AddMethod(MANAGER, "CanReboot", "", "s", DENIED, dbus_interface=MOCK)
        self.logind.AddMethod(MANAGER, "CanSuspend", "", "s", 'ret = "challenge"',
                              dbus_interface=MOCK)
        self.launch()
        bus_fixture.clear(self.logind)
        self.watch_firing(self.arm_shut_down_soon(), "logind refusing, the schedule fires")
        asked = self.logind_calls()
        print(f"  the firing second asked logind {len(asked)} times", file=sys.stderr)
        # A service that answers is asked on every matching tick of the second (about 20).
        self.assertGreaterEqual(len(asked), 10)
        self.assertEqual(set(asked), {"CanPowerOff"})
        bus_fixture.clear(self.logind)
        self.click_buttons(["关机", "重启", "休眠"], "logind refusing, three buttons")
        self.x.wait_until(lambda: len(self.logind_calls()) == 3, what="the three questions")
        self.assertEqual(sorted(self.logind_calls()), ["CanPowerOff", "CanReboot", "CanSuspend"])
        self.assert_silent_and_running()

    def test_logind_answering_late(self):
        # logind takes two seconds over every answer, four times the backend's limit.
        self.logind.AddMethod(MANAGER, "CanPowerOff", "", "s", 'time.sleep(2); ret = "yes"',
                              dbus_interface=MOCK)
        self.launch()
        bus_fixture.clear(self.logind)
        self.watch_firing(self.arm_shut_down_soon(), "logind 2 s late, the schedule fires")
        # One question, not one per matching tick: while it is unanswered, logind is not asked
        # again, and the answer, when it comes, no longer falls in the armed second.
        self.x.wait_until(lambda: self.logind_calls() == ["CanPowerOff"], timeout=5,
                          what="logind's late answer")
        self.assert_silent_and_running()

    def test_logind_not_answering_at_all(self):
        self.launch()
        bus_fixture.clear(self.logind)
        os.kill(self.logind_process.pid, signal.SIGSTOP)
        try:
            self.click_buttons(["关机", "关机", "重启", "休眠"], "logind stopped, four buttons")
        finally:
            os.kill(self.logind_process.pid, signal.SIGCONT)
        # Only the first button asked; the others found the question still open.
        self.x.wait_until(lambda: self.logind_calls() == ["CanPowerOff"], what="the one question")
        # Once logind has answered, the next request goes out as usual.
        self.x.click(self.window, *BUTTONS["关机"])
        self.x.wait_until(
            lambda: self.logind_calls() == ["CanPowerOff", "CanPowerOff", "PowerOff"],
            what="the request after logind came back")
        self.assert_silent_and_running()


if __name__ == "__main__":
    PROGRAM = sys.argv[1]
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
