#!/usr/bin/python3
"""The whole program from outside on a desktop whose notification area is XEmbed (trayer, as on
many lightweight desktops): the icon takes the mouse itself and the program pops up its own
menu. Right-click, the ways out and back through that menu, and the icon while a box, the file
dialog or the menu is open.

    xembed_tray_test.py AUTOSHUTDOWN PACED_PCM_PLUGIN [unittest arguments]
"""
import os
import sys
import unittest

import desktop
from desktop import Program, wait_until

PROGRAM = PACED_PCM = None
SESSION = None
MENU = ["隐藏", "-", "退出", "-"]
MENU_HIDDEN = ["显示", "-", "退出", "-"]


def setUpModule():
    global SESSION
    SESSION = desktop.Desktop(PACED_PCM, tray="xembed")


def tearDownModule():
    if SESSION:
        SESSION.close()


class XEmbedTrayJourney(unittest.TestCase):
    def setUp(self):
        self.program = Program(SESSION, PROGRAM)
        self.addCleanup(self.end)
        self.program.tray_icon()  # docked

    def end(self):
        code = self.program.stop()
        with open(self.program.log.name, errors="replace") as log:
            self.assertEqual(code, 0, log.read()[-30000:])

    def open_menu(self):
        """Right-click on the icon: the program's popup menu; returns its labels."""
        before = self.program.popups()
        self.program.click_tray_icon(button=3)
        wait_until(lambda: self.program.popups() > before, what="the menu to pop up")
        return [label for label, _ in self.program.popup_menu()]

    def close_menu(self):
        popups = self.program.popups()
        self.program.x.xdotool("key", "Escape")
        wait_until(lambda: self.program.popups() < popups, what="the menu to close")

    def hidden(self):
        return not self.program.shown()

    def test_right_click_pops_up_the_menu_with_its_visible_items(self):
        self.assertEqual(self.open_menu(), MENU)
        self.close_menu()
        self.assertTrue(self.program.shown())

    def test_exit_from_the_menu_thanks_then_ends_with_code_0(self):
        program = self.program
        self.open_menu()
        program.choose_from_popup("退出")
        self.assertEqual(program.answer("提示：", r"是\(Y\)|是"), "    是否真的要退出？")
        program.message("感谢：")
        self.assertFalse(program.shown(), "the main window is still shown at the thanks box")
        self.assertEqual(program.answer("感谢：", "确定"), "感谢使用本程序，欢迎下次继续使用！")
        self.assertEqual(program.process.wait(timeout=10), 0)

    def test_hide_and_show_from_the_menu(self):
        self.open_menu()
        self.program.choose_from_popup("隐藏")
        wait_until(self.hidden, what="the window to hide")
        self.assertEqual(self.open_menu(), MENU_HIDDEN)
        self.program.choose_from_popup("显示")
        wait_until(self.program.shown, what="the window to come back")
        self.assertEqual(self.open_menu(), MENU)
        self.close_menu()

    def test_the_icon_answers_while_the_exit_question_is_open(self):
        program = self.program
        program.press("push button", "_")
        wait_until(self.hidden, what="the window to hide")
        self.open_menu()
        program.choose_from_popup("退出")
        box, _ = program.message("提示：")
        program.click_tray_icon(times=2)
        wait_until(program.shown, what="a double-click to bring the window back")
        self.assertEqual(self.open_menu(), MENU_HIDDEN)  # the items stay as they were
        self.close_menu()
        self.assertFalse(program.gone(box), "the question closed")
        self.assertEqual(program.answer("提示：", r"否\(N\)|否"), "    是否真的要退出？")
        self.assertIsNone(program.process.poll())

    def test_the_icon_answers_while_the_file_dialog_is_open(self):
        program = self.program
        program.press("push button", "载入")
        dialog = wait_until(lambda: next((c for c in program.app if c.getRoleName() == "dialog"), None),
                            what="the file dialog")
        self.open_menu()
        program.choose_from_popup("隐藏")
        wait_until(self.hidden, what="the window to hide")
        program.click_tray_icon(times=2)
        wait_until(program.shown, what="a double-click to bring the window back")
        self.assertFalse(program.gone(dialog), "the dialog closed")
        program.x.xdotool("key", "Escape")  # the dialog has the focus: cancelled
        wait_until(lambda: program.gone(dialog), what="the dialog to close")

    def test_the_icon_answers_while_its_menu_is_open(self):
        program = self.program
        program.press("push button", "_")
        wait_until(self.hidden, what="the window to hide")
        self.open_menu()
        program.click_tray_icon(times=2)  # the first press closes the menu
        wait_until(program.shown, what="a double-click to bring the window back")
        self.assertEqual(program.popups(), 0)


if __name__ == "__main__":
    PROGRAM, PACED_PCM = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
