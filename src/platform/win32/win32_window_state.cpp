// A window on the screen: shown or hidden, its position, in front, and its scale on a monitor.
#include "platform/win32/win32_window.h"

namespace platform::win32 {

void Win32Window::centre() {
  RECT window;
  GetWindowRect(handle_, &window);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(handle_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& area = monitor.rcWork;
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  SetWindowPos(handle_, nullptr, area.left + (area.right - area.left - width) / 2,
               area.top + (area.bottom - area.top - height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Win32Window::visible() const {
  return !destroyed() && IsWindowVisible(handle_);
}

void Win32Window::show() {
  if (destroyed()) return;
  if (!firstShow_) {
    ShowWindow(handle_, SW_SHOW);  // a minimised window stays minimised
    return;
  }
  firstShow_ = false;
  if (storedPosition_ == WindowPosition::Minimised) {
    ShowWindow(handle_, SW_SHOWMINIMIZED);
  } else if (storedPosition_ == WindowPosition::Maximised && form_.maximisable) {
    ShowWindow(handle_, SW_SHOWMAXIMIZED);
  } else {
    ShowWindow(handle_, SW_SHOW);
  }
}

void Win32Window::hide() {
  if (destroyed()) return;
  ShowWindow(handle_, SW_HIDE);
}

void Win32Window::setPosition(WindowPosition position) {
  storedPosition_ = position;
  if (!visible()) return;  // an invisible window only keeps it
  switch (storedPosition_) {
    case WindowPosition::Normal:
      ShowWindow(handle_, SW_SHOWNORMAL);
      break;
    case WindowPosition::Centred:
      if (IsIconic(handle_) || IsZoomed(handle_)) ShowWindow(handle_, SW_RESTORE);
      centre();
      break;
    case WindowPosition::Minimised:
      if (form_.minimisable) ShowWindow(handle_, SW_MINIMIZE);
      break;
    case WindowPosition::Maximised:
      if (form_.maximisable) ShowWindow(handle_, SW_MAXIMIZE);
      break;
  }
}

WindowPosition Win32Window::position() const {
  if (destroyed()) return WindowPosition::Normal;
  if (IsIconic(handle_)) return WindowPosition::Minimised;
  if (IsZoomed(handle_)) return WindowPosition::Maximised;
  return WindowPosition::Normal;
}

void Win32Window::bringToFront() {
  if (destroyed()) return;
  if (IsIconic(handle_)) ShowWindow(handle_, SW_RESTORE);
  ShowWindow(handle_, SW_SHOW);
  SetForegroundWindow(handle_);
  BringWindowToTop(handle_);
}

void Win32Window::onDpiChanged(UINT dpi, const RECT& suggested) {
  dpi_ = dpi ? dpi : 96;
  layOut();
  // The system's suggestion keeps the window under the mouse on the new monitor; the size is the
  // form's at the new scale.
  SetWindowPos(handle_, nullptr, suggested.left, suggested.top, scaled(form_.width),
               scaled(form_.height), SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace platform::win32
