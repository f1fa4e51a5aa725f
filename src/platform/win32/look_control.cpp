/*
 * Subclasses one standard control and paints it in the look held by Win32ControlLook. Each message
 * enters through Procedure, which counts the calls in progress so that release can put off
 * deleting the object. handle paints the client or frame itself, tracks hover and pressed arrows
 * from mouse messages, and passes everything else on through original. After a message that
 * ChangesLook reports for the kind, the state is read again and refresh paints at once.
 */
#include "platform/win32/look_control.h"

#include <commctrl.h>
#include <windowsx.h>

#include "platform/win32/win32_control_look.h"

namespace platform::win32::look {
namespace {

constexpr UINT_PTR kSubclassId = 0x4C4F4F4B;  // "LOOK"

// Messages after which a control of the kind may look different (or has drawn itself in its
// own look outside WM_PAINT, as buttons and combo boxes do on many of them). An edit box's frame
// depends on none of its text or focus: the clock writes one a hundred times a second.
bool ChangesLook(Kind kind, UINT message) {
  // Chooses by message first, then by kind. WM_LBUTTONDOWN, for example, counts for a push button
  // or up-down but not for an edit box, combo list or group box. Any message not listed returns
  // false.
  switch (message) {
    case WM_ENABLE:
    case WM_STYLECHANGED:
    case WM_SYSCOLORCHANGE:
      return true;
    case EM_SETREADONLY:
      return kind == Kind::Edit;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      return kind != Kind::Edit && kind != Kind::ComboList && kind != Kind::GroupBox;
    case WM_SETTEXT:
    case WM_SETFONT:
    case WM_UPDATEUISTATE:
    case BM_SETSTYLE:
      return kind == Kind::PushButton || kind == Kind::CheckBox || kind == Kind::RadioButton ||
             kind == Kind::GroupBox || kind == Kind::ComboBox;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case BM_SETSTATE:
    case BM_SETCHECK:
    case BM_CLICK:
      return kind == Kind::PushButton || kind == Kind::CheckBox || kind == Kind::RadioButton ||
             kind == Kind::ComboBox;
    case CB_SETCURSEL:
    case CB_SELECTSTRING:
    case CB_SHOWDROPDOWN:
    case CB_RESETCONTENT:
      return kind == Kind::ComboBox;
    default:
      return false;
  }
}

}  // namespace

RestyledControl::RestyledControl(HWND window, Kind kind, Win32ControlLook& look)
    : window_(window), kind_(kind), look_(look) {}

// With created false the window is still being created, so its state is read later by knowState,
// at the first paint or mouse move. The object's address is the subclass data that Procedure casts
// back.
bool RestyledControl::attach(bool created) {
  if (created) readState();
  return SetWindowSubclass(window_, &Procedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

// released_ turns a second call into nothing, since WM_NCDESTROY and the owner-drawn path both
// reach here. While a message is in progress, running_ is above zero and deletion is left to
// Procedure.
void RestyledControl::release() {
  if (released_) return;
  released_ = true;
  RemoveWindowSubclass(window_, &Procedure, kSubclassId);
  if (running_ == 0) delete this;
}

LRESULT CALLBACK RestyledControl::Procedure(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR, DWORD_PTR self) {
  // running_ counts nested calls, as when painting sends the window another message. A release
  // inside them keeps the object alive until the count is back at 0 (e.g. 1, 2, 1, 0), and only
  // then is it deleted.
  auto* control = reinterpret_cast<RestyledControl*>(self);
  ++control->running_;
  const LRESULT result = control->handle(message, wParam, lParam);
  if (--control->running_ == 0 && control->released_) delete control;
  return result;
}

LRESULT RestyledControl::original(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefSubclassProc(window_, message, wParam, lParam);
}

LRESULT RestyledControl::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // The buddy is read before release, and the look forgets the window before the control's own
    // handling destroys it. The object survives until Procedure returns, so original can still be
    // called.
    case WM_NCDESTROY: {
      const HWND buddy = state_.buddy;
      look_.forget(window_);
      release();
      const LRESULT result = original(message, wParam, lParam);
      if (buddy) look_.refreshControl(buddy);  // its shared edge closes again
      return result;
    }
    case WM_PAINT:
      // Edit boxes and combo lists keep their own client painting. A nonzero wParam is a DC given
      // by the sender, so it is painted without BeginPaint and the update region is left alone.
      if (!paintsClient()) break;
      if (wParam) {
        paintClient(reinterpret_cast<HDC>(wParam));
      } else {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window_, &paint);
        paintClient(dc);
        EndPaint(window_, &paint);
      }
      return 0;
    case WM_PRINTCLIENT:
      if (!paintsClient()) break;
      paintClient(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_ERASEBKGND:
      // Everything is painted in one go; the group box lets what lies behind it show.
      if (paintsClient() && kind_ != Kind::GroupBox) return 1;
      break;
    case WM_NCPAINT:
      // The control draws its scroll bars first; paintFrame then covers only the border ring, so
      // they stay.
      if (!paintsFrame()) break;
      if (GetWindowLongPtrW(window_, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) {
        original(message, wParam, lParam);  // the scroll bars
      }
      if (HDC dc = GetWindowDC(window_)) {
        paintFrame(dc);
        ReleaseDC(window_, dc);
      }
      return 0;
    case WM_PRINT: {
      if (!paintsFrame() || !(lParam & PRF_NONCLIENT)) break;
      const LRESULT result = original(message, wParam, lParam);
      if (!released_) paintFrame(reinterpret_cast<HDC>(wParam));
      return result;
    }
    case WM_MOUSEMOVE: {
      const LRESULT result = original(message, wParam, lParam);
      if (!released_ && followsMouse()) followMouse(lParam);
      return result;
    }
    case WM_MOUSELEAVE: {
      // A TrackMouseEvent leave request ends with this message, so tracking_ is cleared for
      // followMouse to ask again.
      const LRESULT result = original(message, wParam, lParam);
      if (released_) return result;
      tracking_ = false;
      const State before = state_;
      state_.hot = false;
      state_.hotArrow = -1;
      state_.pressedArrow = -1;
      if (!(state_ == before)) refresh();
      return result;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The clicked arrow is kept in downArrow_ so that followMouse shows it pressed only while
      // the pointer stays over it.
      if (kind_ == Kind::UpDown && IsWindowEnabled(window_)) {
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        downArrow_ = arrowAt(at);
        state_.pressedArrow = downArrow_;
        refresh();  // before the control acts: the step it reports may take a while
      }
      break;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      downArrow_ = -1;
      state_.pressedArrow = -1;
      break;
    case UDM_SETBUDDY: {
      // The control returns the previous buddy. It and the new one are both repainted, as the
      // shared edge moves between them.
      if (kind_ != Kind::UpDown) break;
      const LRESULT previous = original(message, wParam, lParam);
      if (released_) return previous;
      readState();
      refresh();
      look_.refreshControl(reinterpret_cast<HWND>(previous));
      look_.refreshControl(reinterpret_cast<HWND>(wParam));
      return previous;
    }
    default:
      break;
  }
  const LRESULT result = original(message, wParam, lParam);
  // The control has already handled the message, so readState sees its effect, e.g. the new check
  // state after BM_SETCHECK.
  if (released_ || !ChangesLook(kind_, message)) return result;
  if (message == WM_STYLECHANGED || message == BM_SETSTYLE) {
    // A style change can change the kind, e.g. BS_PUSHLIKE added to a check box makes a
    // PushButton. If the control no longer qualifies, the subclass is dropped and the control
    // redraws itself, frame included.
    const Kind now = KindOf(window_);
    if (now == Kind::None) {  // e.g. made owner-drawn: its own look from now on
      look_.forget(window_);
      release();
      RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
      return result;
    }
    kind_ = now;
  }
  readState();
  refresh();
  return result;
}

void RestyledControl::readState() {
  stateKnown_ = true;
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
  state_.disabled = !IsWindowEnabled(window_);
  state_.focused = GetFocus() == window_;
  switch (kind_) {
    case Kind::PushButton:
    case Kind::CheckBox:
    case Kind::RadioButton:
    case Kind::GroupBox: {
      const auto button = static_cast<UINT>(SendMessageW(window_, BM_GETSTATE, 0, 0));
      state_.pressed = button & BST_PUSHED;
      state_.ticked = (button & 3) == BST_CHECKED;
      state_.indeterminate = (button & 3) == BST_INDETERMINATE;
      state_.defaultButton = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
      break;
    }
    case Kind::Edit:
      state_.readOnly = style & ES_READONLY;
      break;
    case Kind::ComboBox:
      state_.pressed = SendMessageW(window_, CB_GETDROPPEDSTATE, 0, 0) != 0;
      // The low two bits of a combo box's style pick simple, drop-down or drop-down list. Only the
      // list, which has no edit field, counts as read-only.
      state_.readOnly = (style & 3) == CBS_DROPDOWNLIST;
      break;
    case Kind::UpDown: {
      state_.horizontal = style & UDS_HORZ;
      auto buddy = reinterpret_cast<HWND>(SendMessageW(window_, UDM_GETBUDDY, 0, 0));
      state_.buddy = buddy && SameClass(ClassOf(buddy), WC_EDITW) ? buddy : nullptr;
      state_.buddySide = Side::None;
      if (!state_.buddy) break;
      if (style & UDS_ALIGNRIGHT) {
        state_.buddySide = Side::Right;
      } else if (style & UDS_ALIGNLEFT) {
        state_.buddySide = Side::Left;
      } else {  // placed by hand: the side it touches
        RECT mine, its;
        GetWindowRect(window_, &mine);
        GetWindowRect(state_.buddy, &its);
        // The rectangles must overlap vertically, and the edges may touch or leave one pixel
        // between them. An edit at x 10 to 100 and an up-down at 101 to 117 give 101 <= 101 and
        // 117 > 100, so Right.
        const bool beside = mine.top < its.bottom && its.top < mine.bottom;
        if (beside && mine.left <= its.right + 1 && mine.right > its.right) {
          state_.buddySide = Side::Right;
        } else if (beside && mine.right >= its.left - 1 && mine.left < its.left) {
          state_.buddySide = Side::Left;
        }
      }
      break;
    }
    default:
      break;
  }
  if (state_.disabled) {  // a disabled control gets no mouse messages
    state_.hot = false;
    state_.hotArrow = -1;
    state_.pressedArrow = -1;
  }
}

void RestyledControl::followMouse(LPARAM at) {
  knowState();
  const POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  RECT client;
  GetClientRect(window_, &client);
  const bool inside = PtInRect(&client, point);
  const State before = state_;
  state_.hot = inside && IsWindowEnabled(window_);
  if (kind_ == Kind::UpDown) {
    state_.hotArrow = state_.hot ? arrowAt(point) : -1;
    state_.pressedArrow = downArrow_ >= 0 && downArrow_ == state_.hotArrow ? downArrow_ : -1;
  }
  if (state_.hot && !tracking_) {
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window_, 0};
    tracking_ = TrackMouseEvent(&track);
  }
  if (!(state_ == before)) refresh();
}

// The client splits at its midpoint: with height 20, y 0 to 9 gives 0 and y 10 to 19 gives 1.
int RestyledControl::arrowAt(POINT point) const {
  RECT client;
  GetClientRect(window_, &client);
  if (state_.horizontal) return point.x < client.right / 2 ? 0 : 1;
  return point.y < client.bottom / 2 ? 0 : 1;
}

// Frames and group boxes look the same under the mouse.
bool RestyledControl::followsMouse() const {
  return kind_ == Kind::PushButton || kind_ == Kind::CheckBox || kind_ == Kind::RadioButton ||
         kind_ == Kind::UpDown || kind_ == Kind::ComboBox;
}

bool RestyledControl::paintsClient() const {
  return kind_ == Kind::PushButton || kind_ == Kind::CheckBox || kind_ == Kind::RadioButton ||
         kind_ == Kind::GroupBox || kind_ == Kind::UpDown || kind_ == Kind::ComboBox;
}

bool RestyledControl::paintsFrame() const {
  if (kind_ == Kind::ComboList) return SendMessageW(window_, LB_GETCOUNT, 0, 0) > 0;
  return kind_ == Kind::Edit;
}

void RestyledControl::refresh() {
  // Painting goes straight into a DC from GetDC or GetWindowDC, not through invalidation, so the
  // new look shows before the message returns.
  if (released_ || !IsWindowVisible(window_)) return;
  if (paintsClient()) {
    if (HDC dc = GetDC(window_)) {
      paintClient(dc);
      ReleaseDC(window_, dc);
    }
  } else if (paintsFrame()) {
    if (HDC dc = GetWindowDC(window_)) {
      paintFrame(dc);
      ReleaseDC(window_, dc);
    }
  }
}

}  // namespace platform::win32::look
