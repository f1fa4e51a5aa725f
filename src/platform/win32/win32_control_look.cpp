/*
 * Keeps at most one look active per thread. switchOn switches off any other look of the thread,
 * records this one in a thread-local pointer that the hook reads, installs a WH_CALLWNDPROC hook,
 * and walks the thread's top-level and child windows. restyle wraps each eligible window in a
 * RestyledControl held in controls_. switchOff releases them all and repaints each control.
 */
#include "platform/win32/win32_control_look.h"

#include <algorithm>
#include <utility>

#include "platform/win32/look_control.h"
#include "platform/win32/look_kind.h"

namespace platform::win32 {
namespace {

// The look that is on in this thread: its hook has no other way to find it.
thread_local Win32ControlLook* tActive = nullptr;

}  // namespace

Win32ControlLook::~Win32ControlLook() {
  switchOff();
}

void Win32ControlLook::switchOn(int scheme) {
  // The hook can reach only the look in tActive, so a second look in the same thread would never
  // see new windows.
  if (tActive && tActive != this) tActive->switchOff();
  // Starts from nothing, so switching on twice leaves no second hook and no stale controls.
  switchOff();
  scheme_ = std::clamp(scheme, 1, 3);
  tActive = this;
  hook_ = SetWindowsHookExW(WH_CALLWNDPROC, &OnCallWndProc, nullptr, GetCurrentThreadId());
  EnumThreadWindows(GetCurrentThreadId(), &OnThreadWindow, reinterpret_cast<LPARAM>(this));
}

void Win32ControlLook::switchOff() {
  if (hook_) UnhookWindowsHookEx(hook_);
  hook_ = nullptr;
  if (tActive == this) tActive = nullptr;
  // The map is moved out first, so the loop walks a map that nothing erasing from controls_ can
  // change while it runs.
  auto controls = std::move(controls_);
  controls_.clear();
  for (auto& [window, control] : controls) {
    control->release();
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
  }
}

look::Side Win32ControlLook::openSideOf(HWND edit) const {
  for (const auto& [window, control] : controls_) {
    if (control->kind() == look::Kind::UpDown && control->state().buddy == edit) {
      // The up-down sits on that side of the edit box.
      return control->state().buddySide;
    }
  }
  return look::Side::None;
}

void Win32ControlLook::refreshControl(HWND window) const {
  if (auto found = controls_.find(window); found != controls_.end()) found->second->refresh();
}

void Win32ControlLook::restyle(HWND window, bool existing) {
  // Each window is restyled once. Windows of other threads are skipped, because the hook and the
  // thread-local pointer belong to this thread only.
  if (!window || controls_.count(window)) return;
  if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) return;
  const look::Kind kind = look::KindOf(window);
  if (kind == look::Kind::None) return;
  auto* control = new look::RestyledControl(window, kind, *this);
  // A control that fails to attach is released at once and never enters controls_.
  if (!control->attach(existing)) {
    control->release();
    return;
  }
  controls_[window] = control;
  // One made just now paints when it is first shown.
  if (existing) RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

LRESULT CALLBACK Win32ControlLook::OnCallWndProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && tActive) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (sent->message == WM_CREATE) tActive->restyle(sent->hwnd, false);
  }
  // The message is always passed on, because this hook only watches for WM_CREATE.
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL CALLBACK Win32ControlLook::OnThreadWindow(HWND window, LPARAM self) {
  auto* look = reinterpret_cast<Win32ControlLook*>(self);
  look->restyle(window, true);
  // EnumThreadWindows yields only top-level windows, so their children are walked here. Returning
  // TRUE keeps the enumeration going.
  EnumChildWindows(window, &OnChildWindow, self);
  return TRUE;
}

BOOL CALLBACK Win32ControlLook::OnChildWindow(HWND window, LPARAM self) {
  reinterpret_cast<Win32ControlLook*>(self)->restyle(window, true);
  return TRUE;
}

}  // namespace platform::win32
