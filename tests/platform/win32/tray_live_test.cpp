// The tray icon in a real notification area, clicked with the mouse as a user would: the events in
// order, the popup from a right-click, the chosen item's handler after it closed removing the icon
// from inside a tray event, the icon back on a new task bar, the tip as shown.
//
// Two areas: Wine's own (the "Wine System Tray" window), clicked through SendInput; and, with
// AUTOSHUTDOWN_TRAY=xembed (tests/wine/with_trayer.sh), an XEmbed area on the X server (trayer),
// where Wine docks the icon as an X window of its own, clicked by xdotool on that X server.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/icon_image.h"
#include "platform/win32/popup_menu.h"
#include "platform/win32/tray_icon_host.h"
#include "platform/win32/win32_code_page.h"
#include "platform/window_menu.h"
#include "resources/resources.h"

namespace {

using platform::TrayEvent;
using platform::win32::TrayIconHost;

const platform::win32::Win32CodePage kCodePage;
const std::string kTip = " 定时关机程序\r\n作者：自动关机开发组\r\n欢迎反馈意见和建议";

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Pumps messages until `done` holds, for at most `limit` milliseconds.
bool PumpUntil(const std::function<bool()>& done, ULONGLONG limit = 5000) {
  const ULONGLONG deadline = GetTickCount64() + limit;
  while (!done()) {
    if (GetTickCount64() > deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Pump();
  }
  return true;
}

// Another program's icon, there all along: the area stays on the screen when the icon under test
// leaves it. (Wine takes two seconds to take an emptied area off a screen without a window
// manager.)
HWND anchorIcon = nullptr;

bool XEmbed() {
  const char* tray = std::getenv("AUTOSHUTDOWN_TRAY");
  return tray && std::string(tray) == "xembed";
}

BOOL CALLBACK FindIcon(HWND icon, LPARAM found) {
  wchar_t name[32] = {};
  GetClassNameW(icon, name, 32);
  if (lstrcmpW(name, L"__winex11_tray_icon") != 0) return TRUE;
  if (icon == anchorIcon || !IsWindowVisible(icon)) return TRUE;
  // Docked in trayer's area (at the bottom) once it has moved from where Wine made it.
  RECT place;
  GetWindowRect(icon, &place);
  if (XEmbed() && place.top == 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = icon;
  return FALSE;
}

// The icon's window (the shell's process), when it shows one: in Wine's own area, or docked in
// the XEmbed area under a window of Wine's own for the X server's parent.
HWND IconWindow() {
  HWND found = nullptr;
  EnumChildWindows(GetDesktopWindow(), &FindIcon, reinterpret_cast<LPARAM>(&found));
  return found;
}

class AnchorIcon : public testing::Environment {
 public:
  void SetUp() override {
    window_ = CreateWindowExW(0, L"STATIC", L"另一个程序", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
    NOTIFYICONDATAW data = Data();
    data.uFlags = NIF_ICON;
    data.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32516));
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
    ASSERT_TRUE(PumpUntil([] { return (anchorIcon = IconWindow()) != nullptr; }));
  }
  void TearDown() override {
    NOTIFYICONDATAW data = Data();
    Shell_NotifyIconW(NIM_DELETE, &data);
    DestroyWindow(window_);
  }

 private:
  NOTIFYICONDATAW Data() const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = 1;
    return data;
  }
  HWND window_ = nullptr;
};
const testing::Environment* const kAnchor = testing::AddGlobalTestEnvironment(new AnchorIcon);

// Runs xdotool on the X server Wine draws on (Wine starts a program of this machine as it is).
void Xdotool(const std::wstring& arguments) {
  std::wstring command = L"/usr/bin/xdotool " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &started));
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
}

void Mouse(std::initializer_list<DWORD> buttons) {
  std::vector<INPUT> inputs;
  for (DWORD button : buttons) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = button;
    inputs.push_back(input);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

POINT Centre(HWND window) {
  RECT place;
  GetWindowRect(window, &place);
  return {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
}

void PointAt(HWND window) {
  const POINT centre = Centre(window);
  if (XEmbed()) {
    // From elsewhere, and on within the icon: motion over it, wherever the pointer was.
    const std::wstring x = std::to_wstring(centre.x), y = std::to_wstring(centre.y);
    Xdotool(L"mousemove 0 0 mousemove " + x + L" " + y + L" mousemove_relative 1 1");
  } else {
    SetCursorPos(centre.x, centre.y);  // Wine moves the mouse there
  }
}

// Clicks the icon with a button (1 left, 3 right), `count` times in a row.
void ClickIcon(HWND icon, int button, int count) {
  const POINT centre = Centre(icon);
  if (XEmbed()) {
    Xdotool(L"mousemove " + std::to_wstring(centre.x) + L" " + std::to_wstring(centre.y) +
            L" click --repeat " + std::to_wstring(count) + L" --delay 60 " +
            std::to_wstring(button));
    return;
  }
  SetCursorPos(centre.x, centre.y);
  for (int i = 0; i < count; ++i) {
    if (button == 1) Mouse({MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
    if (button == 3) Mouse({MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP});
  }
}

// The text of the tooltip the shell shows now, read from the shell's own memory.
std::wstring ShownTip(HWND tooltip) {
  DWORD process = 0;
  GetWindowThreadProcessId(tooltip, &process);
  HANDLE shell =
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process);
  if (!shell) return L"(the shell cannot be read)";
  constexpr SIZE_T kTextUnits = 256;
  auto* remote = static_cast<char*>(VirtualAllocEx(
      shell, nullptr, sizeof(TTTOOLINFOW) + kTextUnits * 2, MEM_COMMIT, PAGE_READWRITE));
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.lpszText = reinterpret_cast<wchar_t*>(remote + sizeof tool);
  WriteProcessMemory(shell, remote, &tool, sizeof tool, nullptr);
  const std::wstring zeros(kTextUnits, L'\0');
  WriteProcessMemory(shell, remote + sizeof tool, zeros.data(), kTextUnits * 2, nullptr);
  std::wstring text(kTextUnits, L'\0');
  if (SendMessageW(tooltip, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(remote))) {
    ReadProcessMemory(shell, remote + sizeof tool, text.data(), kTextUnits * 2, nullptr);
  }
  VirtualFreeEx(shell, remote, 0, MEM_RELEASE);
  CloseHandle(shell);
  text.resize(wcslen(text.c_str()));
  return text;
}

BOOL CALLBACK FindVisibleTooltip(HWND window, LPARAM found) {
  wchar_t name[32] = {};
  GetClassNameW(window, name, 32);
  if (lstrcmpW(name, L"tooltips_class32") != 0 || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// The owner window of the icon: its procedure routes the messages to the host and runs the tray
// events as the program's window would, popping up the tray menu on Context.
struct Owner {
  HWND window = nullptr;
  std::unique_ptr<TrayIconHost> host;
  platform::WindowMenu menu{{{.caption = "a", .level = 0, .visible = false},
                             {.caption = "隐藏", .level = 1},
                             {.caption = "显示", .level = 1, .visible = false},
                             {.caption = "-", .level = 1},
                             {.caption = "退出", .level = 1},
                             {.caption = "-", .level = 1},
                             {.caption = "关闭闹钟", .level = 1, .visible = false}}};
  std::vector<TrayEvent> events;
  std::vector<std::string> chosen;
  bool menuOpenWhenChosen = false;
  std::function<void(HWND menuWindow)> onMenu;
};
Owner* owner = nullptr;

BOOL CALLBACK FindMenuWindow(HWND window, LPARAM found) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (lstrcmpW(name, L"#32768") != 0 || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}
HWND MenuWindow() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindMenuWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

void CALLBACK WatchMenu(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND menu = MenuWindow();
  if (!menu || !owner || !owner->onMenu) return;
  KillTimer(nullptr, timer);
  owner->onMenu(menu);
}

LRESULT CALLBACK OwnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::optional<TrayEvent> event;
  if (owner && owner->host && owner->host->route(message, wParam, lParam, event)) {
    if (!event) return 0;
    owner->events.push_back(*event);
    if (*event == TrayEvent::Context) {
      const UINT_PTR timer = SetTimer(nullptr, 0, 10, &WatchMenu);
      const std::optional<std::string> item = platform::win32::PopUpChildren(
          window, owner->menu, "a", platform::win32::SystemPopupApi());
      KillTimer(nullptr, timer);
      if (item) {
        owner->menuOpenWhenChosen = MenuWindow() != nullptr;
        owner->chosen.push_back(*item);
        // The exit's handler removes the icon, here inside the icon's own event.
        if (*item == "退出") owner->host.reset();
      }
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class LiveTray : public testing::Test {
 protected:
  LiveTray() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &OwnerProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TrayOwner";
    RegisterClassW(&windowClass);
    state.window = CreateWindowExW(0, L"TrayOwner", L"自动关机", WS_POPUP, 0, 0, 100, 100, nullptr,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
    state.host =
        std::make_unique<TrayIconHost>(state.window, platform::win32::SystemTrayApi(), kCodePage);
    owner = &state;
  }
  ~LiveTray() override {
    state.host.reset();
    owner = nullptr;
    DestroyWindow(state.window);
    PumpUntil([] { return !IconWindow(); });
  }

  HICON NewIcon() const {
    return platform::win32::IconFromPng(resources::ProgramIcon(),
                                        platform::win32::SmallIconSize(state.window));
  }

  Owner state;
};

TEST_F(LiveTray, ClicksGiveTheEventsAndTheMenusChoiceComesAfterItClosed) {
  state.host->set(NewIcon(), kTip);
  ASSERT_TRUE(PumpUntil([] { return IconWindow() != nullptr; })) << "no icon in the tray";
  ClickIcon(IconWindow(), 1, 2);
  const std::vector<TrayEvent> doubleClick = {TrayEvent::Click, TrayEvent::DoubleClick,
                                              TrayEvent::Click};
  ASSERT_TRUE(PumpUntil([&] { return state.events.size() >= 3; }));
  EXPECT_EQ(state.events, doubleClick);

  std::vector<std::wstring> shownItems;
  state.onMenu = [&](HWND menuWindow) {
    const auto shown = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
    for (int i = 0; i < GetMenuItemCount(shown); ++i) {
      wchar_t caption[32] = {};
      GetMenuStringW(shown, static_cast<UINT>(i), caption, 32, MF_BYPOSITION);
      shownItems.push_back(caption[0] ? caption : L"-");
    }
    for (WORD key : {VK_DOWN, VK_DOWN, VK_RETURN}) {  // over 隐藏 and the separator to 退出
      PostMessageW(menuWindow, WM_KEYDOWN, key, 1);
      PostMessageW(menuWindow, WM_KEYUP, key, 0xC0000001);
    }
  };
  ClickIcon(IconWindow(), 3, 1);
  ASSERT_TRUE(PumpUntil([&] { return !state.chosen.empty(); })) << "nothing chosen";
  EXPECT_EQ(state.events.back(), TrayEvent::Context);
  EXPECT_EQ(shownItems, (std::vector<std::wstring>{L"隐藏", L"-", L"退出", L"-"}));
  EXPECT_EQ(state.chosen, std::vector<std::string>{"退出"});
  EXPECT_FALSE(state.menuOpenWhenChosen) << "the handler ran with the menu still open";
  EXPECT_FALSE(state.host) << "removed from inside its own event";
  EXPECT_TRUE(PumpUntil([] { return !IconWindow(); })) << "the icon stayed in the tray";
}

TEST_F(LiveTray, ANewTaskBarGetsTheIconBack) {
  state.host->set(NewIcon(), kTip);
  ASSERT_TRUE(PumpUntil([] { return IconWindow() != nullptr; }));
  // The task bar goes, and its icons with it; the new one says so to every top-level window.
  NOTIFYICONDATAW lost{};
  lost.cbSize = sizeof lost;
  lost.hWnd = state.window;
  lost.uID = platform::win32::kTrayIconId;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &lost));
  ASSERT_TRUE(PumpUntil([] { return !IconWindow(); }));
  PostMessageW(state.window, TrayIconHost::TaskbarCreatedMessage(), 0, 0);
  EXPECT_TRUE(PumpUntil([] { return IconWindow() != nullptr; })) << "not added back";
  EXPECT_TRUE(state.host->shown());
}

TEST_F(LiveTray, TheTipAsTheShellShowsIt) {
  state.host->set(NewIcon(), kTip + "，以及这里之后的被截掉的文字");
  ASSERT_TRUE(PumpUntil([] { return IconWindow() != nullptr; }));
  // The mouse resting on the icon brings its tip up. An icon just docked in an XEmbed area may
  // not be on the X server yet when the pointer first comes: it comes again.
  HWND tooltip = nullptr;
  const auto tipShown = [&] {
    EnumWindows(&FindVisibleTooltip, reinterpret_cast<LPARAM>(&tooltip));
    return tooltip != nullptr;
  };
  for (int attempt = 0; attempt < 3 && !tooltip; ++attempt) {
    PointAt(IconWindow());
    PumpUntil(tipShown, 2000);
  }
  ASSERT_TRUE(tooltip) << "no tip shown";
  EXPECT_EQ(ShownTip(tooltip),
            L" 定时关机程序\r\n作者：自动关机开发组\r\n欢迎反馈意见和建议，以及");
}

}  // namespace
