// The skinned control look on Win32. Switching on subclasses (SetWindowSubclass) the controls of
// every window of the calling thread that the look restyles, found with EnumThreadWindows and
// EnumChildWindows, and installs a WH_CALLWNDPROC hook of the thread that restyles each control
// created later when it gets WM_CREATE (message boxes and the file dialog included). Switching
// off gives every control its own window procedure back and removes the hook. Everything runs
// on the one thread that switched the look on.
#pragma once

#include <windows.h>

#include <cstddef>
#include <unordered_map>

#include "platform/control_look_backend.h"
#include "platform/win32/look_colours.h"
#include "platform/win32/look_paint.h"

namespace platform::win32 {

namespace look {
class RestyledControl;
}

class Win32ControlLook final : public ControlLookBackend {
 public:
  Win32ControlLook() = default;
  ~Win32ControlLook() override;
  Win32ControlLook(const Win32ControlLook&) = delete;
  Win32ControlLook& operator=(const Win32ControlLook&) = delete;

  void switchOn(int scheme) override;
  void switchOff() override;

  bool isOn() const { return hook_ != nullptr; }
  bool isRestyled(HWND window) const { return controls_.count(window) != 0; }
  std::size_t restyledCount() const { return controls_.size(); }

  // For the restyled controls.
  const look::Scheme& colours() const { return look::SchemeColours(scheme_); }
  // The side of an edit box that an up-down attached to it covers: no frame there.
  look::Side openSideOf(HWND edit) const;
  // Paints a restyled control again now (no effect on others).
  void refreshControl(HWND window) const;
  // A control that has gone or left the look.
  void forget(HWND window) { controls_.erase(window); }

 private:
  static LRESULT CALLBACK OnCallWndProc(int code, WPARAM wParam, LPARAM lParam);
  static BOOL CALLBACK OnThreadWindow(HWND window, LPARAM self);
  static BOOL CALLBACK OnChildWindow(HWND window, LPARAM self);
  // Restyles the window if its kind is in the look's table and it is not restyled yet.
  void restyle(HWND window, bool existing);

  std::unordered_map<HWND, look::RestyledControl*> controls_;
  HHOOK hook_ = nullptr;
  int scheme_ = 3;
};

}  // namespace platform::win32
