// One restyled control: its window procedure subclassed (SetWindowSubclass), the state its look
// depends on, kept current from its own messages, and its painting: off-screen, then copied onto
// the control in one BitBlt after every message that can change how it looks.
// SetWindowSubclass rather than swapping GWLP_WNDPROC: other subclasses of the control, made
// before or after this one, stay chained whichever goes first; and subclassing a control again
// with the same procedure and id replaces the first, so no control is ever restyled twice.
#pragma once

#include <windows.h>

#include "platform/win32/look_kind.h"
#include "platform/win32/look_paint.h"

namespace platform::win32 {
class Win32ControlLook;
}

namespace platform::win32::look {

struct State {
  bool disabled = false;
  bool pressed = false;
  bool hot = false;
  bool focused = false;
  bool ticked = false;
  bool indeterminate = false;
  bool defaultButton = false;
  bool readOnly = false;
  // Up-down controls.
  bool horizontal = false;
  HWND buddy = nullptr;         // an edit box it is attached to
  Side buddySide = Side::None;  // the side of that edit box it sticks to
  int hotArrow = -1;            // 0 up (or left), 1 down (or right), -1 none
  int pressedArrow = -1;

  bool operator==(const State&) const = default;
};

class RestyledControl {
 public:
  RestyledControl(HWND window, Kind kind, Win32ControlLook& look);
  RestyledControl(const RestyledControl&) = delete;
  RestyledControl& operator=(const RestyledControl&) = delete;

  // Subclasses the window; false when the system refused. A control met in the middle of its
  // creation is asked for its state only when it is first painted: until its WM_CREATE has
  // been handled, controls may not answer.
  bool attach(bool created);
  // Gives the window its own procedure and look back. The object deletes itself as soon as no
  // message of its window is being handled.
  void release();
  // Paints the control now, if it is shown.
  void refresh();

  HWND window() const { return window_; }
  Kind kind() const { return kind_; }
  const State& state() {
    knowState();
    return state_;
  }

 private:
  ~RestyledControl() = default;
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR id, DWORD_PTR self);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT original(UINT message, WPARAM wParam, LPARAM lParam);
  void readState();
  void knowState() {
    if (!stateKnown_) readState();
  }
  void followMouse(LPARAM at);
  bool followsMouse() const;
  bool paintsClient() const;
  bool paintsFrame() const;
  void paintClient(HDC target);
  void paintFrame(HDC windowDc);
  HBRUSH parentBrush(HDC dc, UINT message) const;
  int arrowAt(POINT point) const;

  // Each kind's picture on the canvas; the group box also says which of its pixels are its own.
  void drawPushButton(HDC dc, const RECT& client, Scale scale);
  void drawIndicatorButton(HDC dc, const RECT& client, Scale scale);
  HRGN drawGroupBox(HDC dc, const RECT& client, Scale scale);
  void drawUpDown(HDC dc, const RECT& client, Scale scale);
  void drawComboBox(HDC dc, const RECT& client, Scale scale);

  HWND window_;
  Kind kind_;
  Win32ControlLook& look_;
  State state_;
  bool stateKnown_ = false;
  bool tracking_ = false;  // a WM_MOUSELEAVE has been asked for
  int downArrow_ = -1;     // the arrow the left button went down on
  int running_ = 0;        // messages of the window being handled now
  bool released_ = false;
};

}  // namespace platform::win32::look
