#!/usr/bin/python3
"""The whole program from outside, on a desktop of the test's own (see desktop.py): what a user
sees at start, a restart armed a few seconds ahead and cancelled, an alarm from a loaded MP3
silenced from the tray menu, and every way out.

    e2e_test.py AUTOSHUTDOWN PACED_PCM_PLUGIN [unittest arguments]
"""
import glob
import os
import signal
import sys
import time
import unittest

import dbus

import desktop
from desktop import Program, sleep_until, time_fields, wait_until

PROGRAM = PACED_PCM = None
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "services", "fixtures")
SESSION = None
LEAD = 10  # seconds from reading the clock to the armed time: room for the spin clicks


def setUpModule():
    global SESSION
    SESSION = desktop.Desktop(PACED_PCM)


def tearDownModule():
    if SESSION:
        SESSION.close()


class Journey(unittest.TestCase):
    def setUp(self):
        self.program = Program(SESSION, PROGRAM)
        self.addCleanup(self.end)

    def end(self):
        code = self.program.stop()
        with open(self.program.log.name, errors="replace") as log:
            self.assertEqual(code, 0, log.read()[-30000:])

    def armed_second(self):
        """A whole second LEAD seconds ahead, with its local time of day."""
        second = int(time.time()) + LEAD
        local = time.localtime(second)
        return second, (local.tm_hour, local.tm_min, local.tm_sec)

    def arm(self, radio, at):
        """Sets the time with the spin buttons, picks the action, and arms about 2.5 s ahead."""
        second, (hour, minute, sec) = at
        program = self.program
        program.set_time(hour, minute, sec)
        program.press("radio button", radio)
        sleep_until(second - 2.5)
        program.press("push button", "启动")
        text = program.answer("提示：", "确定")
        self.assertEqual(text, f"您设定了在【{hour:02d}时{minute:02d}分{sec:02d}秒】进行【{radio}】操作！")
        self.assertLess(time.time(), second, "armed too late for the test")
        self.assertIsNotNone(program.find("push button", "取消"))
        self.assertEqual(program.text("设定时间"), f"{hour:02d}时{minute:02d}分{sec:02d}秒")


class StartTest(Journey):
    def test_the_window_is_centred_and_drawn_as_its_form_says(self):
        geometry = self.program.x.xdotool("getwindowgeometry", "--shell", self.program.window)
        place = dict(line.split("=") for line in geometry.split())
        self.assertEqual((int(place["WIDTH"]), int(place["HEIGHT"])), (400, 254))
        left, top = (1280 - 400) // 2, (1024 - 254) // 2
        self.assertEqual((int(place["X"]), int(place["Y"])), (left, top))
        wait_until(lambda: (self.program.label("北京时间：.*") or "") != "标签", what="the first tick")
        shot = SESSION.screenshot(save_as=os.path.abspath("e2e-main-window.png"))

        def at(x, y):
            return shot.pixel(left + x, top + y)

        def some(colour, x, y, width, height, what):
            self.assertIn(colour, shot.pixels(left + x, top + y, width, height), what)

        black, white = (0, 0, 0), (255, 255, 255)
        # Black exactly inside its 400 x 254, the white root just outside.
        for x, y in ((0, 127), (399, 127), (200, 253), (0, 253), (399, 253)):
            self.assertEqual(at(x, y), black, f"background at {x}, {y}")
        for x, y in ((-1, 127), (400, 127), (200, 254), (200, -1)):
            self.assertEqual(at(x, y), white, f"outside at {x}, {y}")
        self.assertEqual(at(2, 100), black, "background")
        self.assertEqual(at(200, 251), black, "background below the groups")
        # 标签9: grey, white, grey from left to right, the caption in blue.
        self.assertLess(max(abs(c - 128) for c in at(25, 18)), 8, "title strip, left end")
        self.assertGreater(min(at(182, 18)), 245, "title strip, middle")
        self.assertLess(max(abs(c - 128) for c in at(338, 18)), 8, "title strip, right end")
        some((0, 0, 255), 24, 0, 80, 20, "the blue caption 自动关机")
        # Red group captions, white option texts, the green date and time, the green credits.
        some((255, 0, 0), 8, 21, 40, 12, "the red caption 设定：")
        some((255, 0, 0), 248, 152, 40, 12, "the red caption 操作：")
        some(white, 244 + 20, 77 + 13, 30, 16, "the white caption 关机")
        some((0, 255, 0), 4 + 10, 209 + 16, 212, 16, "the green date and time")
        some((0, 255, 0), 244 + 24, 209 + 12, 104, 24, "the green credits")
        # The hour box: white with its black 00; 按钮1 in the skinned look.
        self.assertEqual(at(4 + 8 + 4, 21 + 16 + 4), white, "hour box")
        some(black, 4 + 8 + 10, 21 + 16 + 6, 28, 20, "the hour's 00")
        self.assertEqual(at(4 + 275 + 1, 21 + 16 + 16), (0, 60, 116), "按钮1's border")
        # The controls as a screen reader finds them, in their initial state.
        program = self.program
        self.assertEqual([program.text(name) for name in ("设定小时", "设定分钟", "设定秒钟", "设定时间")],
                         ["00", "00", "00", ""])
        self.assertEqual(program.text("铃声文件"), "")
        for role, name in (("push button", "启动"), ("push button", "说明"), ("push button", "载入"),
                           ("push button", "关闭"), ("radio button", "关机"), ("check box", "整点报时")):
            self.assertIsNotNone(program.find(role, name), name)
        self.assertEqual(program.tray_labels(), ["隐藏", "-", "退出", "-"])

    def test_the_clock_text_changes_every_second(self):
        wait_until(lambda: self.program.text("现在时间"), what="the first tick")
        seen = []
        deadline = time.monotonic() + 3.2
        while time.monotonic() < deadline:
            before = time.time()
            text = self.program.text("现在时间")
            label = self.program.label("北京时间：.*")
            after = time.time()
            fields = time_fields(text)
            self.assertIsNotNone(fields, text)
            # The text is the local time of day of a moment of this read, to the second.
            allowed = {time.localtime(t)[3:6] for t in (before - 0.1, after)}
            self.assertIn(fields, allowed)
            day = time.localtime(after)
            self.assertTrue(label.startswith(f"北京时间：{day.tm_year}年{day.tm_mon}月{day.tm_mday}日"), label)
            if not seen or seen[-1] != text:
                seen.append(text)
            time.sleep(0.05)
        self.assertGreaterEqual(len(seen), 3, seen)
        steps = [(sum(a * b for a, b in zip(time_fields(t), (3600, 60, 1)))) for t in seen]
        self.assertTrue(all((b - a) % 86400 == 1 for a, b in zip(steps, steps[1:])), seen)


class ScheduleTest(Journey):
    def test_a_restart_armed_ahead_reaches_logind_in_its_second_and_is_cancelled(self):
        program = self.program
        at = self.armed_second()
        second = at[0]
        self.arm("重启", at)
        wait_until(lambda: any(m == "Reboot" for _, m, _ in SESSION.logind_calls()), timeout=LEAD,
                   what="the restart request")
        sleep_until(second + 1.3)
        calls = SESSION.logind_calls()
        reboots = [(when, args) for when, method, args in calls if method == "Reboot"]
        self.assertTrue(all(args == [False] for _, args in reboots), reboots)  # interactive false
        first = min(when for when, _ in reboots)
        self.assertGreaterEqual(first, second, "requested before its second")
        self.assertLess(first, second + 1, "not within its second")
        self.assertLess(max(when for when, _ in reboots), second + 1.25, "requested after its second")
        # Only CanReboot and Reboot, the check first.
        self.assertEqual({m for _, m, _ in calls}, {"CanReboot", "Reboot"})
        self.assertEqual(calls[0][1], "CanReboot")
        # Cancelled with "取消" and Yes: the message names it, the schedule is idle again.
        program.press("push button", "取消")
        question = program.answer("提示：", r"是\(Y\)|是")
        self.assertTrue(question.startswith(f"您将取消在【{program.text('设定时间')}】进行【重启】操作！"), question)
        text = program.answer("提示：", "确定")
        self.assertTrue(text.startswith("您已经取消了在【") and text.endswith("】进行【重启】操作！"), text)
        wait_until(lambda: program.find("push button", "启动"), what="启动 again")
        self.assertEqual(program.text("设定时间"), "")
        self.assertTrue(program.shown())


class AlarmTest(Journey):
    def test_an_alarm_from_a_loaded_mp3_rings_and_is_silenced_from_the_tray(self):
        program = self.program
        ringtone = os.path.realpath(os.path.join(FIXTURES, "mpeg1_l3_44k_stereo.mp3"))
        for old in glob.glob(os.path.join(SESSION.sound, "*")):
            os.remove(old)
        # 载入 opens the file dialog; the user types the path and confirms it.
        program.press("push button", "载入")
        dialog = wait_until(lambda: next((c for c in program.app if c.getRoleName() == "dialog"), None),
                            what="the file dialog")
        name_box = wait_until(lambda: program.find("text", ".*", dialog), what="the file name box")
        program.click(name_box)
        program.x.xdotool("type", "--delay", "5", ringtone)
        program.x.xdotool("key", "Return")
        wait_until(lambda: program.text("铃声文件") == ringtone, what="the path in 铃声文件")
        at = self.armed_second()
        self.arm("闹钟", at)
        self.assertEqual(glob.glob(os.path.join(SESSION.sound, "*")), [], "heard before its time")
        # It rings: 44.1 kHz stereo 16-bit samples, as the file has them, at the pace of playback.
        captured = os.path.join(SESSION.sound, "out_44100_2_16.raw")
        wait_until(lambda: os.path.exists(captured) and os.path.getsize(captured) > 0, timeout=LEAD,
                   what="the alarm to sound")
        self.assertGreaterEqual(time.time(), at[0])
        self.assertEqual(os.listdir(SESSION.sound), ["out_44100_2_16.raw"])
        wait_until(lambda: program.tray_labels() == ["隐藏", "-", "退出", "-", "关闭闹钟"],
                   what="关闭闹钟 in the tray menu")
        size = os.path.getsize(captured)
        wait_until(lambda: os.path.getsize(captured) > size, what="the sound to go on")
        with open(captured, "rb") as f:
            self.assertTrue(any(f.read(44100 * 4)), "the captured sound is silence")
        # Silenced from the tray menu: the sound stops, the item goes, the schedule is idle.
        program.choose_from_tray("关闭闹钟")
        wait_until(lambda: program.tray_labels() == ["隐藏", "-", "退出", "-"], what="关闭闹钟 to go")
        wait_until(lambda: program.find("push button", "启动"), what="the schedule to be idle")
        stopped = os.path.getsize(captured)
        time.sleep(0.5)  # a paced device takes 88 KB in that time while it plays
        self.assertEqual(os.path.getsize(captured), stopped, "still sounding")
        self.assertEqual(program.text("设定时间"), "")
        self.assertEqual(program.text("铃声文件"), ringtone)  # the ringtone stays loaded


class TrayWhileABoxIsOpenTest(Journey):
    def test_the_tray_item_answers_while_the_exit_question_is_open(self):
        program = self.program
        program.press("push button", "_")
        wait_until(lambda: not program.shown(), what="the window to hide")
        program.choose_from_tray("退出")
        box, _ = program.message("提示：")
        # The host's left clicks: the second within the double-click interval shows the window.
        for _ in range(2):
            program.tray_item().Activate(dbus.Int32(0), dbus.Int32(0), dbus_interface=desktop.ITEM)
        wait_until(program.shown, what="a double-click to bring the window back")
        self.assertEqual(program.tray_labels(), ["显示", "-", "退出", "-"])  # as they were
        # The host asks for the menu: the program pops it up at the cursor.
        program.tray_item().ContextMenu(dbus.Int32(0), dbus.Int32(0), dbus_interface=desktop.ITEM)
        wait_until(program.popups, what="the menu to pop up")
        program.x.xdotool("key", "Escape")
        wait_until(lambda: not program.popups(), what="the menu to close")
        self.assertFalse(program.gone(box), "the question closed")
        self.assertEqual(program.answer("提示：", r"否\(N\)|否"), "    是否真的要退出？")
        self.assertIsNone(program.process.poll())


class WaysOutTest(Journey):
    def thanks_once_then_exit(self):
        """The thanks box comes once, after the main window has gone; then exit code 0."""
        program = self.program
        text = program.answer("感谢：", "确定")
        self.assertEqual(text, "感谢使用本程序，欢迎下次继续使用！")
        deadline = time.monotonic() + 10
        while program.process.poll() is None and time.monotonic() < deadline:
            self.assertEqual(program.x.visible_windows("^感谢：$"), [], "the thanks box came twice")
            time.sleep(0.02)
        self.assertEqual(program.process.wait(timeout=1), 0)

    def main_window_gone_at_thanks(self):
        self.program.message("感谢：")
        self.assertFalse(self.program.shown(), "the main window is still shown at the thanks box")

    def test_x_answered_no_keeps_it_running(self):
        program = self.program
        program.press("push button", "X")
        question = program.answer("提示：", r"否\(N\)|否")
        self.assertEqual(question, "    是否真的要退出？")
        self.assertIsNone(program.process.poll())
        self.assertTrue(program.shown())
        first = program.text("现在时间")
        wait_until(lambda: program.text("现在时间") != first, timeout=3, what="the clock to go on")
        self.assertEqual(program.tray_labels(), ["隐藏", "-", "退出", "-"])

    def test_x_answered_yes(self):
        self.program.press("push button", "X")
        self.program.answer("提示：", r"是\(Y\)|是")
        self.main_window_gone_at_thanks()
        self.thanks_once_then_exit()

    def test_escape(self):
        self.program.key("Escape")
        self.main_window_gone_at_thanks()
        self.thanks_once_then_exit()

    def test_close_command_of_the_window_manager(self):
        self.program.key("alt+F4")  # openbox's Close
        self.main_window_gone_at_thanks()
        self.thanks_once_then_exit()

    def test_exit_from_the_tray_menu(self):
        self.program.choose_from_tray("退出")
        self.program.answer("提示：", r"是\(Y\)|是")
        self.main_window_gone_at_thanks()
        self.thanks_once_then_exit()

    def test_sigterm_ends_it_at_once_without_thanks(self):
        program = self.program
        program.process.send_signal(signal.SIGTERM)
        started = time.monotonic()
        self.assertEqual(program.process.wait(timeout=5), 0)
        self.assertLess(time.monotonic() - started, 2)
        self.assertEqual(program.x.visible_windows("^感谢：$"), [])


if __name__ == "__main__":
    PROGRAM, PACED_PCM = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
