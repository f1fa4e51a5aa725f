#!/usr/bin/python3
"""Idle CPU of the real program with all three of its timers running: the clock, the schedule
watch and the chime watch. Driven as a user drives it, with the mouse and the keyboard:

  1. 按钮2 "载入" opens the file dialog; the full path of the ringtone is typed, then Enter;
  2. a click ticks 选择框1 "整点报时", which starts the chime watch;
  3. a click ticks 单选框6 "闹钟", so that the schedule can only ring (into a null device);
  4. 按钮1 "启动" arms the schedule at 00时00分00秒; Enter closes its message; the watch starts.

Each step is checked on the window's pixels before the CPU is measured. The whole run is kept
clear of every full and half hour (the chimes, and the armed time, which is a full hour): when
one would fall inside it, the run waits until it has passed. Sound goes to an ALSA device of the
benchmark's own that writes a file; the file must stay empty.

    bench/timers_idle.py PROGRAM RINGTONE [IDLE_SECONDS]

Needs DISPLAY (an X server of the benchmark's own, without a window manager), private D-Bus
buses in DBUS_SYSTEM_BUS_ADDRESS and DBUS_SESSION_BUS_ADDRESS, xdotool and python3-xlib.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from Xlib import X, display

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import startup_idle  # noqa: E402

SETUP_SECONDS = 20  # the most the steps before the measurement may take
CHIME_PERIOD = 1800  # a chime at every full and half hour of the local time

# Places in MainWindow, as its form gives them: group boxes in the window, controls in their
# group box.
GROUP_BOXES = {"分组框1": (4, 21), "分组框2": (4, 77), "分组框3": (244, 77), "分组框4": (4, 152)}
CONTROLS = {
    "按钮1": ("分组框1", 275, 16, 52, 32),
    "编辑框7": ("分组框2", 65, 12, 163, 24),
    "单选框6": ("分组框3", 100, 31, 48, 16),
    "选择框1": ("分组框3", 6, 51, 80, 16),
    "编辑框1": ("分组框4", 8, 12, 220, 16),
    "按钮2": ("分组框4", 124, 33, 44, 16),
}
INDICATOR = 16  # the tick box or the round mark at the left end of a check box or radio button


def place(name):
    """The control's rectangle in window coordinates."""
    group, x, y, width, height = CONTROLS[name]
    gx, gy = GROUP_BOXES[group]
    return gx + x, gy + y, width, height


class Program:
    def __init__(self, dpy, program, ringtone_folder):
        self.dpy = dpy
        self.folder = ringtone_folder
        self.played = os.path.join(self.folder, "played.raw")
        config = os.path.join(self.folder, "asound.conf")
        with open(config, "w") as f:
            f.write('pcm.!default { type file slave.pcm "null" file "%s" format "raw" }\n'
                    % self.played)
        env = dict(os.environ, ALSA_CONFIG_PATH=f"/usr/share/alsa/alsa.conf:{config}")
        env.pop("QT_QPA_PLATFORM", None)
        self.child, _, _, _, self.window = startup_idle.start_program(dpy, program, env)
        geometry = self.window.get_geometry()
        origin = self.window.translate_coords(dpy.screen().root, 0, 0)
        self.x, self.y = -origin.x, -origin.y
        if (geometry.width, geometry.height) != (400, 254):
            raise RuntimeError(f"MainWindow is {geometry.width}x{geometry.height}, not 400x254")

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *map(str, arguments)], capture_output=True, text=True,
                              timeout=20).stdout.strip()

    def click(self, name):
        x, y, width, height = place(name)
        self.xdotool("mousemove", self.x + x + width // 2, self.y + y + height // 2, "click", "1")
        # Away again, so that no hover look is taken for a change of state.
        self.xdotool("mousemove", 0, 0)
        self.settle()

    def settle(self, seconds=0.3):
        time.sleep(seconds)

    def pixels(self, name, width=None):
        """The control's pixels as (r, g, b) rows."""
        x, y, full_width, height = place(name)
        width = width or full_width
        data = self.window.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF).data
        rows = []
        for row in range(height):
            line = data[row * width * 4:(row + 1) * width * 4]
            rows.append([(line[i + 2], line[i + 1], line[i]) for i in range(0, len(line), 4)])
        return rows

    def dark_inside(self, name):
        """Dark pixels inside an edit box's border: its text."""
        rows = self.pixels(name)
        return sum(1 for row in rows[3:-3] for r, g, b in row[3:-3] if max(r, g, b) < 100)

    def visible(self, title):
        found = self.xdotool("search", "--onlyvisible", "--name", f"^{title}$")
        return found.split() if found else []

    def wait_for(self, condition, what, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = condition()
            if value:
                return value
            time.sleep(0.05)
        raise RuntimeError(f"timed out waiting for {what}")

    def answer(self, title, keys):
        """Gives the window of that title the focus (there is no window manager) and types."""
        window = self.wait_for(lambda: self.visible(title), f"the window {title}")[0]
        self.xdotool("windowfocus", "--sync", window)
        self.xdotool(*keys)

    def no_message_box(self):
        if self.visible("提示："):
            raise RuntimeError("an unexpected message box is open")

    def load_ringtone(self, ringtone):
        before = self.dark_inside("编辑框1")
        self.click("按钮2")
        self.answer("打开", ["type", "--delay", "5", ringtone])
        self.xdotool("key", "Return")
        self.wait_for(lambda: not self.visible("打开"), "the file dialog to close", timeout=5)
        self.settle()
        if self.dark_inside("编辑框1") < before + 20:
            raise RuntimeError("编辑框1 shows no ringtone path")

    def tick_full_hour_chimes(self):
        def green(rows):
            return sum(1 for row in rows for r, g, b in row if g > r + 60 and g > b + 60)
        before = green(self.pixels("选择框1", INDICATOR))
        self.click("选择框1")
        self.no_message_box()  # the box that says no ringtone is loaded
        after = green(self.pixels("选择框1", INDICATOR))
        if before or after < 10:
            raise RuntimeError("选择框1 does not show its tick")

    def tick_alarm(self):
        before = self.pixels("单选框6", INDICATOR)
        self.click("单选框6")
        if self.pixels("单选框6", INDICATOR) == before:
            raise RuntimeError("单选框6 did not change")

    def arm(self):
        button = self.pixels("按钮1")
        self.click("按钮1")
        self.answer("提示：", ["key", "Return"])
        self.wait_for(lambda: not self.visible("提示："), "the message to close", timeout=5)
        self.settle()
        if self.dark_inside("编辑框7") < 20:
            raise RuntimeError("编辑框7 shows no armed time")
        if self.pixels("按钮1") == button:
            raise RuntimeError("按钮1 did not change its caption")

    def cpu_percent(self, seconds):
        run0, t0 = startup_idle.schedstat_ns(self.child.pid), time.monotonic()
        time.sleep(seconds)
        run1, t1 = startup_idle.schedstat_ns(self.child.pid), time.monotonic()
        return (run1 - run0) / 1e9 / (t1 - t0) * 100

    def sound_played(self):
        return os.path.exists(self.played) and os.path.getsize(self.played) > 0

    def stop(self):
        if self.child.poll() is None:
            self.child.terminate()
            try:
                self.child.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.child.kill()
                self.child.wait()


def seconds_to_next_chime():
    now = time.time()
    local = time.localtime(now)
    into_day = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + (now % 1)
    return CHIME_PERIOD - into_day % CHIME_PERIOD


def wait_clear_of_chimes(seconds, log):
    """Returns when the next `seconds` hold no full or half hour, waiting for one to pass."""
    ahead = seconds_to_next_chime()
    if ahead < seconds + 1:
        log(f"waiting {ahead + 2:.0f} s for the full or half hour to pass")
        time.sleep(ahead + 2)


def measure(dpy, program, ringtone, idle, log=lambda text: print(text, file=sys.stderr)):
    """Sets the program up with its three timers running; returns the CPU in % of one core."""
    for name in ("DBUS_SYSTEM_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS"):
        if not os.environ.get(name):
            raise RuntimeError(f"{name} must name a private bus")
    if not os.path.isfile(ringtone):
        raise RuntimeError(f"no ringtone at {ringtone}")
    wait_clear_of_chimes(SETUP_SECONDS + idle + 2, log)
    folder = tempfile.mkdtemp(prefix="autoshutdown-bench-")
    program_run = None
    try:
        program_run = Program(dpy, program, folder)
        setup = time.monotonic()
        program_run.load_ringtone(os.path.abspath(ringtone))
        program_run.tick_full_hour_chimes()
        program_run.tick_alarm()
        program_run.arm()
        if time.monotonic() - setup > SETUP_SECONDS:
            raise RuntimeError("setting up took too long to be clear of the chimes")
        if seconds_to_next_chime() < idle + 1:
            raise RuntimeError("a full or half hour would fall inside the window")
        cpu = program_run.cpu_percent(idle)
        if program_run.child.poll() is not None:
            raise RuntimeError("the program ended during the measurement")
        if program_run.sound_played():
            raise RuntimeError("sound was played during the measurement")
        return cpu
    finally:
        if program_run:
            program_run.stop()
        shutil.rmtree(folder, ignore_errors=True)


def main():
    program, ringtone = sys.argv[1], sys.argv[2]
    idle = float(sys.argv[3]) if len(sys.argv) > 3 else 25.0
    cpu = measure(display.Display(), program, ringtone, idle)
    print(f"idle CPU with the clock, the schedule watch and the chime watch over {idle:.0f} s: "
          f"{cpu:.2f} % of one core")


if __name__ == "__main__":
    main()
