"""A whole desktop of the tests' own for the real program, and a user's hands and eyes on it.

Everything around the program is real or a faithful stand-in that the tests start themselves:
Xvfb with openbox, a private session bus with the accessibility bus and a notification area
(a mocked StatusNotifierWatcher, or trayer's XEmbed area), a private system bus with a mocked
logind, an ALSA configuration whose default device takes samples at the pace of real playback
and writes them to a file, and a private XDG_RUNTIME_DIR. The program is driven only as a user
can drive it (xdotool clicks and keys, the tray menu through its D-Bus menu or on the icon
itself, the file dialog by typing) and read only from outside (pixels of a screenshot,
accessible texts, the calls logind received, the captured sound, the exit code).
"""
import os
import re
import subprocess
import sys
import time

import dbus

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import bus_fixture  # noqa: E402
import x_fixture  # noqa: E402
from x_fixture import wait_until  # noqa: E402,F401 (the journeys use it too)

ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
PROPERTIES = "org.freedesktop.DBus.Properties"
SCREEN = (1280, 1024)
TIME_TEXT = re.compile(r"^(\d\d)时(\d\d)分(\d\d)秒$")


def sleep_until(epoch):
    """Waits for a moment of the wall clock (the one the program reads)."""
    while True:
        left = epoch - time.time()
        if left <= 0:
            return
        time.sleep(min(left, 0.05))


class Desktop:
    """The session the program runs in; one for all the journeys of a process. Its notification
    area is a StatusNotifierItem host ("status-notifier") or trayer's XEmbed area ("xembed")."""

    def __init__(self, paced_pcm, tray="status-notifier"):
        self.buses = bus_fixture.Buses()
        self.tray = tray
        self.watcher = None
        try:
            self._start(paced_pcm)
        except BaseException:
            self.close()
            raise

    def _start(self, paced_pcm):
        buses = self.buses
        self.folder = buses.folder
        _, self.logind, _ = buses.start_logind(CanReboot="yes", CanPowerOff="yes")
        if self.tray == "status-notifier":
            _, self.watcher = buses.start_tray_watcher()
        self.x = x_fixture.XServer(*SCREEN, white_root=True)  # so a black window's edges show
        self.x.start_window_manager()
        if self.tray == "xembed":
            self.x.start_xembed_area()
        # The accessibility bus, on the private session bus; the program exports its widgets there.
        env = buses.environment(DISPLAY=self.x.display)
        self.a11y = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                     env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        buses.processes.append(self.a11y)
        wait_until(lambda: subprocess.run(
            ["gdbus", "call", "--session", "-d", "org.a11y.Bus", "-o", "/org/a11y/bus", "-m",
             "org.a11y.Bus.GetAddress"], env=env, capture_output=True).returncode == 0,
            what="the accessibility bus")
        # What would be heard: a device of the tests' own that takes samples at the pace of real
        # playback and writes them to out_RATE_CHANNELS_BITS.raw.
        self.sound = os.path.join(self.folder, "sound")
        os.mkdir(self.sound)
        alsa = os.path.join(self.folder, "asound.conf")
        with open(alsa, "w") as f:
            f.write(f'pcm_type.paced {{ lib "{paced_pcm}" }}\npcm.!default {{ type paced }}\n')
        self.env = buses.environment(
            DISPLAY=self.x.display, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
            ALSA_CONFIG_PATH=f"/usr/share/alsa/alsa.conf:{alsa}", PACED_PCM_CAPTURE=self.sound,
            LANG="C.UTF-8")
        # The accessibility registry is reached through the private session bus only.
        os.environ["DISPLAY"] = self.x.display
        import pyatspi  # noqa: E402 (needs the private buses in the environment first)
        self.atspi = pyatspi
        # A popup menu is no child of the application in the accessible tree; its items show
        # themselves when they take the focus.
        self.focused = []
        pyatspi.Registry.registerEventListener(self.focused.append, "object:state-changed:focused")

    def focus_events(self):
        """The accessibles that took the focus since the last call."""
        from gi.repository import GLib
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass
        taken, self.focused[:] = list(self.focused), []
        return [event.source for event in taken if event.detail1]

    def screenshot(self, save_as=None):
        """The whole screen as rows of RGB bytes."""
        env = dict(os.environ, DISPLAY=self.x.display)
        raw = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], env=env,
                             capture_output=True, check=True, timeout=20).stdout
        if save_as:
            subprocess.run(["import", "-window", "root", save_as], env=env, check=True, timeout=20)
        return Screenshot(raw, *SCREEN)

    def logind_calls(self):
        """(time, method, arguments) of every call logind received since the last clear."""
        return [(float(when), str(method), [bus_fixture.unwrap(a) for a in arguments])
                for when, method, arguments in self.logind.GetCalls(dbus_interface=bus_fixture.MOCK_IFACE)]

    def close(self):
        if getattr(self, "x", None):
            self.x.close()
        self.buses.close()


class Screenshot:
    def __init__(self, raw, width, height):
        self.raw, self.width, self.height = raw, width, height

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.raw[at:at + 3])

    def pixels(self, left, top, width, height):
        return {self.pixel(x, y) for y in range(top, top + height) for x in range(left, left + width)}


class Program:
    """The real program, started the way a desktop starts it, with a user in front of it."""

    def __init__(self, desktop, executable):
        self.desktop = desktop
        self.x = desktop.x
        if desktop.watcher:
            bus_fixture.clear(desktop.watcher)
        bus_fixture.clear(desktop.logind)
        self.log = open(os.path.join(desktop.folder, "program.log"), "w+")
        self.process = subprocess.Popen([executable], env=desktop.env, stdout=self.log,
                                        stderr=subprocess.STDOUT)
        try:
            self.window = wait_until(lambda: self.x.visible_windows(x_fixture.TITLE),
                                     what="the main window")[0]
        except AssertionError:
            self.stop()
            with open(self.log.name) as log:
                raise AssertionError(f"no main window; the program said: {log.read()[-2000:]}")
        self.app = wait_until(self._accessible_application, what="the program's accessible tree")
        self.item = None

    def _accessible_application(self):
        for app in self.desktop.atspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == self.process.pid and app.childCount:
                    return app
            except Exception:
                pass
        return None

    def stop(self):
        """Ends a program that a test left running; its exit code must still be 0."""
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
                raise AssertionError("the program did not end on SIGTERM")
        self.log.close()
        return self.process.returncode

    # Eyes: the accessible tree.
    def find(self, role, name, root=None):
        """The first showing accessible of that role and name (a regular expression), or None."""
        pattern = re.compile(name)
        pyatspi = self.desktop.atspi

        def match(acc):
            try:
                return (acc.getRoleName() == role and pattern.fullmatch(acc.name or "") and
                        acc.getState().contains(pyatspi.STATE_SHOWING))
            except Exception:
                return False
        try:
            return pyatspi.utils.findDescendant(root or self.app, match)
        except Exception:
            return None

    def text(self, name):
        """The text of the edit box with that accessible name."""
        box = self.find("text", name)
        if box is None:
            raise AssertionError(f"no edit box {name}")
        return box.queryText().getText(0, -1)

    def label(self, pattern):
        found = self.find("label", pattern)
        return found.name if found else None

    def dialog(self, caption):
        """A message box (or dialog) of the program with that caption, or None."""
        for child in self.app:
            try:
                if child.getRoleName() in ("alert", "dialog") and child.name == caption and \
                        child.getState().contains(self.desktop.atspi.STATE_SHOWING):
                    return child
            except Exception:
                pass
        return None

    def message(self, caption, timeout=10):
        """Waits for a message box; returns it and its text."""
        box = wait_until(lambda: self.dialog(caption), timeout, what=f"the box {caption}")
        texts = [self.desktop.atspi.utils.findDescendant(
            box, lambda acc: acc.getRoleName() == "label" and bool(acc.name))]
        return box, (texts[0].name if texts[0] else "")

    # Hands: xdotool on the screen.
    def centre(self, acc):
        ext = acc.queryComponent().getExtents(self.desktop.atspi.DESKTOP_COORDS)
        return ext.x + ext.width // 2, ext.y + ext.height // 2

    def click(self, acc, times=1, button=1):
        x, y = self.centre(acc)
        self.click_at(x, y, times, button)

    def click_at(self, x, y, times=1, button=1):
        arguments = ["mousemove", str(x), str(y), "click"]
        if times > 1:
            arguments += ["--repeat", str(times), "--delay", "25"]
        self.x.xdotool(*arguments, str(button))

    def press(self, role, name, root=None):
        found = wait_until(lambda: self.find(role, name, root), what=f"{role} {name}")
        self.click(found)

    def answer(self, caption, button):
        """Clicks a button of the message box with that caption; returns the box's text."""
        box, text = self.message(caption)
        self.press("push button", button, box)
        wait_until(lambda: self.gone(box), what=f"the box {caption} to close")
        return text

    def gone(self, acc):
        try:
            return not acc.getState().contains(self.desktop.atspi.STATE_SHOWING)
        except Exception:  # the object no longer exists
            return True

    def key(self, *keys):
        """Keys typed into the main window, brought to the front first as a click would."""
        self.x.xdotool("windowactivate", "--sync", self.window)
        self.x.xdotool("key", *keys)

    def set_time(self, hour, minute, second):
        """Turns the three set-time boxes from 00 with their spin buttons, the shorter way round."""
        for box, value, size in (("设定小时", hour, 24), ("设定分钟", minute, 60), ("设定秒钟", second, 60)):
            if value == 0:
                continue
            up = value <= size - value
            arrow = self.find("push button", box + ("增加" if up else "减少"))
            self.click(arrow, value if up else size - value)
            wait_until(lambda: self.text(box) == str(value), what=f"{box} to read {value}")

    def shown(self):
        return bool(self.x.visible_windows(x_fixture.TITLE))

    # The XEmbed tray: the icon itself, and the program's own popup menu.
    def tray_icon(self):
        """The centre of the icon in the notification area."""
        return wait_until(self.x.tray_icon, what="the tray icon")

    def click_tray_icon(self, times=1, button=1):
        self.click_at(*self.tray_icon(), times, button)

    def popups(self):
        """How many popup menus of the program are on the screen."""
        return len(self.x.popup_menus())

    def popup_menu(self):
        """The open popup menu's items, read as a screen reader reads them: (label, centre on the
        screen), "-" for separators. The first item takes the keyboard's focus on the way."""
        def first_item():
            for source in self.desktop.focus_events():
                try:
                    if source.getRoleName() == "menu item":
                        return source.parent
                except Exception:
                    pass
            return None
        self.desktop.focus_events()  # forget earlier ones
        self.x.xdotool("key", "Down")
        menu = wait_until(first_item, what="the popup menu's first item")
        items = []
        for item in menu:
            label = "-" if item.getRoleName() == "separator" else item.name
            items.append((label, self.centre(item)))
        return items

    def choose_from_popup(self, label):
        """Clicks the item of the open popup menu."""
        self.click_at(*dict(self.popup_menu())[label])

    # The tray, through the host's side of the StatusNotifierItem.
    def tray_item(self):
        if self.item is None:
            registered = wait_until(lambda: [args for name, args in bus_fixture.calls(self.desktop.watcher)
                                             if name == "RegisterStatusNotifierItem"],
                                    what="the tray item to register")
            bus = self.desktop.buses.bus(False)
            service = registered[0][0]
            self.item = bus.get_object(service, "/StatusNotifierItem")
            menu_path = self.item.Get(ITEM, "Menu", dbus_interface=PROPERTIES)
            self.menu = bus.get_object(service, menu_path)
        return self.item

    def tray_menu(self):
        """The menu's items as a host shows them: (label, id), "-" for separators."""
        self.tray_item()
        return bus_fixture.shown_menu(self.menu)

    def tray_labels(self):
        return [label for label, _ in self.tray_menu()]

    def choose_from_tray(self, label):
        ident = dict(self.tray_menu())[label]
        self.menu.Event(dbus.Int32(ident), "clicked", dbus.Int32(0, variant_level=1),
                        dbus.UInt32(0), dbus_interface=MENU)


def time_fields(text):
    found = TIME_TEXT.match(text)
    return tuple(int(v) for v in found.groups()) if found else None
