#!/usr/bin/python3
"""The test build of autoshutdown.exe under Wine, driven from outside as a user drives it: X
mouse clicks and keys (xdotool) on the places window_reader.exe reports, typing into the file
dialog; read back through window_reader.exe, the test build's power log and the paced ALSA device
that Wine's sound driver plays into. The test build's clock is shifted by whole seconds so that
the set time 01:01:01 (one click on each up arrow) or a full hour comes within seconds.

    program_e2e_test.py SESSION-DIR autoshutdown_test_build.exe window_reader.exe FIXTURES \
        [unittest arguments]

Run inside with_trayer.sh (an XEmbed notification area on the session's X server), with the
sound test's ALSA configuration (ALSA_CONFIG_PATH, PACED_PCM_CAPTURE).
"""
import glob
import os
import subprocess
import sys
import tempfile
import time
import unittest

SESSION = PROGRAM = READER = FIXTURES = None
ENV = {}
TIP = " 定时关机程序\r\n作者：自动关机开发组\r\n欢迎反馈意见和建议"
# One restart request, as the power table sees it: the privilege step, then ExitWindowsEx.
RESTART = [
    "GetVersionExA(148)",
    "GetCurrentProcess()",
    "OpenProcessToken(process,0x28)",
    "LookupPrivilegeValueA(NULL,SeShutdownPrivilege)",
    "AdjustTokenPrivileges(token,0,1:19/0x2,0,NULL,NULL)",
    "GetLastError()=0",
    "CloseHandle(token)",
    "ExitWindowsEx(0x2,0)",
]


def wait_until(condition, timeout=10, what="the condition"):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.05)


def seconds_of_day(text):
    """07时05分09秒 -> seconds since midnight."""
    return int(text[0:2]) * 3600 + int(text[3:5]) * 60 + int(text[6:8])


def wine(*arguments, timeout=30):
    """Runs a Windows program of the session; its exit code and output (through a file: helpers
    that Wine starts would hold a pipe open)."""
    with tempfile.TemporaryFile(dir=SESSION) as output:
        code = subprocess.run(["wine", *arguments], env=ENV, stdin=subprocess.DEVNULL,
                              stdout=output, stderr=subprocess.DEVNULL, timeout=timeout).returncode
        output.seek(0)
        return code, output.read().decode("utf-8", "replace")


def reader(*arguments):
    return wine(READER, *arguments)


def xdotool(*arguments):
    return subprocess.run(["xdotool", *map(str, arguments)], env=ENV, check=True,
                          stdout=subprocess.PIPE, text=True).stdout


class Control:
    def __init__(self, line):
        fields = line.split("|")
        self.kind, self.parent = fields[1], fields[2].split(":", 1)[1]
        self.width, self.height = map(int, fields[3].split(",")[2:])
        self.enabled, self.visible, self.checked = int(fields[4]), int(fields[5]), int(fields[6])
        self.text = fields[7]
        self.x, self.y = map(int, fields[8].split(","))

    def centre(self):
        return self.x + self.width // 2, self.y + self.height // 2


class Program:
    """The test build running with its clock shifted so that the real second `at` reads
    `reads` (seconds of the day) in the program."""

    def __init__(self, test, reads, at):
        self.test = test
        self.work = tempfile.mkdtemp(dir=SESSION, prefix="e2e.")
        self.power_log = os.path.join(self.work, "power.log")
        local = time.localtime(at)
        self.shift = reads - (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec)
        env = dict(ENV, AUTOSHUTDOWN_TEST_POWER_LOG="Z:" + self.power_log.replace("/", "\\"),
                   AUTOSHUTDOWN_TEST_CLOCK_SHIFT=str(self.shift))
        self.output = open(os.path.join(self.work, "program.out"), "wb")
        self.process = subprocess.Popen(["wine", PROGRAM], env=env, stdin=subprocess.DEVNULL,
                                        stdout=self.output, stderr=subprocess.STDOUT)
        test.addCleanup(self.kill)
        wait_until(lambda: self.shown(), timeout=30, what="the main window")
        self.xwindow = xdotool("search", "--onlyvisible", "--name", "^自动关机$").split()[0]

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.output.close()

    def real_time_of(self, seconds):
        """The real time (since 1970) of the next moment the program's clock reads `seconds` of
        the day, near now."""
        now = time.time()
        local = time.localtime(now)
        reads = (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + self.shift) % 86400
        return int(now) + (seconds - reads) % 86400

    def dump(self):
        code, text = reader("dump", "自动关机")
        self.test.assertEqual(code, 0, "the main window is gone")
        lines = []
        for line in text.split("\n")[:-1]:  # a text of several lines goes on the next ones
            if line.startswith(("window|", "control|")) or not lines:
                lines.append(line)
            else:
                lines[-1] += "\n" + line
        return [Control(line) for line in lines[1:]]

    def shown(self):
        code, text = reader("dump", "自动关机")
        return code == 0 and text.split("|")[3] == "1"

    def control(self, kind, parent, text=None, index=0):
        found = [c for c in self.dump() if c.kind == kind and c.parent == parent
                 and (text is None or c.text == text)]
        found.sort(key=lambda c: (c.y, c.x))
        self.test.assertGreater(len(found), index, f"no {kind} {text} in {parent}")
        return found[index]

    def click(self, control, dx=None, dy=None, button=1, repeat=1):
        x = control.x + (control.width // 2 if dx is None else dx)
        y = control.y + (control.height // 2 if dy is None else dy)
        xdotool("mousemove", x, y, "click", "--repeat", repeat, "--delay", 120, button)

    def boxes(self):
        code, text = reader("boxes")
        return [line.split("|", 2)[1:] for line in text.splitlines()] if code == 0 else []

    def answer(self, caption, key="Return"):
        """The text of the box with that caption, answered with a key."""
        text = wait_until(lambda: next((t for c, t in self.boxes() if c == caption), None),
                          what=f"the box {caption}")
        box = xdotool("search", "--onlyvisible", "--name", f"^{caption}$").split()[0]
        xdotool("windowactivate", "--sync", box)
        xdotool("key", key)
        wait_until(lambda: all(c != caption for c, _ in self.boxes()), what=f"{caption} to close")
        return text

    def time_text(self):
        return self.control("Edit", "时间：", index=1).text

    def set_time(self, clicks):
        """Clicks the up arrows of hour, minute and second from 00."""
        arrows = sorted((c for c in self.dump() if c.kind == "msctls_updown32"), key=lambda c: c.x)
        self.test.assertEqual(len(arrows), 3)
        for arrow, count in zip(arrows, clicks):
            if count:
                self.click(arrow, dy=arrow.height // 4, repeat=count)
        wait_until(lambda: [c.text for c in sorted((c for c in self.dump() if c.kind == "Edit"
                                                    and c.parent == "设定："), key=lambda c: c.x)]
                   == [str(n) if n else "00" for n in clicks], what="the set time")

    def arm(self, radio, expected):
        self.click(self.control("Button", "选项：", radio))
        self.click(self.control("Button", "设定：", "启动"))
        self.test.assertEqual(self.answer("提示："), f"您设定了在【{expected}】进行【{radio}】操作！")
        wait_until(lambda: self.control("Edit", "时间：", index=0).text == expected,
                   what="the armed time")
        wait_until(lambda: any(c.kind == "Button" and c.parent == "设定：" and c.text == "取消"
                               for c in self.dump()), what="启动 to read 取消")

    def power_calls(self):
        if not os.path.exists(self.power_log):
            return []
        with open(self.power_log) as log:
            return [(float(line.split(" ", 1)[0]), line.split(" ", 1)[1].rstrip("\n"))
                    for line in log]

    def load_ringtone(self, path):
        """载入, then the path typed into the file dialog."""
        self.click(self.control("Button", "铃声：", "载入"))
        caption = wait_until(lambda: next((c for c, _ in self.boxes() if c), None),
                             what="the file dialog")
        dialog = xdotool("search", "--onlyvisible", "--name", f"^{caption}$").split()[0]
        xdotool("windowactivate", "--sync", dialog)
        windows_path = "Z:" + path.replace("/", "\\")
        xdotool("type", "--delay", 20, windows_path)
        xdotool("key", "Return")
        wait_until(lambda: self.control("Edit", "铃声：").text == windows_path,
                   what="the path in 编辑框1")
        self.test.assertEqual(self.boxes(), [], "the dialog stayed")
        return windows_path

    def tray_icon(self):
        def docked():
            code, text = reader("tray")
            icons = [tuple(map(int, line.split("|")[1].split(","))) for line in text.splitlines()]
            # Docked in trayer's area at the bottom once it has left where Wine made it.
            return next(((x + w // 2, y + h // 2) for x, y, w, h in icons if y > 0), None)
        return wait_until(docked, what="the tray icon")

    def thanks_then_exit(self):
        wait_until(lambda: any(c == "感谢：" for c, _ in self.boxes()), what="the thanks box")
        self.test.assertEqual(self.boxes(), [["感谢：", "感谢使用本程序，欢迎下次继续使用！"]])
        self.test.assertFalse(self.shown(), "the main window is shown under the thanks")
        self.answer("感谢：")
        self.test.assertEqual(self.process.wait(timeout=10), 0)


class Sound:
    """What the paced device has taken, in bytes, whatever format Wine opened it in."""

    def __init__(self):
        self.folder = os.environ["PACED_PCM_CAPTURE"]
        for old in glob.glob(os.path.join(self.folder, "*")):
            os.remove(old)

    def taken(self):
        return sum(os.path.getsize(f) for f in glob.glob(os.path.join(self.folder, "out_*.raw")))

    def growing(self):
        size = self.taken()
        return wait_until(lambda: self.taken() > size, timeout=3, what="the sound to go on")

    def silenced(self):
        """Nothing more is taken for half a second (the device takes about 88 KB in that time
        while the ringtone plays), once what was on its way has gone through."""
        def settled():
            size = self.taken()
            time.sleep(0.5)
            return self.taken() == size
        wait_until(settled, timeout=5, what="the sound to stop")

    def audible(self):
        data = b""
        for name in glob.glob(os.path.join(self.folder, "*.raw")):
            with open(name, "rb") as captured:
                data += captured.read()
        return any(data)


class RestartAndTrayTest(unittest.TestCase):
    def test_a_restart_reaches_the_power_table_in_its_second_then_the_tray_and_its_way_out(self):
        lead = 10  # from the start to the armed second: room to start, click and confirm
        armed = int(time.time()) + 1 + lead
        program = Program(self, seconds_of_day("01时01分01秒"), armed)
        program.set_time((1, 1, 1))
        program.arm("重启", "01时01分01秒")
        self.assertEqual([c.text for c in sorted((c for c in program.dump() if c.kind == "Edit"
                                                  and c.parent == "设定："), key=lambda c: c.x)],
                         ["01", "01", "01"], "the padded boxes")
        self.assertLess(time.time(), armed, "armed too late for the test")
        print(f"\narmed {armed - time.time():.1f} s ahead", file=sys.stderr)
        self.assertEqual(program.power_calls(), [], "a power call before its time")
        wait_until(lambda: time.time() > armed + 1.5, timeout=lead + 3, what="the armed second")
        calls = program.power_calls()
        self.assertTrue(calls, "no restart request")
        self.assertEqual(len(calls) % len(RESTART), 0, calls)
        self.assertEqual([name for _, name in calls],
                         RESTART * (len(calls) // len(RESTART)))
        self.assertGreaterEqual(calls[0][0], armed, "requested before its second")
        self.assertLess(calls[0][0], armed + 1, "not within its second")
        self.assertLess(calls[-1][0], armed + 1.25, "requested after its second")
        print(f"{len(calls) // len(RESTART)} restart requests, from +{calls[0][0] - armed:.3f} s "
              f"to +{calls[-1][0] - armed:.3f} s into the armed second", file=sys.stderr)
        self.assertEqual(program.control("Edit", "时间：", index=0).text, "01时01分01秒",
                         "firing disarmed the schedule")

        # The tray: the icon with its tip.
        x, y = program.tray_icon()
        xdotool("mousemove", 0, 0, "mousemove", x, y, "mousemove_relative", 1, 1)
        tip = wait_until(lambda: (lambda r: r[1][4:].rstrip("\n") if r[0] == 0 else None)(
            reader("tip")), what="the tip")
        self.assertEqual(tip, TIP)
        # Right-click: the menu; its first item, 隐藏, hides the window. (Its items cannot be read
        # from another process under Wine: a menu's items live in the process that made it.)
        xdotool("mousemove", x, y, "click", 3)
        wait_until(lambda: reader("menus")[0] == 0, what="the popup menu")
        xdotool("key", "Down", "Return")
        wait_until(lambda: not program.shown(), what="隐藏 to hide the window")
        # A double-click shows it again.
        xdotool("mousemove", x, y, "click", "--repeat", 2, "--delay", 80, 1)
        wait_until(program.shown, what="the double-click to show the window")
        # Right-click again: 显示, -, 退出: the second item asks, 是 ends with the thanks once.
        xdotool("mousemove", x, y, "click", 3)
        wait_until(lambda: reader("menus")[0] == 0, what="the popup menu")
        xdotool("key", "Down", "Down", "Return")
        self.assertEqual(program.answer("提示：", "y"), "    是否真的要退出？")
        program.thanks_then_exit()


class SoundTest(unittest.TestCase):
    def test_a_chime_at_the_full_hour_and_an_alarm_heard_and_silenced_by_closing(self):
        lead = 10  # from the start to the full hour: room to load the ringtone
        hour = int(time.time()) + 1 + lead
        program = Program(self, seconds_of_day("01时00分00秒"), hour)
        sound = Sound()
        ringtone = os.path.realpath(os.path.join(FIXTURES, "mpeg1_l3_44k_stereo.mp3"))
        program.load_ringtone(ringtone)
        program.click(program.control("Button", "选项：", "整点报时"))
        wait_until(lambda: program.control("Button", "选项：", "整点报时").checked == 1,
                   what="整点报时 ticked")
        self.assertEqual(program.boxes(), [])
        self.assertLess(time.time(), hour - 0.5, "the chime's hour came too soon for the test")
        print(f"\nchime ticked {hour - time.time():.1f} s before the hour", file=sys.stderr)
        self.assertEqual(sound.taken(), 0, "heard before the full hour")
        wait_until(lambda: sound.taken() > 0, timeout=lead + 3, what="the chime")
        self.assertGreaterEqual(time.time(), hour)
        sound.growing()
        self.assertTrue(sound.audible(), "the chime is silence")
        # Past its second, where every tick starts it again.
        wait_until(lambda: time.time() > hour + 1.3, what="the end of the chime's second")
        program.click(program.control("Button", "铃声：", "关闭"))
        sound.silenced()

        # The alarm, armed some seconds ahead in the same hour: room for the clicks and the box.
        now = seconds_of_day(program.time_text())
        second = now % 60 + 10
        self.assertLess(second, 60)
        expected = f"01时00分{second:02d}秒"
        at = program.real_time_of(seconds_of_day(expected))
        program.set_time((1, 0, second))
        program.arm("闹钟", expected)
        self.assertLess(time.time(), at, "armed too late for the test")
        print(f"alarm armed {at - time.time():.1f} s ahead", file=sys.stderr)
        before = sound.taken()
        wait_until(lambda: sound.taken() > before, timeout=10, what="the alarm")
        self.assertGreaterEqual(time.time(), at, "rang before its time")
        sound.growing()
        wait_until(lambda: time.time() > at + 1.3, what="the end of the alarm's second")
        program.click(program.control("Button", "铃声：", "关闭"))
        sound.silenced()
        wait_until(lambda: program.control("Edit", "时间：", index=0).text == "",
                   what="关闭 to disarm")
        self.assertEqual(program.control("Edit", "铃声：").text, "Z:" + ringtone.replace("/", "\\"))
        self.assertEqual(program.power_calls(), [])


if __name__ == "__main__":
    SESSION, PROGRAM, READER, FIXTURES = map(os.path.abspath, sys.argv[1:5])
    ENV = dict(l.split("=", 1) for l in subprocess.run(
        ["bash", "-c", '. "$1/env" && env -0', "_", SESSION], check=True,
        stdout=subprocess.PIPE, text=True).stdout.split("\0") if "=" in l)
    unittest.main(argv=sys.argv[:1] + sys.argv[5:], verbosity=2)
