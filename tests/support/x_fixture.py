"""A private X server (Xvfb) and the real program on it, driven the way a user drives it."""
import math
import os
import re
import shutil
import subprocess
import time

TITLE = "^自动关机$"


def wait_until(condition, timeout=10, what="the condition", step=0.02):
    """The condition's first true value, asked every step seconds; fails after the timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(step)


class XServer:
    def __init__(self, width=1280, height=1024, white_root=False):
        if not shutil.which("Xvfb") or not shutil.which("xdotool"):
            raise RuntimeError("Xvfb and xdotool are needed")
        number = 60
        while os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
            number += 1
        self.display = f":{number}"
        self.helpers = []  # the window manager and notification areas started on this server
        self.process = subprocess.Popen(
            # -noreset: without it the server resets whenever its last client leaves, and a
            # client connecting meanwhile is refused.
            ["Xvfb", self.display, "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp",
             "-noreset"] + (["-wr"] if white_root else []),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Ready once a client gets an answer (the socket file can come before that).
        deadline = time.monotonic() + 10
        while self.xdotool("getdisplaygeometry") == "":
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise RuntimeError("Xvfb did not start")
            time.sleep(0.02)

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env=dict(os.environ, DISPLAY=self.display),
                              capture_output=True, text=True, timeout=10).stdout.strip()

    def visible_windows(self, name):
        found = self.xdotool("search", "--onlyvisible", "--name", name)
        return found.split() if found else []

    def visible_windows_by_class(self, name):
        found = self.xdotool("search", "--onlyvisible", "--classname", name)
        return found.split() if found else []

    def wait_until(self, condition, timeout=10, what="the condition"):
        return wait_until(condition, timeout, what, step=0.05)

    def start_window_manager(self):
        """openbox, ready to manage windows when this returns; stopped with the server."""
        env = dict(os.environ, DISPLAY=self.display)
        self.helpers.append(subprocess.Popen(["openbox", "--sm-disable"], env=env,
                                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.wait_until(lambda: "window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True,
            env=env).stdout, what="the window manager")

    def start_xembed_area(self):
        """trayer's notification area at the bottom right, ready when this returns; stopped
        with the server unless the caller stops it first. Returns its process."""
        tray = subprocess.Popen(
            ["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width",
             "200", "--heighttype", "pixel", "--height", "32"],
            env=dict(os.environ, DISPLAY=self.display), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        self.helpers.append(tray)
        self.wait_until(lambda: self.visible_windows("^panel$"), what="the notification area")
        return tray

    def popup_menus(self, class_name="autoshutdown"):
        """The popup menus on the screen: windows of that class that bypass the window manager
        and stand on the root window, other than tips (an icon in a notification area stands in
        the area, a managed window in its frame)."""
        env = dict(os.environ, DISPLAY=self.display)
        found = []
        for window in self.visible_windows_by_class(class_name):
            info = subprocess.run(["xwininfo", "-id", window, "-children", "-stats"],
                                  capture_output=True, text=True, env=env).stdout
            kind = subprocess.run(["xprop", "-id", window, "_NET_WM_WINDOW_TYPE"],
                                  capture_output=True, text=True, env=env).stdout
            on_root = re.search(r"Parent window id: \S+ \(the root window\)", info)
            if on_root and "Override Redirect State: yes" in info and "TOOLTIP" not in kind:
                found.append(window)
        return found

    def wm_state(self, window):
        """The window manager's state of a window: "Normal", "Iconic", or "" when withdrawn."""
        out = subprocess.run(["xprop", "-id", str(window), "WM_STATE"], capture_output=True,
                             text=True, env=dict(os.environ, DISPLAY=self.display)).stdout
        for state in ("Normal", "Iconic"):
            if state in out:
                return state
        return ""

    def tray_icon(self):
        """The centre of the program's icon once an XEmbed notification area (trayer's
        "panel") holds it, or None: the program's small window among the panel's children."""
        tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True,
                              env=dict(os.environ, DISPLAY=self.display)).stdout
        panel_indent = None
        for line in tree.splitlines():
            indent = len(line) - len(line.lstrip())
            if '"panel": ("panel" "trayer")' in line:
                panel_indent = indent
                continue
            if panel_indent is not None and indent <= panel_indent:
                panel_indent = None  # past the panel's children
            if panel_indent is not None and '"autoshutdown": ("autoshutdown"' in line:
                size, absolute = line.split()[-2:]  # WxH+x+y +X+Y
                width, height = size.split("+")[0].split("x")
                _, x, y = absolute.split("+")
                return int(x) + int(width) // 2, int(y) + int(height) // 2
        return None

    def origin(self, window):
        """The screen position of a window's top-left corner."""
        geometry = self.xdotool("getwindowgeometry", "--shell", window)
        place = dict(line.split("=") for line in geometry.split())
        return int(place["X"]), int(place["Y"])

    def click(self, window, x, y, times=1):
        """Clicks the left button at (x, y) of the window, `times` times in a row."""
        left, top = self.origin(window)
        self.xdotool("mousemove", str(left + x), str(top + y), "click", "--repeat", str(times),
                     "--delay", "40", "1")

    def close(self):
        for helper in reversed(self.helpers):
            if helper.poll() is None:
                helper.terminate()
            helper.wait()
        self.process.terminate()
        self.process.wait()


class ShiftedDay:
    """A time zone for the program (TZ) in which its local time of day, at the moment this is
    made, is the one given: a test can let the program's clock reach a time of day in seconds.
    The rules of the zone are fixed offsets, so the local time runs with the real one."""

    def __init__(self, second_of_day):
        shift = math.ceil((second_of_day - time.time()) % 86400)  # whole seconds, not early
        if shift > 43200:
            shift -= 86400
        self.shift = shift
        # POSIX counts the offset westwards: local time = UTC - offset.
        sign, size = ("-", shift) if shift >= 0 else ("+", -shift)
        self.tz = f"TST{sign}{size // 3600:02d}:{size // 60 % 60:02d}:{size % 60:02d}"

    def now(self):
        """The program's local time of day, in seconds."""
        return (time.time() + self.shift) % 86400

    def wall(self, second_of_day):
        """time.time() when the local time of day is next at the given second."""
        return time.time() + (second_of_day - self.now()) % 86400


def start_program(program, env):
    """The real program with the given environment (buses, DISPLAY); Qt's own platform choice."""
    env = dict(env)
    env.pop("QT_QPA_PLATFORM", None)
    return subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
