// The popup menu: through recorders, the exact calls and the real menu they are handed; then a
// real one under Wine, chosen from and dismissed with the keyboard and the mouse.
#include "platform/win32/popup_menu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "platform/window_menu.h"

namespace {

using platform::WindowMenu;
using platform::win32::PopupApi;
using platform::win32::PopUpChildren;
using platform::win32::PopUpMenu;

// What the menu handed to TrackPopupMenu holds: captions, "-" for a separator; and the command
// numbers.
struct Seen {
  // Captions in menu order, with "-" for each separator, so a whole menu compares directly with
  // the entries vector given to PopUpMenu.
  std::vector<std::string> entries;
  // Command ids that line up index by index with entries; separators' ids are recorded too, but
  // the tests check only those of items.
  std::vector<UINT> commands;
};

// Turns a UTF-16 caption into UTF-8 so that gtest can compare and print it against the std::string
// entries.
std::string Narrow(const wchar_t* wide) {
  char text[256] = {};
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text, sizeof text, nullptr, nullptr);
  return text;
}

// Reads every item of the menu by position. On the way it checks that no item opens a submenu and
// that no item other than a separator is checked or disabled. It serves both the menu caught in
// RecordTrack and the menu a live window shows.
Seen Read(HMENU menu) {
  Seen seen;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    wchar_t caption[128] = {};
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_SUBMENU;
    item.dwTypeData = caption;
    // cch counts wide characters of the caption buffer, not bytes.
    item.cch = 128;
    EXPECT_TRUE(GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item));
    EXPECT_EQ(item.hSubMenu, nullptr);
    // MFT_SEPARATOR is tested as a bit of fType, so other type bits cannot hide a separator.
    const bool separator = item.fType & MFT_SEPARATOR;
    // A separator is greyed by nature; an item is neither ticked nor greyed.
    if (!separator) {
      EXPECT_EQ(item.fState & (MFS_CHECKED | MFS_DISABLED), 0u) << Narrow(caption);
    }
    seen.entries.push_back(separator ? "-" : Narrow(caption));
    seen.commands.push_back(item.wID);
  }
  return seen;
}

// A fixed handle value that the recorders compare against to log "owner" or "?".
HWND FakeOwner() {
  return reinterpret_cast<HWND>(std::uintptr_t{0x4b2});
}

// One test's log: each recorded call as text in call order, the menu TrackPopupMenu was handed and
// what it held, the cursor GetCursorPos reports, and the command to answer.
struct Recorded {
  std::vector<std::string> calls;
  Seen seen;
  HMENU menu = nullptr;
  POINT cursor{500, 400};
  UINT answer = 0;  // what TrackPopupMenu returns: the chosen command, 0 none
};
// The recorders are plain function pointers with no context argument, so they reach the current
// test's Recorded through this global, which the Popup fixture sets for the test's lifetime.
Recorded* recorded = nullptr;

// Reports the scripted cursor; with the default 500,400 the test expects the menu to be tracked at
// 503,403.
BOOL WINAPI RecordCursor(POINT* point) {
  recorded->calls.push_back("GetCursorPos");
  *point = recorded->cursor;
  return TRUE;
}
BOOL WINAPI RecordForeground(HWND window) {
  recorded->calls.push_back(window == FakeOwner() ? "SetForegroundWindow(owner)"
                                                  : "SetForegroundWindow(?)");
  return TRUE;
}
// Logs the flags, position and owner as one line, then reads the menu right away while it still
// exists; once PopUpMenu returns, the handle is expected to be a menu no longer.
BOOL WINAPI RecordTrack(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                        const RECT* rect) {
  char text[160];
  std::snprintf(text, sizeof text, "TrackPopupMenu(0x%x, %d, %d, %d, %s, %s)", flags, x, y,
                reserved, owner == FakeOwner() ? "owner" : "?", rect ? "rect" : "null");
  recorded->calls.push_back(text);
  recorded->menu = menu;
  recorded->seen = Read(menu);
  // The command comes back through the BOOL, as TrackPopupMenu returns it when asked for the
  // choice; 0 means nothing was chosen.
  return static_cast<BOOL>(recorded->answer);
}
BOOL WINAPI RecordPost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  char text[96];
  std::snprintf(text, sizeof text, "PostMessageW(%s, %u, %llu, %lld)",
                window == FakeOwner() ? "owner" : "?", message,
                static_cast<unsigned long long>(wParam), static_cast<long long>(lParam));
  recorded->calls.push_back(text);
  return TRUE;
}
// Initialized by position, so the recorders take PopupApi's field order.
const PopupApi kRecorders{&RecordCursor, &RecordForeground, &RecordTrack, &RecordPost};

class Popup : public testing::Test {
 protected:
  Popup() { recorded = &record; }
  ~Popup() override { recorded = nullptr; }
  Recorded record;
};

// With answer 0 nothing is chosen and the call yields nullopt. The expected sequence brings the
// owner to the foreground before tracking and posts it message 0 (WM_NULL) afterwards.
TEST_F(Popup, TrackedAtTheCursorPlusThreeOwnedByTheWindowInTheForeground) {
  record.answer = 0;
  EXPECT_EQ(PopUpMenu(FakeOwner(), {"隐藏", "-", "退出"}, kRecorders), std::nullopt);
  // TPM_RIGHTBUTTON, left and top aligned; the choice returned rather than sent as a command.
  const std::vector<std::string> expected = {
      "GetCursorPos",
      "SetForegroundWindow(owner)",
      "TrackPopupMenu(0x182, 503, 403, 0, owner, null)",
      "PostMessageW(owner, 0, 0, 0)",
  };
  EXPECT_EQ(record.calls, expected);
  // IsMenu on the handle caught during tracking shows that PopUpMenu destroyed the menu before
  // returning.
  EXPECT_FALSE(IsMenu(record.menu)) << "the popup is destroyed once it has closed";
}

TEST_F(Popup, EntriesInOrderWithSeparatorsWhereverTheyStand) {
  // The rows cover separators at the start, at the end and doubled, a lone separator, a single
  // item and an empty menu; each must come back exactly as given.
  const std::vector<std::vector<std::string>> rows = {
      {"隐藏", "-", "退出", "-"},
      {"-", "隐藏", "-", "-", "退出", "-", "关闭闹钟"},
      {"-"},
      {"显示"},
      {},
  };
  for (const auto& entries : rows) {
    SCOPED_TRACE(testing::PrintToString(entries));
    PopUpMenu(FakeOwner(), entries, kRecorders);
    EXPECT_EQ(record.seen.entries, entries);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i] != "-") {
        // The item at index i carries command i + 1, which keeps 0 free for "nothing chosen"; e.g.
        // 退出 at index 2 in the first row gets 3.
        EXPECT_EQ(record.seen.commands[i], i + 1);
      }
    }
  }
}

TEST_F(Popup, TheChosenCommandGivesItsEntry) {
  const std::vector<std::string> entries = {"隐藏", "-", "退出", "-", "关闭闹钟"};
  struct Row {
    UINT answer;
    std::optional<std::size_t> chosen;
  };
  // Commands are index + 1 over five entries, so 1 gives 0, 3 gives 2 and 5 gives 4. An answer of
  // 0 means no choice, and 6 lies past the last entry, so both give nullopt.
  const Row rows[] = {{1, 0}, {3, 2}, {5, 4}, {0, std::nullopt}, {6, std::nullopt}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.answer);
    record.answer = row.answer;
    EXPECT_EQ(PopUpMenu(FakeOwner(), entries, kRecorders), row.chosen);
  }
}

// The tray menu of the program's own form: invisible items left out, the trailing separator kept.
TEST_F(Popup, TheVisibleChildrenOfTheTrayMenu) {
  // Hiding 显示 and 关闭闹钟 leaves the visible children as the first expected list, trailing separator
  // included.
  WindowMenu menu(app::MainWindowForm().menu);
  menu.find("显示")->visible = false;
  menu.find("关闭闹钟")->visible = false;
  // 3 is the command of 退出, the third visible entry counting the separator before it.
  record.answer = 3;
  // The third argument names the item whose children pop up; the result is the caption of the
  // chosen child.
  EXPECT_EQ(PopUpChildren(FakeOwner(), menu, "a", kRecorders), "退出");
  EXPECT_EQ(record.seen.entries, (std::vector<std::string>{"隐藏", "-", "退出", "-"}));

  menu.find("关闭闹钟")->visible = true;  // the alarm rings
  // With 关闭闹钟 visible it is the fifth entry, so command 5 selects it.
  record.answer = 5;
  EXPECT_EQ(PopUpChildren(FakeOwner(), menu, "a", kRecorders), "关闭闹钟");
  EXPECT_EQ(record.seen.entries, (std::vector<std::string>{"隐藏", "-", "退出", "-", "关闭闹钟"}));

  record.calls.clear();
  // An unknown item gives nullopt before any call is made, not even GetCursorPos.
  EXPECT_EQ(PopUpChildren(FakeOwner(), menu, "no such item", kRecorders), std::nullopt);
  EXPECT_TRUE(record.calls.empty());
}

// A real popup under Wine, driven from a timer of the thread while the menu's own loop runs.
struct Live {
  // Watch calls it once with the menu window, from inside the menu's own loop, to send keys or
  // clicks.
  std::function<void(HWND menuWindow)> act;  // once, when the menu shows
  // Set once the open menu window is found; after that Watch only counts ticks.
  HWND menuWindow = nullptr;
  // The menu window's screen rectangle, used to check where the menu opened.
  RECT place{};
  int ticks = 0;  // the timer's, while the menu is open
  std::vector<std::string> items;
};
// Global because timer callbacks get no context; the LivePopup fixture sets it and clears it.
Live* live = nullptr;

// Enumeration callback: stops at the first visible window of the system popup menu class "#32768"
// and stores it through found; returning TRUE keeps the search going.
BOOL CALLBACK FindMenuWindow(HWND window, LPARAM found) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (lstrcmpW(name, L"#32768") != 0 || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// Null when no visible menu window belongs to this thread, which popUp uses to show the menu has
// closed.
HWND OpenMenuWindow() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindMenuWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Runs during TrackPopupMenu's own message loop, which dispatches the thread's WM_TIMER. The first
// tick that finds the menu records its rectangle and items and calls act exactly once; later ticks
// only count.
void CALLBACK Watch(HWND, UINT, UINT_PTR, DWORD) {
  if (!live || live->menuWindow) {
    if (live) ++live->ticks;
    return;
  }
  HWND menu = OpenMenuWindow();
  // Until the menu appears, the timer keeps polling every 10 ms.
  if (!menu) return;
  live->menuWindow = menu;
  GetWindowRect(menu, &live->place);
  const HMENU shown = reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
  // Reads the items back from the real menu window through MN_GETHMENU.
  live->items = Read(shown).entries;
  live->act(menu);
}

// Posted to the menu window, so the menu's loop handles the messages in order after act returns.
void Key(HWND menuWindow, WORD key) {
  PostMessageW(menuWindow, WM_KEYDOWN, key, 1);
  PostMessageW(menuWindow, WM_KEYUP, key, 0xC0000001);
}

// Moves the real cursor first, because mouse input without MOUSEEVENTF_MOVE acts at the current
// cursor position.
void MouseClickAt(int x, int y) {
  SetCursorPos(x, y);
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, input, sizeof(INPUT));
}

class LivePopup : public testing::Test {
 protected:
  // Makes an owner window with the default procedure, starts a 10 ms thread timer calling Watch,
  // and puts the cursor at 300,200, so the menu should open at 303,203.
  LivePopup() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"PopupOwner";
    RegisterClassW(&windowClass);
    // Hidden, as the program's window is when it lives in the tray.
    owner = CreateWindowExW(0, L"PopupOwner", L"主窗口", WS_POPUP, 100, 100, 200, 100, nullptr,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
    // With no window this is a thread timer; its callback runs when the message loop dispatches
    // the timer.
    timer = SetTimer(nullptr, 0, 10, &Watch);
    live = &state;
    SetCursorPos(300, 200);
  }
  ~LivePopup() override {
    live = nullptr;
    // live is cleared before the timer is killed, so a tick in between finds nothing to act on.
    KillTimer(nullptr, timer);
    DestroyWindow(owner);
  }

  // Pops up a real menu through the system functions, then checks that it did show and that it was
  // closed by the time PopUpMenu returned.
  std::optional<std::size_t> popUp(const std::vector<std::string>& entries) {
    const std::optional<std::size_t> chosen =
        PopUpMenu(owner, entries, platform::win32::SystemPopupApi());
    EXPECT_TRUE(state.menuWindow) << "the menu never showed";
    EXPECT_FALSE(OpenMenuWindow()) << "returned with the menu still open";
    return chosen;
  }

  HWND owner = nullptr;
  UINT_PTR timer = 0;
  Live state;
};

const std::vector<std::string> kStartMenu = {"隐藏", "-", "退出", "-"};

TEST_F(LivePopup, ChosenWithTheKeyboardAtTheCursorPlusThree) {
  state.act = [](HWND menu) {
    Key(menu, VK_DOWN);  // 隐藏
    Key(menu, VK_DOWN);  // over the separator to 退出
    Key(menu, VK_RETURN);
  };
  // Two downs pass 隐藏 and then skip the separator to 退出, and Return chooses it, which is index 2.
  EXPECT_EQ(popUp(kStartMenu), 2u);
  EXPECT_EQ(state.items, kStartMenu);
  // The cursor at 300,200 plus 3 gives 303,203.
  EXPECT_EQ(state.place.left, 303);
  EXPECT_EQ(state.place.top, 203);
}

TEST_F(LivePopup, TimersTickWhileItIsOpenAndEscapeChoosesNothing) {
  state.act = [](HWND) {};
  // A second thread timer presses Escape once Watch has counted five ticks after finding the menu;
  // this shows timers keep firing while the menu's loop runs.
  const UINT_PTR closer = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
    if (live && live->menuWindow && live->ticks >= 5) Key(live->menuWindow, VK_ESCAPE);
  });
  EXPECT_EQ(popUp(kStartMenu), std::nullopt);
  KillTimer(nullptr, closer);
  EXPECT_GE(state.ticks, 5);
}

TEST_F(LivePopup, ChosenWithTheMouse) {
  state.act = [](HWND menu) {
    const HMENU shown = reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
    RECT item{};
    // Position 4 counts the separators: 隐藏 0, separator 1, 退出 2, separator 3, 关闭闹钟 4.
    GetMenuItemRect(nullptr, shown, 4, &item);  // 关闭闹钟
    MouseClickAt((item.left + item.right) / 2, (item.top + item.bottom) / 2);
  };
  EXPECT_EQ(popUp({"隐藏", "-", "退出", "-", "关闭闹钟"}), 4u);
}

TEST_F(LivePopup, AClickElsewhereClosesItWithoutAChoice) {
  // A point expected to lie outside the menu, which opened near 300,200.
  state.act = [](HWND) { MouseClickAt(900, 700); };
  EXPECT_EQ(popUp(kStartMenu), std::nullopt);
}

}  // namespace
