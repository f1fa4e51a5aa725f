// The tray icon through a table of recorders: the exact structure the shell gets for each add,
// change and removal, the tip's cut, the mouse messages and how their events reach the owner.
#include "platform/win32/tray_icon_host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/win32_code_page.h"

namespace {

using platform::TrayEvent;
using platform::win32::TrayApi;
using platform::win32::TrayIconHost;

// Handles no real call hands out, for the recorders to tell apart.
HWND FakeWindow() {
  // A fixed value compared against the window that shell calls and posts carry.
  return reinterpret_cast<HWND>(std::uintptr_t{0x3a1});
}
// A distinct value for each n, so the list of destroyed icons shows which image went.
HICON FakeIcon(int n) {
  return reinterpret_cast<HICON>(std::uintptr_t{0x1c00} + n);
}

// One Shell_NotifyIcon call: the message and a copy of the whole structure taken at call time, so
// later byte comparisons see exactly what was passed.
struct ShellCall {
  DWORD message;
  NOTIFYICONDATAW data;
};
struct Posted {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// One test's log plus the recorder's answers: answer for adds and deletes, and modifyAnswer for
// changes only.
struct Shell {
  std::vector<ShellCall> calls;
  std::vector<HICON> destroyed;
  std::vector<Posted> posted;
  BOOL answer = TRUE;
  BOOL modifyAnswer = TRUE;
};
Shell* shell = nullptr;

BOOL WINAPI RecordNotify(DWORD message, NOTIFYICONDATAW* data) {
  shell->calls.push_back({message, *data});
  // Only NIM_MODIFY reads modifyAnswer, which lets a test fail a change while adds still succeed.
  return message == NIM_MODIFY ? shell->modifyAnswer : shell->answer;
}
BOOL WINAPI RecordDestroyIcon(HICON icon) {
  shell->destroyed.push_back(icon);
  return TRUE;
}
BOOL WINAPI RecordPost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  shell->posted.push_back({window, message, wParam, lParam});
  return TRUE;
}
const TrayApi kRecorders{&RecordNotify, &RecordDestroyIcon, &RecordPost};

const platform::win32::Win32CodePage kCodePage;
// 53 bytes in the Chinese code page according to the first row of the tip test, so it is shown
// whole.
const std::string kTip = " 定时关机程序\r\n作者：自动关机开发组\r\n欢迎反馈意见和建议";

class Tray : public testing::Test {
 protected:
  Tray() { shell = &recorded; }
  ~Tray() override { shell = nullptr; }

  // The messages the owner gets for a mouse action on the icon, through to the event it runs.
  std::optional<TrayEvent> click(TrayIconHost& host, UINT mouseMessage) {
    // Feeds the host the shell's callback message for the icon. The host must claim it and post to
    // the owner rather than produce an event then. The posted message is then routed back as the
    // owner's queue would deliver it; no post means the mouse message has no event.
    std::optional<TrayEvent> event;
    EXPECT_TRUE(host.route(platform::win32::kTrayCallbackMessage, platform::win32::kTrayIconId,
                           mouseMessage, event));
    EXPECT_FALSE(event) << "run inside the shell's callback";
    if (recorded.posted.empty()) return std::nullopt;
    // Only the last post is taken and all posts are cleared, so each click starts from an empty
    // queue.
    const Posted posted = recorded.posted.back();
    recorded.posted.clear();
    EXPECT_EQ(posted.window, FakeWindow());
    EXPECT_TRUE(host.route(posted.message, posted.wParam, posted.lParam, event));
    return event;
  }

  Shell recorded;
};

// The whole structure: every byte not named is zero, the rest of the tip included.
void ExpectData(const NOTIFYICONDATAW& data, UINT flags, HICON icon, const std::wstring& tip) {
  // Starts from all zero, so every byte not set stays zero, padding and the unused rest of the tip
  // included, for the memcmp at the end.
  NOTIFYICONDATAW expected{};
  expected.cbSize = sizeof(NOTIFYICONDATAW);
  expected.hWnd = FakeWindow();
  expected.uID = 100;
  expected.uFlags = flags;
  // Flags 0 is the delete, which carries only the size, window and id.
  if (flags) {
    expected.uCallbackMessage = 0x8064;
    expected.hIcon = icon;
    // copy writes no terminator; the zeroed rest of szTip supplies it.
    tip.copy(expected.szTip, tip.size());
  }
  EXPECT_EQ(data.cbSize, expected.cbSize);
  EXPECT_EQ(data.hWnd, expected.hWnd);
  EXPECT_EQ(data.uID, expected.uID);
  EXPECT_EQ(data.uFlags, expected.uFlags);
  EXPECT_EQ(data.uCallbackMessage, expected.uCallbackMessage);
  EXPECT_EQ(data.hIcon, expected.hIcon);
  EXPECT_EQ(std::wstring(data.szTip), tip);
  // The field checks above give readable failures; the memcmp then catches anything else, such as
  // bytes after the tip's terminator.
  EXPECT_EQ(std::memcmp(&data, &expected, sizeof data), 0) << "a byte beyond the fields set";
}

TEST_F(Tray, AddChangeAndRemoveGiveTheShellExactlyTheseStructures) {
  TrayIconHost host(FakeWindow(), kRecorders, kCodePage);
  EXPECT_FALSE(host.shown());
  host.set(FakeIcon(1), kTip);
  EXPECT_TRUE(host.shown());
  const std::wstring wideTip = L" 定时关机程序\r\n作者：自动关机开发组\r\n欢迎反馈意见和建议";
  ASSERT_EQ(recorded.calls.size(), 1u);
  EXPECT_EQ(recorded.calls[0].message, DWORD{NIM_ADD});
  // The first set is an add carrying the callback message, the image and the whole tip converted
  // to UTF-16.
  ExpectData(recorded.calls[0].data, 7, FakeIcon(1), wideTip);
  EXPECT_TRUE(recorded.destroyed.empty());

  host.set(FakeIcon(2), "另一个");
  ASSERT_EQ(recorded.calls.size(), 2u);
  EXPECT_EQ(recorded.calls[1].message, DWORD{NIM_MODIFY});
  ExpectData(recorded.calls[1].data, 7, FakeIcon(2), L"另一个");
  // A change destroys the image it replaced, but only after handing the shell the new one.
  EXPECT_EQ(recorded.destroyed, std::vector<HICON>{FakeIcon(1)});  // the image it replaced

  host.set(FakeIcon(2), "另一个");  // the same image again is kept, not destroyed under the shell
  EXPECT_EQ(recorded.destroyed, std::vector<HICON>{FakeIcon(1)});

  host.remove();
  EXPECT_FALSE(host.shown());
  // The repeated set still made a call (calls[2]), and the removal is the fourth.
  ASSERT_EQ(recorded.calls.size(), 4u);
  EXPECT_EQ(recorded.calls[3].message, DWORD{NIM_DELETE});
  ExpectData(recorded.calls[3].data, 0, nullptr, L"");
  // Removal destroys the current image as well.
  EXPECT_EQ(recorded.destroyed, (std::vector<HICON>{FakeIcon(1), FakeIcon(2)}));
}

TEST_F(Tray, RemovingWithoutAnIconDoesNothing) {
  {
    TrayIconHost host(FakeWindow(), kRecorders, kCodePage);
    host.remove();  // never added
    host.set(nullptr, kTip);
    // With no icon ever added, neither the remove nor the set with a null image reaches the shell.
    EXPECT_TRUE(recorded.calls.empty());
    host.set(FakeIcon(1), kTip);
    host.set(nullptr, "");  // no image: removed
    host.remove();          // twice
    host.set(nullptr, "");
  }  // and the destruction finds none either
  // Only the add and one delete were made: the second remove, the null set after it and the
  // destructor made none.
  ASSERT_EQ(recorded.calls.size(), 2u);
  EXPECT_EQ(recorded.calls[1].message, DWORD{NIM_DELETE});
  EXPECT_EQ(recorded.destroyed, std::vector<HICON>{FakeIcon(1)});
}

TEST_F(Tray, TheOwnersEndRemovesTheIcon) {
  {
    TrayIconHost host(FakeWindow(), kRecorders, kCodePage);
    host.set(FakeIcon(1), kTip);
  }
  // The destructor deletes the icon from the shell and destroys its image.
  ASSERT_EQ(recorded.calls.size(), 2u);
  EXPECT_EQ(recorded.calls[1].message, DWORD{NIM_DELETE});
  EXPECT_EQ(recorded.destroyed, std::vector<HICON>{FakeIcon(1)});
}

// A shell without a task bar yet refuses the add; the icon arrives with the task bar, and a change
// meanwhile adds it rather than changing nothing.
TEST_F(Tray, TheTaskBarMadeAnewGetsTheIconBack) {
  TrayIconHost host(FakeWindow(), kRecorders, kCodePage);
  std::optional<TrayEvent> event;
  // The host claims the message even with no icon but adds nothing.
  EXPECT_TRUE(host.route(TrayIconHost::TaskbarCreatedMessage(), 0, 0, event));
  EXPECT_TRUE(recorded.calls.empty()) << "no icon, nothing to add back";

  recorded.answer = FALSE;
  host.set(FakeIcon(1), kTip);
  // shown reports the wanted state, not the shell's answer.
  EXPECT_TRUE(host.shown()) << "the icon stays wanted";
  recorded.answer = TRUE;
  // The broadcast re-adds the icon with its current image and tip and gives no event.
  EXPECT_TRUE(host.route(TrayIconHost::TaskbarCreatedMessage(), 0, 0, event));
  EXPECT_FALSE(event);
  ASSERT_EQ(recorded.calls.size(), 2u);
  EXPECT_EQ(recorded.calls[1].message, DWORD{NIM_ADD});
  ExpectData(recorded.calls[1].data, 7, FakeIcon(1),
             L" 定时关机程序\r\n作者：自动关机开发组\r\n欢迎反馈意见和建议");

  recorded.modifyAnswer = FALSE;  // a shell that lost the icon
  host.set(FakeIcon(2), kTip);
  ASSERT_EQ(recorded.calls.size(), 4u);
  EXPECT_EQ(recorded.calls[2].message, DWORD{NIM_MODIFY});
  // A refused change is followed by an add with the new image; FakeIcon(2) is the current image,
  // so only FakeIcon(1) is destroyed.
  EXPECT_EQ(recorded.calls[3].message, DWORD{NIM_ADD});
  EXPECT_EQ(recorded.calls[3].data.hIcon, FakeIcon(2));
  EXPECT_EQ(recorded.destroyed, std::vector<HICON>{FakeIcon(1)});

  host.remove();
  recorded.calls.clear();
  EXPECT_TRUE(host.route(TrayIconHost::TaskbarCreatedMessage(), 0, 0, event));
  EXPECT_TRUE(recorded.calls.empty()) << "a removed icon stays removed";
}

TEST_F(Tray, TipIsCutAfterItsSixtySecondByteInTheChineseCodePage) {
  struct Row {
    const char* name;
    std::string tip;
    std::wstring shown;
  };
  const std::string a60(60, 'a');
  const std::wstring wa60(60, L'a');
  // 中 takes two bytes in code page 936, so 31 of them make 62.
  std::string zhong31, smile62;  // 62 bytes in code page 936 each
  std::wstring wzhong31, wsmile62;
  for (int i = 0; i < 31; ++i) {
    zhong31 += "中";
    wzhong31 += L"中";
  }
  for (int i = 0; i < 62; ++i) {
    smile62 += "\U0001F600";  // not in the code page: one byte, "?", but two UTF-16 units
    wsmile62 += L"\U0001F600";
  }
  // The cut keeps at most 62 code-page bytes and drops any character that would end past them. 63
  // a's keep 62, and a two-byte character on bytes 62 and 63 goes whole. The emoji rows show the
  // limit counts code-page bytes, not the 124 UTF-16 units.
  const Row rows[] = {
      {"the program's tip, 53 bytes", kTip,
       L" 定时关机程序\r\n作者：自动关机开发组\r\n欢迎反馈意见和建议"},
      {"61 bytes", a60 + "a", wa60 + L"a"},
      {"62 bytes", a60 + "ab", wa60 + L"ab"},
      {"63 bytes", a60 + "abc", wa60 + L"ab"},
      {"a character on bytes 61 and 62", a60 + "中", wa60 + L"中"},
      {"a character on bytes 62 and 63: left out whole", a60 + "a中", wa60 + L"a"},
      {"31 Chinese characters", zhong31, wzhong31},
      {"32 Chinese characters", zhong31 + "文", wzhong31},
      {"CR LF counts two", std::string(59, 'a') + "\r\n中", std::wstring(59, L'a') + L"\r\n"},
      {"62 characters outside the code page, in 124 units", smile62 + "\U0001F600", wsmile62},
      {"no tip", "", L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    shell->calls.clear();
    // A fresh host for each row, so every row's set is an add and calls[0] is its structure.
    TrayIconHost host(FakeWindow(), kRecorders, kCodePage);
    host.set(FakeIcon(1), row.tip);
    ASSERT_EQ(recorded.calls.size(), 1u);
    ExpectData(recorded.calls[0].data, 7, FakeIcon(1), row.shown);
  }
}

// Only the left release, the left double-click, the right release and WM_CONTEXTMENU give events.
// Downs, the right double-click, the middle button, moves and the NIN_ notifications give none.
TEST(TrayEventOf, MouseMessagesOfTheIcon) {
  struct Row {
    UINT message;
    std::optional<TrayEvent> event;
  };
  const Row rows[] = {
      {WM_LBUTTONUP, TrayEvent::Click},   {WM_LBUTTONDBLCLK, TrayEvent::DoubleClick},
      {WM_RBUTTONUP, TrayEvent::Context}, {WM_CONTEXTMENU, TrayEvent::Context},
      {WM_LBUTTONDOWN, std::nullopt},     {WM_RBUTTONDOWN, std::nullopt},
      {WM_RBUTTONDBLCLK, std::nullopt},   {WM_MBUTTONUP, std::nullopt},
      {WM_MOUSEMOVE, std::nullopt},       {NIN_SELECT, std::nullopt},
      {NIN_KEYSELECT, std::nullopt},      {NIN_BALLOONUSERCLICK, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    EXPECT_EQ(platform::win32::TrayEventOf(row.message), row.event);
  }
}

TEST_F(Tray, EventsRunFromTheOwnersQueueNotInsideTheCallback) {
  TrayIconHost host(FakeWindow(), kRecorders, kCodePage);
  host.set(FakeIcon(1), kTip);
  // A double-click: 1, then 2, then 1 again for the second release.
  EXPECT_EQ(click(host, WM_LBUTTONDOWN), std::nullopt);
  // Each left release is a Click, so a double-click gives Click, DoubleClick, Click.
  EXPECT_EQ(click(host, WM_LBUTTONUP), TrayEvent::Click);
  EXPECT_EQ(click(host, WM_LBUTTONDBLCLK), TrayEvent::DoubleClick);
  EXPECT_EQ(click(host, WM_LBUTTONUP), TrayEvent::Click);
  EXPECT_EQ(click(host, WM_RBUTTONUP), TrayEvent::Context);
  EXPECT_EQ(click(host, WM_MOUSEMOVE), std::nullopt);
  // Messages without an event post nothing at all.
  EXPECT_TRUE(recorded.posted.empty()) << "nothing posted for a message without an event";

  std::optional<TrayEvent> event;
  // route returns false for messages that are not the icon's, leaving them to the owner's window
  // procedure.
  EXPECT_FALSE(host.route(WM_COMMAND, 0, 0, event)) << "not the icon's";
  EXPECT_FALSE(host.route(WM_NULL, 0, 0, event));
}

TEST_F(Tray, AnEventPostedForAnIconSinceRemovedIsDropped) {
  TrayIconHost host(FakeWindow(), kRecorders, kCodePage);
  host.set(FakeIcon(1), kTip);
  std::optional<TrayEvent> event;
  host.route(platform::win32::kTrayCallbackMessage, platform::win32::kTrayIconId, WM_LBUTTONDBLCLK,
             event);
  ASSERT_EQ(recorded.posted.size(), 1u);
  // Held back, as if still waiting in the owner's queue.
  const Posted posted = recorded.posted.front();

  host.remove();  // an earlier event's handler (the exit) removed it meanwhile
  EXPECT_TRUE(host.route(posted.message, posted.wParam, posted.lParam, event));
  // The message is still claimed, but its event is dropped because the icon it came from is gone.
  EXPECT_FALSE(event);

  host.set(FakeIcon(2), kTip);  // and added another
  EXPECT_TRUE(host.route(posted.message, posted.wParam, posted.lParam, event));
  // A new icon does not revive an event posted for the earlier one.
  EXPECT_FALSE(event);

  host.remove();
  recorded.posted.clear();
  host.route(platform::win32::kTrayCallbackMessage, platform::win32::kTrayIconId, WM_RBUTTONUP,
             event);
  // With no icon, even the shell's callback message is claimed without posting.
  EXPECT_TRUE(recorded.posted.empty()) << "no icon: a late callback posts nothing";
}

}  // namespace
