// The program's own windows over Win32, loaded in-process with their real forms and handlers on
// recording power and playback: MainWindow's controls read back from the live Win32 controls
// (class, container, place, size, text, state, font), the look's pixels in the three schemes,
// the ways out with their message boxes (answers, task-modal, no owner, the thanks once, the
// clock ticking under an open box), the session end, and HelpWindow.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "app/help_window.h"
#include "app/main_window.h"
#include "platform/look_colours.h"
#include "platform/win32/open_file_dialog.h"
#include "platform/win32/popup_menu.h"
#include "platform/win32/tray_icon_host.h"
#include "platform/win32/win32_control_look.h"
#include "platform/win32/win32_message_box.h"
#include "platform/win32/win32_window.h"
#include "platform/win32/win32_window_system.h"
#include "services/timer.h"
#include "support/recording_playback.h"
#include "support/recording_power.h"
#include "win32_ui.h"

using platform::Window;
using platform::win32::Win32Window;
using platform::win32::Win32WindowSystem;
using win32_ui::PumpFor;
using win32_ui::PumpUntil;

namespace {

// The clock, counting its reads (the clock tick is its one reader) for the box's helper thread.
class CountingClock final : public platform::Clock {
 public:
  // Returns one fixed time, so each tick yields the same text. Each call bumps reads. That counter
  // is mutable so this const override can change it, and atomic because a box's callback polls it
  // from another thread while the window's timer calls this.
  platform::LocalDateTime now() const override {
    ++reads;
    return {2024, 3, 9, 9, 5, 7};
  }
  mutable std::atomic<int> reads{0};
};

// The real message boxes, with each box's caption noted.
class NotedBoxes final : public platform::MessageBoxBackend {
 public:
  // The caption is noted before the real box opens, so it counts even while the box is still
  // waiting for its answer. The lock is dropped before boxes_.show, because a box blocks until
  // answered and captions() may be called from another thread meanwhile.
  platform::MessageAnswer show(const platform::MessageBoxRequest& request) override {
    {
      std::lock_guard lock(mutex_);
      captions_.push_back(request.caption);
    }
    return boxes_.show(request);
  }
  // Returns a copy taken under the lock, so the caller's vector does not change as later boxes are
  // noted.
  std::vector<std::string> captions() const {
    std::lock_guard lock(mutex_);
    return captions_;
  }

 private:
  platform::win32::Win32MessageBoxes boxes_;
  mutable std::mutex mutex_;
  std::vector<std::string> captions_;
};

// Members are built in declaration order. services takes references to windows, boxes, clock,
// power, player and look, so it must follow them, and main is loaded from services last.
// Destruction runs in reverse, so the window's teardown in the destructor body happens while all
// of these still exist.
struct Program {
  // An empty ShellApis is the default. The tray and popup test passes Shell::Apis() so the popup
  // menu and file dialog calls are answered by the test.
  explicit Program(platform::win32::ShellApis shell = {}) : windows(shell) {}
  Win32WindowSystem windows;
  NotedBoxes boxes;
  platform::win32::Win32ControlLook look;
  CountingClock clock;
  testing_support::RecordingPower power;
  testing_support::RecordingPlayback player;
  services::Services services{windows, boxes, clock, power, player, look};
  Window* main = app::LoadMainWindow(services);

  // The look is switched off first. If the main window still exists, a posted WM_ENDSESSION and
  // one run of the loop take it down through its session-end path, which opens no box (as
  // TheSessionEndIsAgreedToWithNoThanks checks), so no box is left open after a test ends.
  ~Program() {
    look.switchOff();
    if (windows.find("MainWindow")) {
      // What is left goes without a box: the test ends the session.
      PostMessageW(handle(), WM_ENDSESSION, TRUE, 0);
      windows.run();
    }
  }
  // The dynamic_cast result is dereferenced unchecked, so main must be non-null and a Win32Window
  // before made(), handle() or control() is used.
  Win32Window& made() const { return *dynamic_cast<Win32Window*>(main); }
  HWND handle() const { return made().handle(); }
  HWND control(const char* name) const { return made().controlHandle(name); }
};

// Reads at most 255 characters plus the terminator; longer text comes back cut at 255.
std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

// Holds up to 63 characters of class name, enough for names such as Static, Button, Edit and the
// up-down class.
std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// The place of a window within its parent's client area.
RECT PlaceOf(HWND window) {
  // GetWindowRect gives screen coordinates. MapWindowPoints then converts them, with the RECT
  // treated as its two corner POINTs. Example: a box whose client origin is at screen (500, 300)
  // and a child at screen (508, 316) give left 8 and top 16.
  RECT rect;
  GetWindowRect(window, &rect);
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// One expected control per row. CheckRows compares every field against the live control except
// text when it is nullptr and the tick state when ticked is -1.
struct Row {
  const char* name;
  const wchar_t* className;
  const char* container;  // "" for the window
  int x, y, width, height;
  const wchar_t* text;  // nullptr: the implementer's choice, not compared
  bool enabled;
  int ticked;  // -1: not a tick box
};

// MainWindow's controls as the tables of the main window give them, right after loading (before
// the first clock tick).
const Row kMainWindow[] = {
    {"图片框1", L"Static", "", 0, 0, 20, 20, L"", true, -1},
    {"标签9", L"Static", "", 24, 0, 316, 20, L"自动关机", true, -1},
    {"按钮6", L"Button", "", 341, 0, 20, 20, L"_", true, -1},
    {"按钮4", L"Button", "", 361, 0, 20, 20, L"口", false, -1},
    {"按钮5", L"Button", "", 381, 0, 20, 20, L"X", true, -1},
    {"分组框1", L"Button", "", 4, 21, 392, 56, L"设定：", true, -1},
    {"编辑框4", L"Edit", "分组框1", 8, 16, 48, 32, L"00", true, -1},
    {"标签1", L"Static", "分组框1", 78, 16, 16, 32, L"时", false, -1},
    {"编辑框5", L"Edit", "分组框1", 96, 16, 48, 32, L"00", true, -1},
    {"标签2", L"Static", "分组框1", 165, 16, 16, 32, L"分", true, -1},
    {"编辑框6", L"Edit", "分组框1", 184, 16, 48, 32, L"00", true, -1},
    {"标签3", L"Static", "分组框1", 253, 16, 16, 32, L"秒", true, -1},
    {"按钮1", L"Button", "分组框1", 275, 16, 52, 32, L"启动", true, -1},
    {"按钮7", L"Button", "分组框1", 333, 16, 52, 32, L"说明", true, -1},
    {"分组框2", L"Button", "", 4, 77, 236, 72, L"时间：", false, -1},
    {"标签5", L"Static", "分组框2", 5, 15, 56, 24, L"设定时间：", true, -1},
    {"编辑框7", L"Edit", "分组框2", 65, 12, 163, 24, L"", false, -1},
    {"标签6", L"Static", "分组框2", 5, 44, 56, 24, L"现在时间：", true, -1},
    {"编辑框3", L"Edit", "分组框2", 65, 41, 163, 24, L"", false, -1},
    {"分组框3", L"Button", "", 244, 77, 152, 72, L"选项：", true, -1},
    {"单选框1", L"Button", "分组框3", 4, 13, 48, 16, L"关机", true, 1},
    {"单选框2", L"Button", "分组框3", 51, 13, 56, 16, L"重启", true, 0},
    {"单选框3", L"Button", "分组框3", 100, 13, 48, 16, L"注销", true, 0},
    {"单选框4", L"Button", "分组框3", 4, 32, 48, 16, L"休眠", true, 0},
    {"单选框5", L"Button", "分组框3", 52, 32, 64, 16, L"冬眠", true, 0},
    {"单选框6", L"Button", "分组框3", 100, 31, 48, 16, L"闹钟", true, 0},
    {"选择框1", L"Button", "分组框3", 6, 51, 80, 16, L"整点报时", true, 0},
    {"选择框2", L"Button", "分组框3", 79, 50, 72, 16, L"半点报时", true, 0},
    {"分组框4", L"Button", "", 4, 152, 236, 55, L"铃声：", true, -1},
    {"编辑框1", L"Edit", "分组框4", 8, 12, 220, 16, L"", false, -1},
    {"标签10", L"Static", "分组框4", 12, 32, 104, 16, L"MP3格式音频文件", true, -1},
    {"按钮2", L"Button", "分组框4", 124, 33, 44, 16, L"载入", true, -1},
    {"按钮3", L"Button", "分组框4", 184, 33, 44, 16, L"关闭", true, -1},
    {"分组框7", L"Button", "", 244, 152, 152, 55, L"操作：", true, -1},
    {"按钮8", L"Button", "分组框7", 16, 14, 56, 16, L"关机", true, -1},
    {"按钮9", L"Button", "分组框7", 86, 14, 56, 16, L"重启", true, -1},
    {"按钮10", L"Button", "分组框7", 16, 32, 56, 16, L"注销", true, -1},
    {"按钮11", L"Button", "分组框7", 86, 32, 56, 16, L"休眠", true, -1},
    {"分组框5", L"Button", "", 4, 209, 236, 40, L"系统：", false, -1},
    {"标签7", L"Static", "分组框5", 10, 16, 212, 16, L"标签", false, -1},
    {"分组框6", L"Button", "", 244, 209, 152, 40, L"作者：", false, -1},
    {"标签8", L"Static", "分组框6", 24, 12, 104, 24, nullptr, false, -1},
    {"标签4", L"Static", "", 368, 304, 24, 16, L"关机", true, -1},
};

// SCOPED_TRACE adds the row's name to every failure inside this iteration. ASSERT_TRUE on a
// missing control returns from CheckRows only, not from the calling test, so later checks in the
// test still run.
void CheckRows(const Win32Window& window, const Row* rows, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.name);
    HWND control = window.controlHandle(row.name);
    ASSERT_TRUE(control);
    EXPECT_EQ(ClassOf(control), row.className);
    // An empty container string means the form's own window is the parent. Otherwise the named
    // group box is. Example: 编辑框4 with container 分组框1 must have 分组框1's handle as its parent.
    HWND container = *row.container ? window.controlHandle(row.container) : window.handle();
    EXPECT_EQ(GetParent(control), container);
    const RECT place = PlaceOf(control);
    EXPECT_EQ(place.left, row.x);
    EXPECT_EQ(place.top, row.y);
    // Width and height come from the mapped corners. Example: 按钮6 at x 341, width 20, ends at 361,
    // exactly where 按钮4 begins.
    EXPECT_EQ(place.right - place.left, row.width);
    EXPECT_EQ(place.bottom - place.top, row.height);
    if (row.text) {
      EXPECT_EQ(TextOf(control), row.text);
    }
    // IsWindowEnabled returns a BOOL, so it is turned into a bool before comparing it with the
    // row.
    EXPECT_EQ(IsWindowEnabled(control) != FALSE, row.enabled);
    // The style bit is read instead of IsWindowVisible. The first test never shows the form, and
    // IsWindowVisible is false for every child of a hidden parent.
    EXPECT_TRUE(GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE);  // all marked visible
    if (row.ticked >= 0) {
      // Only rows with ticked 0 or 1 reach this. 1 expects BST_CHECKED, as 单选框1 does, and 0
      // expects BST_UNCHECKED.
      EXPECT_EQ(SendMessageW(control, BM_GETCHECK, 0, 0), row.ticked ? BST_CHECKED : BST_UNCHECKED);
    }
  }
}

// WM_GETFONT hands back the control's font handle, and GetObjectW fills the LOGFONTW from it. If
// that fails, the zeroed struct makes the height and face checks fail rather than read garbage.
LOGFONTW FontOf(HWND control) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font),
             &font);
  return font;
}

// The form is loaded but never shown here, so the rows describe the state left by loading and the
// created handler, before any message loop runs.
TEST(Win32MainWindow, EveryControlAtItsPlaceWithItsTextAndState) {
  Program program;
  ASSERT_TRUE(program.main);
  CheckRows(program.made(), kMainWindow, std::size(kMainWindow));

  // The window: frameless, 400 x 254, centred, a task bar button, minimisable only.
  HWND window = program.handle();
  EXPECT_EQ(TextOf(window), L"自动关机");
  RECT client, rect, area;
  GetClientRect(window, &client);
  GetWindowRect(window, &rect);
  EXPECT_EQ(client.right, 400);
  EXPECT_EQ(client.bottom, 254);
  // Width 400 both for the client area and for the whole window means there are no frame pixels on
  // either side.
  EXPECT_EQ(rect.right - rect.left, 400);  // no frame
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  // Centring uses the work area, which excludes the task bar, with integer division. Example: a
  // work area 1024 wide starting at 0 gives left (1024 − 400) / 2 = 312.
  EXPECT_EQ(rect.left, area.left + (area.right - area.left - 400) / 2);
  EXPECT_EQ(rect.top, area.top + (area.bottom - area.top - 254) / 2);
  const auto style = GetWindowLongPtrW(window, GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together. Comparing the masked value with WS_CAPTION
  // fails only when both bits are set, that is when a title bar is present.
  EXPECT_NE(style & WS_CAPTION, WS_CAPTION);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW);
  EXPECT_FALSE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // A non-zero answer to WM_GETICON with ICON_BIG means a large icon was set on the window.
  EXPECT_TRUE(SendMessageW(window, WM_GETICON, ICON_BIG, 0));

  // The time boxes: read-only, centred, sunken, with their up-down right beside them.
  for (const char* box : {"编辑框4", "编辑框5", "编辑框6"}) {
    SCOPED_TRACE(box);
    HWND edit = program.control(box);
    const auto editStyle = GetWindowLongPtrW(edit, GWL_STYLE);
    EXPECT_TRUE(editStyle & ES_READONLY);
    // Both alignment bits are masked, so a box that is centred and also right-aligned fails the
    // check.
    EXPECT_EQ(editStyle & (ES_CENTER | ES_RIGHT), ES_CENTER);
    EXPECT_TRUE(GetWindowLongPtrW(edit, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    // The up-down must sit flush against the box. Example: 编辑框4 runs from x 8 to 56, so its
    // up-down spans 56 to 74, clear of 标签1 at 78.
    HWND upDown = program.made().upDownHandle(box);
    EXPECT_EQ(ClassOf(upDown), UPDOWN_CLASSW);
    const RECT boxPlace = PlaceOf(edit), spinPlace = PlaceOf(upDown);
    EXPECT_EQ(spinPlace.left, boxPlace.right);
    EXPECT_EQ(spinPlace.top, boxPlace.top);
    EXPECT_EQ(spinPlace.right - spinPlace.left, 18);
    EXPECT_EQ(spinPlace.bottom - spinPlace.top, 32);
  }

  // "宋体" GB2312 bold at the given pixel heights; the default GUI font elsewhere.
  struct FontRow {
    const char* name;
    int height;  // 0: the default GUI font
  };
  // Height 0 rows are compared by handle identity with the stock DEFAULT_GUI_FONT. The others are
  // read back through LOGFONTW.
  for (const FontRow& row :
       {FontRow{"编辑框4", 24}, FontRow{"标签1", 19}, FontRow{"编辑框3", 19}, FontRow{"标签9", 16},
        FontRow{"标签10", 12}, FontRow{"按钮1", 0}, FontRow{"分组框1", 0}, FontRow{"单选框1", 0}}) {
    SCOPED_TRACE(row.name);
    HWND control = program.control(row.name);
    if (row.height == 0) {
      EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)),
                GetStockObject(DEFAULT_GUI_FONT));
      continue;
    }
    const LOGFONTW font = FontOf(control);
    // A negative lfHeight gives the character height in pixels, so row height 24 expects −24.
    EXPECT_EQ(font.lfHeight, -row.height);
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_EQ(font.lfCharSet, GB2312_CHARSET);
    EXPECT_FALSE(font.lfItalic);
    EXPECT_STREQ(font.lfFaceName, L"宋体");
  }

  // Tab stops: buttons, edit boxes, radio buttons and check boxes; no others.
  for (const char* name : {"按钮1", "编辑框4", "单选框3", "选择框2"})
    EXPECT_TRUE(GetWindowLongPtrW(program.control(name), GWL_STYLE) & WS_TABSTOP) << name;
  // Labels, group boxes and the picture must not be reachable with Tab.
  for (const char* name : {"标签9", "分组框1", "图片框1"})
    EXPECT_FALSE(GetWindowLongPtrW(program.control(name), GWL_STYLE) & WS_TABSTOP) << name;

  // The created handler has run: the look is on, the clock runs, the menu is trimmed.
  EXPECT_TRUE(program.look.isOn());
  // The look is checked per control: the button 按钮1 is restyled, and the label 标签9 keeps its own
  // painting.
  EXPECT_TRUE(program.look.isRestyled(program.control("按钮1")));
  EXPECT_FALSE(program.look.isRestyled(program.control("标签9")));
  // Right after loading, 时钟1 carries period 10 and 时钟2 carries 0.
  EXPECT_EQ(program.main->period("时钟1"), 10);
  EXPECT_EQ(program.main->period("时钟2"), 0);
  EXPECT_FALSE(program.main->menuItemVisible("显示"));
  EXPECT_FALSE(program.main->menuItemVisible("关闭闹钟"));
}

TEST(Win32MainWindow, PointersHandOrArrowAsTheFormSays) {
  Program program;
  program.main->show();
  HWND window = program.handle();
  // Moves the real cursor 4 pixels into the control and pumps briefly. It then sends WM_SETCURSOR
  // straight to whatever window lies under that point, with HTCLIENT, so that window's handler
  // picks the cursor without waiting for a real mouse move. The system hand cursor is shared, so
  // comparing handles is enough.
  auto pointerOver = [&](const char* name) {
    const POINT at = win32_ui::ScreenPoint(program.control(name), 4, 4);
    SetCursorPos(at.x, at.y);
    PumpFor(program.windows, 30);
    HWND under = WindowFromPoint(at);
    SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor() == LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND)) ? "hand"
                                                                                    : "arrow";
  };
  (void)window;
  for (const char* name :
       {"图片框1", "按钮6", "按钮5", "按钮1", "按钮7", "单选框2", "选择框1", "按钮2", "按钮3"})
    EXPECT_STREQ(pointerOver(name), "hand") << name;
  for (const char* name : {"标签9", "按钮8", "按钮11", "标签5"})
    EXPECT_STREQ(pointerOver(name), "arrow") << name;
}

TEST(Win32MainWindow, TheLookInEachSchemeOnTheRealForm) {
  Program program;
  program.main->show();
  namespace look = platform::look;
  // Turns the form's Rgb into a COLORREF, the type that Shot's pixel reads and counts are compared
  // against.
  auto ref = [](platform::Rgb c) { return RGB(c.r, c.g, c.b); };
  for (int scheme = 1; scheme <= 3; ++scheme) {
    SCOPED_TRACE(scheme);
    // Each scheme is switched on and a fresh Shot is taken, so every pass checks the pixels as
    // drawn in that scheme.
    program.look.switchOn(scheme);
    const win32_ui::Shot shot(program.windows, program.handle());
    const look::Scheme& colours = look::SchemeColours(scheme);
    HWND start = program.control("按钮1");
    // Column 1 must carry the scheme's border while column 0 stays button face, so the border sits
    // one pixel in from the edge.
    EXPECT_EQ(shot.at(start, 1, 16), ref(colours.buttonBorder));  // inside the button-face frame
    EXPECT_EQ(shot.at(start, 0, 16), ref(look::kButtonFace));
    HWND hour = program.control("编辑框4");
    EXPECT_EQ(shot.at(hour, 0, 16), ref(colours.frame));  // the frame's outer ring, left side
    HWND upDown = program.made().upDownHandle("编辑框4");
    // The counts are lower bounds rather than exact numbers, so a few pixels more or fewer in how
    // a glyph or ring is drawn do not matter.
    EXPECT_GT(shot.count(upDown, ref(colours.arrow)), 4);  // the arrow glyphs
    EXPECT_GT(shot.count(upDown, ref(look::kAttachedUpDown)), 20);
    EXPECT_GT(shot.count(program.control("分组框3"), ref(look::kGroupFrame)), 100);
    EXPECT_GT(shot.count(program.control("单选框1"), ref(look::kRadioRing)), 10);
    EXPECT_GT(shot.count(program.control("单选框1"), ref(look::kMark)), 4);  // ticked
    EXPECT_GT(shot.count(program.control("选择框1"), ref(look::kCheckBorder)), 20);
    // Labels keep their own painting: the grey-white-grey strip, red captions of group boxes.
    HWND title = program.control("标签9");
    // 标签9 is 316 pixels wide: column 0 and the last column, 315, are grey, and column 158 in the
    // middle is white.
    EXPECT_EQ(shot.at(title, 0, 2), RGB(128, 128, 128));
    EXPECT_EQ(shot.at(title, 158, 2), RGB(255, 255, 255));
    EXPECT_EQ(shot.at(title, 315, 2), RGB(128, 128, 128));
    EXPECT_GT(shot.count(title, RGB(0, 0, 255)), 20);  // blue text
    EXPECT_GT(shot.count(program.control("分组框1"), RGB(255, 0, 0)), 20);
    // Green, though disabled; and the white text of the options on black. Wine smooths the
    // default font's edges: near colours count.
    EXPECT_GT(shot.count(program.control("标签7"),
                         [](COLORREF c) {
                           // Counts pixels that are clearly green instead of one exact colour,
                           // since Wine's smoothing blends the text's edges into near shades.
                           return GetGValue(c) > 160 && GetRValue(c) < 90 && GetBValue(c) < 90;
                         }),
              20);
    EXPECT_GT(shot.count(program.control("单选框2"),
                         [](COLORREF c) {
                           return GetRValue(c) > 160 && GetGValue(c) > 160 && GetBValue(c) > 160;
                         }),
              10);
  }
  // After switching off, 按钮1's border pixel must no longer show scheme 3's colour, which shows
  // that switching off repaints the controls.
  program.look.switchOff();
  const win32_ui::Shot plain(program.windows, program.handle());
  EXPECT_NE(plain.at(program.control("按钮1"), 1, 16), ref(look::SchemeColours(3).buttonBorder));
}

TEST(Win32MainWindow, TheDisabledTimeBoxesKeepTheirBlackOnWhite) {
  Program program;
  program.main->show();
  // Waits until the clock tick has filled 编辑框3 before 编辑框7 gets text, so both disabled boxes hold
  // text when the shot is taken.
  ASSERT_TRUE(PumpUntil(program.windows, [&] { return !program.main->text("编辑框3").empty(); }));
  program.main->setText("编辑框7", "07时05分00秒");
  const win32_ui::Shot shot(program.windows, program.handle());
  for (const char* name : {"编辑框3", "编辑框7"}) {
    SCOPED_TRACE(name);
    HWND box = program.control(name);
    ASSERT_FALSE(IsWindowEnabled(box));
    auto dark = [](COLORREF c) {
      return GetRValue(c) < 60 && GetGValue(c) < 60 && GetBValue(c) < 60;
    };
    RECT client;
    GetClientRect(box, &client);
    // Black strokes (smoothed at their edges); grey text, as the system draws a disabled box's,
    // has none darker than its grey.
    int darkInside = 0;
    // Starts 3 pixels in from the top left so the box's edge pixels are not counted. More than 20
    // dark pixels means black strokes, which grey disabled text would not produce.
    for (int y = 3; y < client.bottom; ++y)
      for (int x = 3; x < client.right; ++x)
        darkInside += dark(shot.at(box, x, y));
    EXPECT_GT(darkInside, 20);
    // A pixel 2 in from the right edge at mid-height must stay white, so the background is not
    // greyed for the disabled box.
    EXPECT_EQ(shot.at(box, client.right - 2, client.bottom / 2), RGB(255, 255, 255));
  }
}

TEST(Win32MainWindow, NoToTheQuestionChangesNothingAndTheClockTicksUnderTheBox) {
  Program program;
  program.main->show();
  // Waits for the first clock read so the timer is known to be running before the box opens.
  PumpUntil(program.windows, [&] { return program.clock.reads > 0; });
  bool disabledWhileOpen = false, owned = true;
  int ticksUnderBox = 0;
  {
    // The callback runs while the question box is open. It records that the main window is
    // disabled and that the box has no owner. It then waits up to 3000 ms for five more clock
    // reads, which shows the timer keeps ticking inside the box's own message loop. The deadline
    // keeps the wait from hanging if the clock stops.
    win32_ui::BoxAnswer no(L"提示：", IDNO, [&](HWND box) {
      disabledWhileOpen = !IsWindowEnabled(program.handle());  // task-modal
      owned = GetWindow(box, GW_OWNER) != nullptr;
      const int before = program.clock.reads;
      const ULONGLONG deadline = GetTickCount64() + 3000;
      while (program.clock.reads < before + 5 && GetTickCount64() < deadline)
        Sleep(5);
      ticksUnderBox = program.clock.reads - before;
    });
    // The click is sent, so the handler and its box run to completion, answered No, before
    // SendMessageW returns.
    SendMessageW(program.control("按钮5"), BM_CLICK, 0, 0);
  }
  EXPECT_TRUE(disabledWhileOpen);
  EXPECT_FALSE(owned);
  EXPECT_GE(ticksUnderBox, 5);
  // Exactly one box, the question, was shown; a No brings no thanks.
  EXPECT_EQ(program.boxes.captions(), (std::vector<std::string>{"提示："}));
  // After pumping, the window is still visible and enabled again, and 时钟1 keeps its period of 10.
  PumpFor(program.windows, 60);
  EXPECT_TRUE(program.main->visible());
  EXPECT_TRUE(IsWindowEnabled(program.handle()));
  EXPECT_EQ(program.main->period("时钟1"), 10);
}

TEST(Win32MainWindow, YesEndsWithTheThanksOnceAfterTheWindowHasGone) {
  Program program;
  program.main->show();
  HWND window = program.handle();
  bool shownUnderThanks = true;
  {
    // The thanks answerer stays armed through windows.run(), since the thanks box only comes once
    // the loop runs. The question's answerer is dropped right after the click, which shows and
    // answers that box inside SendMessageW.
    win32_ui::BoxAnswer thanks(L"感谢：", IDOK,
                               [&](HWND) { shownUnderThanks = IsWindowVisible(window) != FALSE; });
    {
      win32_ui::BoxAnswer yes(L"提示：", IDYES);
      SendMessageW(program.control("按钮5"), BM_CLICK, 0, 0);
    }
    // run() returns true here and after Escape, but false after WM_ENDSESSION, so its result tells
    // these two ways of ending apart.
    EXPECT_TRUE(program.windows.run());  // the destruction comes from the loop, which then ends
  }
  // The thanks box found the main window already hidden or destroyed, and after the loop the
  // window handle is gone and no windows remain.
  EXPECT_FALSE(shownUnderThanks);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(program.boxes.captions(), (std::vector<std::string>{"提示：", "感谢："}));
  EXPECT_EQ(program.windows.windowCount(), 0u);
}

TEST(Win32MainWindow, EscapeEndsWithoutTheQuestion) {
  Program program;
  program.main->show();
  {
    win32_ui::BoxAnswer thanks(L"感谢：", IDOK);
    // Posted rather than sent, so the key reaches the form through the loop that run() drives.
    // Only the thanks box follows, without the question.
    PostMessageW(program.control("按钮1"), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(program.windows.run());
  }
  EXPECT_EQ(program.boxes.captions(), (std::vector<std::string>{"感谢："}));
}

TEST(Win32MainWindow, TheSessionEndIsAgreedToWithNoThanks) {
  Program program;
  program.main->show();
  HWND window = program.handle();
  // The query is answered TRUE, agreeing to end. The following WM_ENDSESSION makes run() return
  // false without showing any box.
  EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, 0), TRUE);
  PostMessageW(window, WM_ENDSESSION, TRUE, 0);
  EXPECT_FALSE(program.windows.run());
  EXPECT_TRUE(program.boxes.captions().empty());
}

TEST(Win32MainWindow, MessageBoxAnswersAndFlags) {
  using platform::MessageAnswer;
  // The flags each request goes out with: task-modal added, system-modal kept.
  platform::MessageBoxRequest question{"    是否真的要退出？", "提示：",
                                       platform::MessageButtons::YesNo};
  // The values are documented MessageBoxW flags OR-ed together: 0x2000 task-modal plus 0x4 Yes/No;
  // 0x40 information icon with OK as 0; system modality puts 0x1000 in place of 0x2000.
  EXPECT_EQ(platform::win32::MessageBoxFlags(question), 0x2004u);
  platform::MessageBoxRequest thanks{"感谢", "感谢：", platform::MessageButtons::Ok,
                                     platform::MessageIcon::Information};
  EXPECT_EQ(platform::win32::MessageBoxFlags(thanks), 0x2040u);
  thanks.modality = platform::MessageModality::System;
  EXPECT_EQ(platform::win32::MessageBoxFlags(thanks), 0x1040u);
  // Each answer of a real box.
  platform::win32::Win32MessageBoxes boxes;
  struct Case {
    platform::MessageButtons buttons;
    int press;
    MessageAnswer answer;
  };
  // Each case presses one button of a real box and expects its MessageAnswer, covering Yes, No,
  // Ok, Cancel and Ignore across four button sets.
  for (const Case& c :
       {Case{platform::MessageButtons::YesNo, IDYES, MessageAnswer::Yes},
        Case{platform::MessageButtons::YesNo, IDNO, MessageAnswer::No},
        Case{platform::MessageButtons::Ok, IDOK, MessageAnswer::Ok},
        Case{platform::MessageButtons::RetryCancel, IDCANCEL, MessageAnswer::Cancel},
        Case{platform::MessageButtons::AbortRetryIgnore, IDIGNORE, MessageAnswer::Ignore}}) {
    SCOPED_TRACE(c.press);
    // The answerer lives for one iteration only, so it cannot answer the next case's box with the
    // wrong button.
    win32_ui::BoxAnswer press(L"问：", c.press);
    EXPECT_EQ(boxes.show({"文字", "问：", c.buttons}), c.answer);
  }
}

// The popup menu and the file dialog answered by the test: the popup's entries are noted and the
// wanted one chosen; the dialog confirms a file, or is cancelled.
struct Shell {
  // The Win32-style callbacks are plain function pointers with no context, so what they note and
  // answer lives in static members shared across the process.
  static inline std::vector<std::wstring> entries;
  static inline std::wstring choose;
  static inline const wchar_t* picked = nullptr;  // nullptr: cancelled

  static BOOL WINAPI CursorAt(POINT* point) {
    *point = {300, 300};
    return TRUE;
  }
  static BOOL WINAPI Foreground(HWND) { return TRUE; }
  // Stands in for tracking the popup. It notes each item's caption, or "-" for a separator, and
  // returns the command id of the item whose caption equals choose, or 0 when none matches.
  // Captions longer than 31 characters would be cut.
  static BOOL WINAPI Track(HMENU menu, UINT, int, int, int, HWND, const RECT*) {
    entries.clear();
    BOOL command = 0;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      wchar_t caption[32] = {};
      GetMenuStringW(menu, static_cast<UINT>(i), caption, 32, MF_BYPOSITION);
      // Separators have no string, so they are told apart by their MF_SEPARATOR state.
      const bool separator = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR;
      entries.push_back(separator ? L"-" : caption);
      if (!separator && choose == caption) {
        command = static_cast<BOOL>(GetMenuItemID(menu, i));
      }
    }
    return command;
  }
  // With no picked path it returns FALSE, and NoError's 0 makes that read as a cancel, not a
  // failure. Otherwise the path is copied, cut to nMaxFile characters including the terminator.
  static BOOL WINAPI Open(OPENFILENAMEW* dialog) {
    if (!picked) return FALSE;
    lstrcpynW(dialog->lpstrFile, picked, static_cast<int>(dialog->nMaxFile));
    return TRUE;
  }
  static DWORD WINAPI NoError() { return 0; }

  static platform::win32::ShellApis Apis() {
    // Function-local statics keep both structs alive after Apis() returns. The popup posts through
    // the real PostMessageW.
    static const platform::win32::PopupApi popup{&CursorAt, &Foreground, &Track, &::PostMessageW};
    static const platform::win32::FileDialogApi dialog{&Open, &NoError};
    return {.popup = popup, .fileDialog = dialog};
  }
};

TEST(Win32MainWindow, TheTrayIconThePopupAndTheFileDialogReachTheHandlers) {
  Program program(Shell::Apis());
  program.main->show();
  Window& main = *program.main;
  EXPECT_TRUE(main.hasTrayIcon());  // added by the created handler

  // "_" hides to the tray; a double-click on the icon brings the window back, restored.
  SendMessageW(program.control("按钮6"), BM_CLICK, 0, 0);
  EXPECT_FALSE(main.visible());
  EXPECT_TRUE(main.menuItemVisible("显示"));
  // Mimics the shell's notification: the icon id goes in wParam and the mouse message in lParam of
  // the tray callback message. The window must come back visible and in the Normal position.
  PostMessageW(program.handle(), platform::win32::kTrayCallbackMessage,
               platform::win32::kTrayIconId, WM_LBUTTONDBLCLK);
  EXPECT_TRUE(PumpUntil(program.windows, [&] { return main.visible(); }));
  EXPECT_EQ(main.position(), platform::WindowPosition::Normal);

  // The right button on the corner picture pops up the visible items; the chosen one's handler
  // runs after the menu has closed.
  Shell::choose = L"显示";
  const POINT corner = win32_ui::ScreenPoint(program.control("图片框1"), 5, 5);
  POINT client = corner;
  ScreenToClient(program.handle(), &client);
  // The click is sent to the main window in its own client coordinates, converted from a point 5
  // pixels inside 图片框1. The popup then notes only the visible items: 显示, 退出 and the separators.
  SendMessageW(program.handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(client.x, client.y));
  EXPECT_EQ(Shell::entries, (std::vector<std::wstring>{L"显示", L"-", L"退出", L"-"}));
  // Choosing 显示 swaps the items, so 隐藏 becomes visible and 显示 hidden.
  EXPECT_FALSE(main.menuItemVisible("显示"));
  EXPECT_TRUE(main.menuItemVisible("隐藏"));

  // 载入: the confirmed file's path lands in 编辑框1; a cancel keeps it.
  Shell::picked = L"C:\\铃声\\闹钟.mp3";
  SendMessageW(program.control("按钮2"), BM_CLICK, 0, 0);
  EXPECT_EQ(main.text("编辑框1"), "C:\\铃声\\闹钟.mp3");
  EXPECT_EQ(TextOf(program.control("编辑框1")), L"C:\\铃声\\闹钟.mp3");
  Shell::picked = nullptr;
  // With picked cleared, Open returns FALSE, and 编辑框1 keeps the earlier path.
  SendMessageW(program.control("按钮2"), BM_CLICK, 0, 0);
  EXPECT_EQ(main.text("编辑框1"), "C:\\铃声\\闹钟.mp3");

  // The way out removes the icon before the window goes.
  {
    win32_ui::BoxAnswer thanks(L"感谢：", IDOK);
    {
      win32_ui::BoxAnswer yes(L"提示：", IDYES);
      SendMessageW(program.control("按钮5"), BM_CLICK, 0, 0);
    }
    // The tray icon is already gone once the click handler returns, before the loop destroys the
    // window.
    EXPECT_FALSE(main.hasTrayIcon());
    EXPECT_TRUE(program.windows.run());
  }
}

TEST(Win32HelpWindow, OpensOnceOwnedByMainWindowAndClosesByItsButtonsAndEsc) {
  Program program;
  program.main->show();
  auto help = [&] { return dynamic_cast<Win32Window*>(program.windows.find("HelpWindow")); };
  SendMessageW(program.control("按钮7"), BM_CLICK, 0, 0);
  ASSERT_TRUE(help());
  HWND first = help()->handle();
  EXPECT_TRUE(IsWindowVisible(first));
  EXPECT_EQ(GetWindow(first, GW_OWNER), program.handle());
  // Owned by the main window and without WS_EX_APPWINDOW, the help window gets no task bar button
  // of its own.
  EXPECT_FALSE(GetWindowLongPtrW(first, GWL_EXSTYLE) & WS_EX_APPWINDOW);
  RECT client;
  GetClientRect(first, &client);
  EXPECT_EQ(client.right, 376);
  EXPECT_EQ(client.bottom, 221);
  const Row kHelp[] = {
      {"图片框1", L"Static", "", 0, 0, 20, 20, L"", true, -1},
      {"标签9", L"Static", "", 20, 0, 332, 20, L"说明：", true, -1},
      {"按钮2", L"Button", "", 354, 0, 20, 20, L"X", true, -1},
      {"分组框1", L"Button", "", 3, 20, 368, 196, L"说明：", true, -1},
      {"图片框2", L"Static", "分组框1", 13, 18, 104, 104, L"", true, -1},
      {"透明标签1", L"Static", "分组框1", 133, 12, 224, 24, L"一) 本程序功能介绍：", true, -1},
      {"透明标签2", L"Static", "分组框1", 149, 36, 208, 24, L"1) 定时(关机、重启、注销）等功能",
       true, -1},
      {"透明标签3", L"Static", "分组框1", 149, 60, 200, 24, L"2) 整点报时、半点报时、定时闹钟",
       true, -1},
      {"透明标签4", L"Static", "分组框1", 149, 84, 208, 24, L"3) 闹钟铃声可以随便换，为MP3格式",
       true, -1},
      {"透明标签5", L"Static", "分组框1", 149, 116, 216, 16, L"4) 可立即执行关机、重启、注销等功能",
       true, -1},
      {"透明标签6", L"Static", "分组框1", 21, 140, 328, 24,
       L"二）  本程序只供学习交流，不得做商业用途，违者后果自负", true, -1},
      {"透明标签7", L"Static", "分组框1", 37, 164, 184, 24, nullptr, true, -1},
      {"按钮1", L"Button", "分组框1", 245, 164, 96, 24, L"确  定", true, -1},
  };
  CheckRows(*help(), kHelp, std::size(kHelp));
  // The picture: framed, decoded from its JPEG and stretched to the box.
  HWND picture = help()->controlHandle("图片框2");
  EXPECT_TRUE(GetWindowLongPtrW(picture, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  const win32_ui::Shot shot(program.windows, first);
  // More than 50 colours in the picture box means a decoded image is drawn there rather than a
  // flat fill.
  EXPECT_GT(shot.colours(picture), 50);

  // A second click brings the same window to the front.
  SendMessageW(program.control("按钮7"), BM_CLICK, 0, 0);
  // The second click reuses the open window, so there are still only two windows.
  EXPECT_EQ(help()->handle(), first);
  EXPECT_EQ(program.windows.windowCount(), 2u);

  // 确  定 and X close it from the loop; Esc at once. "说明" opens it again each time.
  for (const char* way : {"按钮1", "按钮2", "Esc"}) {
    SCOPED_TRACE(way);
    // Each pass after the first reopens the window that the previous pass closed.
    if (!help()) SendMessageW(program.control("按钮7"), BM_CLICK, 0, 0);
    ASSERT_TRUE(help());
    HWND open = help()->handle();
    if (std::string(way) == "Esc") {
      PostMessageW(help()->controlHandle("按钮1"), WM_KEYDOWN, VK_ESCAPE, 0);
    } else {
      SendMessageW(help()->controlHandle(way), BM_CLICK, 0, 0);
      // A click closes the window only later from the loop, so the handle still exists when
      // SendMessageW returns. Esc is posted and handled once the loop runs.
      EXPECT_TRUE(IsWindow(open));  // not before the click handler has returned
    }
    // After pumping, the handle is destroyed, find no longer returns the window, and the main
    // window stays visible.
    EXPECT_TRUE(PumpUntil(program.windows, [&] { return !IsWindow(open); }));
    EXPECT_FALSE(help());
    EXPECT_TRUE(program.main->visible());
  }
}

TEST(Win32HelpWindow, GoesWithMainWindowBeforeTheThanks) {
  Program program;
  program.main->show();
  SendMessageW(program.control("按钮7"), BM_CLICK, 0, 0);
  HWND help = dynamic_cast<Win32Window*>(program.windows.find("HelpWindow"))->handle();
  bool helpGoneAtThanks = false;
  {
    // The thanks box opens inside the sent WM_CLOSE. Its callback records whether the help window
    // was already destroyed by then, and afterwards no windows remain.
    win32_ui::BoxAnswer thanks(L"感谢：", IDOK, [&](HWND) { helpGoneAtThanks = !IsWindow(help); });
    SendMessageW(program.handle(), WM_CLOSE, 0, 0);
  }
  EXPECT_TRUE(helpGoneAtThanks);
  EXPECT_EQ(program.windows.windowCount(), 0u);
}

}  // namespace
