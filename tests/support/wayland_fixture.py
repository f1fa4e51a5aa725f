"""A private Wayland compositor for tests: sway on its headless backend, with or without
XWayland, whose own report (swaymsg get_tree) says which windows a program has, of which kind
(a Wayland client's or an X client's through XWayland), where and how large.

sway refuses to run as root: then it runs as nobody, in a runtime folder of its own, and lets
the test's user reach its X server.
"""
import json
import os
import pwd
import shutil
import subprocess
import tempfile

from x_fixture import wait_until

# Written by sway's own start-up, once its sockets (and XWayland's) are there.
READY = "ready"


class Sway:
    def __init__(self, xwayland):
        if not shutil.which("sway") or not shutil.which("swaymsg"):
            raise RuntimeError("sway is needed")
        self.folder = tempfile.mkdtemp(prefix="autoshutdown-sway-")
        self.user = pwd.getpwnam("nobody") if os.getuid() == 0 else pwd.getpwuid(os.getuid())
        config = os.path.join(self.folder, "config")
        with open(config, "w") as f:
            f.write(f"xwayland {'enable' if xwayland else 'disable'}\n")
            f.write(f"exec sh -c 'printf %s \"$DISPLAY\" > \"$XDG_RUNTIME_DIR/{READY}.new\" && "
                    f"mv \"$XDG_RUNTIME_DIR/{READY}.new\" \"$XDG_RUNTIME_DIR/{READY}\"'\n")
        os.chown(self.folder, self.user.pw_uid, self.user.pw_gid)
        os.chmod(self.folder, 0o700)
        env = {name: value for name, value in os.environ.items()
               if name not in ("DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK", "DBUS_SESSION_BUS_ADDRESS")}
        env.update(XDG_RUNTIME_DIR=self.folder, HOME=self.folder, WLR_BACKENDS="headless",
                   WLR_RENDERER="pixman", WLR_LIBINPUT_NO_DEVICES="1")
        self.log = open(os.path.join(self.folder, "sway.log"), "w")
        self.process = subprocess.Popen(self._as_user(["sway", "-c", config]), env=env,
                                         stdout=self.log, stderr=subprocess.STDOUT)
        try:
            wait_until(lambda: os.path.exists(os.path.join(self.folder, READY)) or
                       self.process.poll() is not None, what="sway")
            if self.process.poll() is not None:
                raise RuntimeError(f"sway did not start: {self._said()}")
            names = os.listdir(self.folder)
            self.socket = os.path.join(self.folder, next(n for n in names if n.startswith("sway-ipc.")))
            self.wayland = os.path.join(
                self.folder, next(n for n in names if n.startswith("wayland-") and "." not in n))
            with open(os.path.join(self.folder, READY)) as f:
                self.display = f.read().strip()
            if xwayland and not self.display:
                raise RuntimeError(f"sway started no XWayland: {self._said()}")
            if self.display and self.user.pw_uid != os.getuid():
                self._let_the_test_user_in()
        except BaseException:
            self.close()
            raise

    def _as_user(self, command):
        if self.user.pw_uid == os.getuid():
            return command
        return ["setpriv", f"--reuid={self.user.pw_uid}", f"--regid={self.user.pw_gid}",
                "--clear-groups"] + command

    def _said(self):
        with open(os.path.join(self.folder, "sway.log")) as f:
            return f.read()[-1500:]

    def _let_the_test_user_in(self):
        """XWayland admits its own user only: admits the test's user too (xhost +si:localuser)."""
        name = pwd.getpwuid(os.getuid()).pw_name.encode()
        code = ("import sys; from Xlib import X, display; d = display.Display(sys.argv[1]); "
                "d.change_hosts(X.HostInsert, X.FamilyServerInterpreted, "
                "list(b'localuser\\0' + sys.argv[2].encode())); d.sync()")
        subprocess.run(self._as_user(["/usr/bin/python3", "-c", code, self.display, name]),
                       env=dict(os.environ, DISPLAY=self.display), check=True, timeout=20,
                       capture_output=True)

    def environment(self, env, x=True):
        """A program's environment on this desktop: WAYLAND_DISPLAY, and DISPLAY where XWayland
        runs and `x` is true."""
        env = dict(env, WAYLAND_DISPLAY=self.wayland)
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DEBUG", None)  # a trace is asked for by the program's own environment
        if x and self.display:
            env["DISPLAY"] = self.display
        return env

    def views(self, pid=None):
        """The windows sway shows, as its tree describes them (of one process if pid is given)."""
        out = subprocess.run(["swaymsg", "-s", self.socket, "-r", "-t", "get_tree"],
                             capture_output=True, text=True, check=True, timeout=10).stdout
        found = []

        def walk(node):
            if node.get("pid") and (pid is None or node["pid"] == pid):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(json.loads(out))
        return found

    def output_size(self):
        out = subprocess.run(["swaymsg", "-s", self.socket, "-r", "-t", "get_outputs"],
                             capture_output=True, text=True, check=True, timeout=10).stdout
        rect = json.loads(out)[0]["rect"]
        return rect["width"], rect["height"]

    def plug_keyboard(self, env):
        """A virtual keyboard that stays plugged in: programs bind the seat's keyboard when one
        appears, and keys typed later (type_keys) then reach them with nothing to wait for."""
        self.keyboard = subprocess.Popen(["wtype", "-s", "3600000", "-k", "Shift_L"],
                                         env=self.environment(env))

    def type_keys(self, env, *keys):
        """Keys pressed on a virtual keyboard (wtype), into the window that has the focus."""
        command = ["wtype"]
        for key in keys:
            command += ["-k", key]
        subprocess.run(command, env=self.environment(env), check=True, timeout=10)

    def close(self):
        if getattr(self, "keyboard", None):
            self.keyboard.kill()
            self.keyboard.wait()
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)
