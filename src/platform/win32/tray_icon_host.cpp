#include "platform/win32/tray_icon_host.h"

#include <cwchar>
#include <iterator>

#include "platform/win32/wide_text.h"

namespace platform::win32 {
namespace {

// The whole structure, whose tip holds 128 UTF-16 units: a tip of 62 bytes in the code page takes
// at most 124 of them (a character the code page lacks counts one byte, "?", but may take two
// units), so the cut tip always fits with its terminating zero. The first version's 64 would not.
static_assert(std::size(NOTIFYICONDATAW{}.szTip) >= 2 * kTrayTipBytes + 1);

}  // namespace

const TrayApi& SystemTrayApi() {
  static const TrayApi api{&::Shell_NotifyIconW, &::DestroyIcon, &::PostMessageW};
  return api;
}

std::optional<TrayEvent> TrayEventOf(LPARAM callbackLParam) {
  switch (LOWORD(callbackLParam)) {
    case WM_LBUTTONUP:
      return TrayEvent::Click;
    case WM_LBUTTONDBLCLK:
      return TrayEvent::DoubleClick;
    case WM_RBUTTONUP:
    case WM_CONTEXTMENU:
      return TrayEvent::Context;
    default:
      return std::nullopt;
  }
}

std::wstring TrayTip(std::string_view utf8, const AnsiCodePage& codePage) {
  // Bytes that are not UTF-8 cannot reach the shell as text: no tip rather than a wrong one.
  return WideFromUtf8(CutToAnsiBytes(utf8, kTrayTipBytes, codePage)).value_or(std::wstring());
}

TrayIconHost::TrayIconHost(HWND owner, const TrayApi& api, const AnsiCodePage& codePage)
    : owner_(owner), api_(api), codePage_(codePage) {
  // A program run as administrator would not hear the task bar of the user's own Explorer.
  ChangeWindowMessageFilterEx(owner_, TaskbarCreatedMessage(), MSGFLT_ALLOW, nullptr);
}

TrayIconHost::~TrayIconHost() {
  remove();
}

UINT TrayIconHost::TaskbarCreatedMessage() {
  static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
  return message;
}

NOTIFYICONDATAW TrayIconHost::data(UINT flags) const {
  NOTIFYICONDATAW data{};  // the fields not set, the rest of the tip included, stay zero
  data.cbSize = sizeof data;
  data.hWnd = owner_;
  data.uID = kTrayIconId;
  data.uFlags = flags;
  if (flags & NIF_MESSAGE) data.uCallbackMessage = kTrayCallbackMessage;
  if (flags & NIF_ICON) data.hIcon = icon_;
  if (flags & NIF_TIP) std::wcsncpy(data.szTip, tip_.c_str(), std::size(data.szTip) - 1);
  return data;
}

bool TrayIconHost::add() {
  NOTIFYICONDATAW added = data(NIF_MESSAGE | NIF_ICON | NIF_TIP);
  return api_.Shell_NotifyIconW(NIM_ADD, &added) != FALSE;
}

void TrayIconHost::set(HICON icon, std::string_view tip) {
  if (!icon) {
    remove();
    return;
  }
  const HICON previous = icon_;
  icon_ = icon;
  tip_ = TrayTip(tip, codePage_);
  if (!previous) {
    ++generation_;
    add();  // when the shell is not there yet, its task bar brings the icon in on arrival
    return;
  }
  NOTIFYICONDATAW changed = data(NIF_MESSAGE | NIF_ICON | NIF_TIP);
  // A shell that refused the first add (no task bar yet) has no icon to change.
  if (!api_.Shell_NotifyIconW(NIM_MODIFY, &changed)) add();
  if (previous != icon) api_.DestroyIcon(previous);
}

void TrayIconHost::remove() {
  if (!icon_) return;
  NOTIFYICONDATAW removed = data(0);
  api_.Shell_NotifyIconW(NIM_DELETE, &removed);
  api_.DestroyIcon(icon_);
  icon_ = nullptr;
  tip_.clear();
}

void TrayIconHost::onTaskbarCreated() {
  if (icon_) add();
}

bool TrayIconHost::route(UINT message, WPARAM wParam, LPARAM lParam,
                         std::optional<TrayEvent>& event) {
  event.reset();
  if (message == kTrayCallbackMessage) {
    const std::optional<TrayEvent> made = TrayEventOf(lParam);
    if (made && icon_) {
      api_.PostMessageW(owner_, kTrayEventMessage, static_cast<WPARAM>(*made),
                        static_cast<LPARAM>(generation_));
    }
    return true;
  }
  if (message == kTrayEventMessage) {
    // Only for the icon that is shown now: not one removed, or removed and added anew, since.
    if (icon_ && static_cast<std::uintptr_t>(lParam) == generation_ &&
        wParam <= static_cast<WPARAM>(TrayEvent::Context)) {
      event = static_cast<TrayEvent>(wParam);
    }
    return true;
  }
  // Zero if the name could not be registered, which must not take WM_NULL for it.
  const UINT taskbarCreated = TaskbarCreatedMessage();
  if (taskbarCreated != 0 && message == taskbarCreated) {
    onTaskbarCreated();
    return true;
  }
  return false;
}

}  // namespace platform::win32
