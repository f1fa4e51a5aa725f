// The mouse on a window: dragging it by its background, labels, picture boxes and group boxes,
// the pointer over each control, and the right button on a picture box. Labels, picture boxes
// and group boxes let presses through to the window (they answer the hit test with
// HTTRANSPARENT), as do disabled controls; the window finds the control under the press itself.
#include "platform/win32/win32_window.h"

namespace platform::win32 {
namespace {

// A press here moves the window; a press on a transparent label, a button or an input does not.
bool Draggable(ControlKind kind) {
  return kind == ControlKind::Label || kind == ControlKind::PictureBox ||
         kind == ControlKind::GroupBox;
}

bool Declares(const std::vector<Event>& events, Event event) {
  for (Event declared : events) {
    if (declared == event) return true;
  }
  return false;
}

}  // namespace

const Win32Window::Control* Win32Window::controlAt(POINT clientPoint) const {
  const Control* hit = nullptr;
  for (const Control* made : order_) {
    if (!made->handle || !IsWindowVisible(made->handle) || !IsWindowEnabled(made->handle)) {
      continue;
    }
    RECT rect;
    GetWindowRect(made->handle, &rect);
    MapWindowPoints(nullptr, handle_, reinterpret_cast<POINT*>(&rect), 2);
    if (!PtInRect(&rect, clientPoint)) continue;
    // The members of a group box lie over it; among controls of one container, the first made.
    if (!hit || made->depth > hit->depth) hit = made;
  }
  return hit;
}

bool Win32Window::leftPress(POINT clientPoint) {
  if (!form_.draggable) return false;
  const Control* hit = controlAt(clientPoint);
  if (hit && !Draggable(hit->form->kind)) return false;
  // As a press on a title bar would: the system moves the window until the button is released.
  ReleaseCapture();
  SendMessageW(handle_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
  return true;
}

bool Win32Window::rightPress(POINT clientPoint) {
  const Control* hit = controlAt(clientPoint);
  if (!hit || !Declares(hit->form->events, Event::RightButtonPressed)) return false;
  run(hit->form->name, Event::RightButtonPressed);
  return true;
}

bool Win32Window::setCursorAt(POINT clientPoint) {
  const Control* hit = controlAt(clientPoint);
  const bool hand = hit && hit->form->pointer == Pointer::Hand;
  SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(hand ? IDC_HAND : IDC_ARROW)));
  return true;
}

}  // namespace platform::win32
