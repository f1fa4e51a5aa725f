// A window's icon in the notification area through Shell_NotifyIconW: one icon per owner window,
// number 100, whose mouse actions come back to the owner as the callback message. The owner's
// window procedure hands its messages to route(), which turns them into tray events.
//
// A tray event is never run inside the shell's callback: route() posts it to the owner's own
// queue and gives it back when that posted message comes round. By then route() has returned, so
// the event's handler may remove the icon, or destroy this host, without pulling anything from
// under a caller.
#pragma once

#include <windows.h>
// Needs the types of windows.h first.
#include <shellapi.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ansi_text.h"
#include "platform/window.h"

namespace platform::win32 {

// Every entry point the host calls that acts beyond the owner's own queue. The program runs on
// SystemTrayApi(); tests hand in recorders that read the exact structure given to the shell.
struct TrayApi {
  BOOL(WINAPI* Shell_NotifyIconW)(DWORD message, NOTIFYICONDATAW* data);
  BOOL(WINAPI* DestroyIcon)(HICON icon);
  BOOL(WINAPI* PostMessageW)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

const TrayApi& SystemTrayApi();

// The icon's number and the message the shell sends the owner for mouse actions on it.
constexpr UINT kTrayIconId = 100;
constexpr UINT kTrayCallbackMessage = WM_APP + 0x64;
// The message the host posts to the owner to run a tray event from the owner's queue.
constexpr UINT kTrayEventMessage = WM_APP + 0x65;
// The tip is cut after this many bytes in the Chinese ANSI code page.
constexpr std::size_t kTrayTipBytes = 62;

// The tray event of a mouse message of the callback (its lParam); nothing for any other.
std::optional<TrayEvent> TrayEventOf(LPARAM callbackLParam);

// The tip as the shell gets it: cut to kTrayTipBytes in the code page, then in UTF-16.
std::wstring TrayTip(std::string_view utf8, const AnsiCodePage& codePage);

class TrayIconHost {
 public:
  TrayIconHost(HWND owner, const TrayApi& api, const AnsiCodePage& codePage);
  ~TrayIconHost();  // removes the icon
  TrayIconHost(const TrayIconHost&) = delete;
  TrayIconHost& operator=(const TrayIconHost&) = delete;

  // Adds the icon, or changes it when there is one; the host owns `icon` from now on and
  // destroys the image it replaces. A null icon removes it.
  void set(HICON icon, std::string_view tip);
  // Takes the icon out of the notification area and destroys its image; nothing when there is
  // none.
  void remove();
  bool shown() const { return icon_ != nullptr; }

  // The owner's messages that concern the icon: the shell's callback, the posted tray event, the
  // task bar made anew. Returns true for those (the window procedure then returns 0); `event` is
  // set when a tray event is to run now.
  bool route(UINT message, WPARAM wParam, LPARAM lParam, std::optional<TrayEvent>& event);

  // A new task bar (Explorer restarted) has lost every icon: the icon, if any, is added again.
  void onTaskbarCreated();

  // The message a new task bar broadcasts: "TaskbarCreated".
  static UINT TaskbarCreatedMessage();

 private:
  NOTIFYICONDATAW data(UINT flags) const;
  bool add();

  HWND owner_;
  const TrayApi& api_;
  const AnsiCodePage& codePage_;
  HICON icon_ = nullptr;
  std::wstring tip_;
  // Counts the icons shown; a posted event of an icon since removed is dropped.
  std::uintptr_t generation_ = 0;
};

}  // namespace platform::win32
