// The window system over Win32: makes windows from forms, runs the message loop, ends it when the
// last window has gone, and ends it at once when the session ends. The timers of all windows tick
// together on one grid, driven by one SetTimer on a hidden message window of the system, so that
// the ticks go on inside every modal loop of the thread (message boxes, menus, dialogs).
#pragma once

#include <windows.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/grid_ticks.h"
#include "platform/win32/open_file_dialog.h"
#include "platform/win32/popup_menu.h"
#include "platform/win32/tray_icon_host.h"
#include "platform/win32/win32_code_page.h"
#include "platform/window_system.h"

namespace platform::win32 {

class Win32Window;

// The shell's entry points the windows reach: the tray, the popup menu, the open-file dialog.
struct ShellApis {
  const TrayApi& tray = SystemTrayApi();
  const PopupApi& popup = SystemPopupApi();
  const FileDialogApi& fileDialog = SystemFileDialogApi();
};

class Win32WindowSystem final : public platform::WindowSystem {
 public:
  explicit Win32WindowSystem(ShellApis shell = {});
  ~Win32WindowSystem() override;
  Win32WindowSystem(const Win32WindowSystem&) = delete;
  Win32WindowSystem& operator=(const Win32WindowSystem&) = delete;

  Window* load(const WindowForm& form, WindowHandlers handlers, Window* owner) override;
  bool run() override;
  std::size_t windowCount() const override { return live_.size(); }
  Window* find(std::string_view formName) const override;
  void destroyNow(Window& window) override;

  // The session ends (WM_ENDSESSION): the loop stops with no closing step of any window.
  void endSession();
  bool sessionEnded() const { return sessionEnded_; }

  // What the message loop does with one message before dispatching it: Esc becomes a close
  // request of its form window, Tab moves the focus to the next tab stop, and timers due run
  // before a click or key. Tests that pump messages themselves call it too. True when the message
  // was used up.
  bool preTranslate(MSG& message);
  // Pumps what the queue holds, as the loop would.
  void pump();

  // The timers of all windows tick together on a grid of 1/20 s locked to the wall clock, as on
  // Linux: 20 wake-ups a second however many timers run, and each new second seen within about
  // two milliseconds. Returns the timer's id; its first tick comes one period later.
  int startTicks(int rank, int milliseconds, std::function<void()> tick);
  void stopTicks(int id);
  int nextTimerRank() { return ticks_.nextRank(); }

  // For Win32Window.
  std::vector<Win32Window*> ownedBy(const Win32Window* owner) const;
  void windowDestroyed(Win32Window* window);  // no longer counts; quits when none is left
  void release(Win32Window* window);          // deleted once control is back in the loop
  Win32Window* windowOf(HWND handle) const;
  const ShellApis& shell() const { return shell_; }
  const AnsiCodePage& codePage() const { return codePage_; }

 private:
  static LRESULT CALLBACK HiddenProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void armGrid();
  void onGridPoint();

  ShellApis shell_;
  Win32CodePage codePage_;  // the tray tip's cut
  HWND hidden_ = nullptr;   // the grid's timer and the deferred releases
  std::vector<std::unique_ptr<Win32Window>> live_;
  std::vector<std::unique_ptr<Win32Window>> destroyed_;
  std::vector<std::unique_ptr<Win32Window>> released_;
  bool sessionEnded_ = false;
  bool running_ = false;

  GridTicks ticks_;
};

}  // namespace platform::win32
