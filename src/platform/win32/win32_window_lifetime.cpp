// The end of a window: destruction requested by the program and carried out from the message
// loop (a posted private message), a close from outside carried out at once, and the release of
// the object afterwards.
#include "platform/win32/win32_window.h"
#include "platform/win32/win32_window_system.h"

namespace platform::win32 {

void Win32Window::requestDestroy() {
  if (destroy_.request()) PostMessageW(handle_, kDestroyMessage, 0, 0);
}

void Win32Window::requestClose() {
  destroyNow();
}

void Win32Window::destroyNow() {
  if (!destroy_.begin()) return;
  ShowWindow(handle_, SW_HIDE);
  for (Win32Window* owned : system_.ownedBy(this))
    owned->destroyNow();
  run(handlers_.closing);
  tray_.reset();  // the icon, if it is still there
  stopTimers();
  destroy_.finish();
  SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
  DestroyWindow(handle_);
  system_.windowDestroyed(this);
  releaseWhenIdle();
}

void Win32Window::releaseWhenIdle() {
  if (runningHandlers_ > 0 || released_) return;
  released_ = true;
  system_.release(this);
}

}  // namespace platform::win32
