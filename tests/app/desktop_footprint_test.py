#!/usr/bin/python3
"""What the real program leaves on a desktop besides its windows, seen from outside under Xvfb
with openbox:
- the captions that window lists and task switchers read (WM_NAME, _NET_WM_NAME): "自动关机"
  for MainWindow, and for HelpWindow the empty caption of its form, not the program's name;
- files: with a private home, private XDG folders and a private working folder, using the file
  dialog (a file confirmed, then a cancel) and ending the program leaves every one of them as it
  was: the program keeps nothing between runs.

    desktop_footprint_test.py AUTOSHUTDOWN
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

from Xlib import X, display

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import bus_fixture  # noqa: E402
import x_fixture  # noqa: E402

PROGRAM = None
HELP = (4 + 333 + 26, 21 + 16 + 16)  # 按钮7 "说明" in 分组框1
LOAD = (4 + 124 + 22, 152 + 33 + 8)  # 按钮2 "载入" in 分组框4
XDG_FOLDERS = ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME")


def tree(folder):
    """Every path under the folder with its size and modification time."""
    found = {}
    for parent, folders, files in os.walk(folder):
        for name in folders + files:
            path = os.path.join(parent, name)
            status = os.lstat(path)
            found[os.path.relpath(path, folder)] = (status.st_size, status.st_mtime_ns)
    return found


class DesktopFootprintTest(unittest.TestCase):
    def setUp(self):
        self.buses = bus_fixture.Buses()
        self.addCleanup(self.buses.close)
        self.x = x_fixture.XServer()
        self.addCleanup(self.x.close)
        self.x.start_window_manager()
        self.dpy = display.Display(self.x.display)
        self.addCleanup(self.dpy.close)

    def launch(self, cwd=None, **env):
        env = self.buses.environment(DISPLAY=self.x.display, **env)
        env.pop("QT_QPA_PLATFORM", None)  # Qt's own choice of platform
        self.program = subprocess.Popen([PROGRAM], env=env, cwd=cwd, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.addCleanup(self.stop)
        self.window = self.x.wait_until(lambda: self.x.visible_windows(x_fixture.TITLE),
                                        what="the main window")[0]
        self.x.wait_until(lambda: self.x.wm_state(self.window) == "Normal", what="the window")

    def stop(self):
        if self.program.poll() is None:
            self.program.send_signal(signal.SIGTERM)
            self.assertEqual(self.program.wait(timeout=10), 0)

    def new_window(self, known, what):
        """The one visible window of the program that is not among the known ones."""
        return self.x.wait_until(
            lambda: [w for w in self.x.visible_windows_by_class("autoshutdown") if w not in known],
            what=what)[0]

    def caption(self, window, name):
        """A caption property of the window as bytes, or None when it is not set."""
        found = self.dpy.create_resource_object("window", int(window)).get_full_property(
            self.dpy.intern_atom(name), X.AnyPropertyType)
        return None if found is None else bytes(found.value)

    def test_captions(self):
        self.launch()
        self.assertEqual(self.caption(self.window, "_NET_WM_NAME"), "自动关机".encode())
        self.assertTrue(self.caption(self.window, "WM_NAME"))
        self.x.click(self.window, *HELP)
        help_window = self.new_window({self.window}, "the help window")
        self.assertEqual(self.caption(help_window, "_NET_WM_NAME"), b"")
        self.assertEqual(self.caption(help_window, "WM_NAME"), b"")

    def test_the_file_dialog_writes_nothing(self):
        folder = tempfile.mkdtemp(prefix="autoshutdown-footprint-")
        self.addCleanup(shutil.rmtree, folder)
        places = {name: os.path.join(folder, name) for name in ("home", "work") + XDG_FOLDERS}
        for place in places.values():
            os.mkdir(place)
        ringtone = os.path.join(folder, "ring.mp3")
        shutil.copy(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "services",
                                 "fixtures", "mpeg25_l3_8k_mono.mp3"), ringtone)
        before = {name: tree(place) for name, place in places.items()}
        self.launch(cwd=places["work"], HOME=places["home"],
                    **{name: places[name] for name in XDG_FOLDERS})
        for answer in (["type", "--delay", "5", ringtone], ["key", "Escape"]):
            self.x.click(self.window, *LOAD)
            dialog = self.new_window({self.window}, "the file dialog")
            self.x.xdotool("windowfocus", "--sync", dialog)
            if answer[0] == "type":
                self.x.xdotool("key", "ctrl+a")  # the name proposed, if any, goes
                self.x.xdotool(*answer)
                self.x.xdotool("key", "Return")
            else:
                self.x.xdotool(*answer)
            # A name that was not taken would have kept the dialog up, with a warning over it.
            self.x.wait_until(
                lambda: self.x.visible_windows_by_class("autoshutdown") == [self.window],
                what="the dialog to close and leave the main window alone")
        self.stop()
        for name, place in places.items():
            self.assertEqual(tree(place), before[name], name)


if __name__ == "__main__":
    PROGRAM = sys.argv[1]
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
