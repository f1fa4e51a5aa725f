#include "platform/win32/look_control.h"

#include <commctrl.h>
#include <windowsx.h>

#include <string>

#include "platform/win32/look_canvas.h"
#include "platform/win32/win32_control_look.h"

namespace platform::win32::look {
namespace {

constexpr UINT_PTR kSubclassId = 0x4C4F4F4B;  // "LOOK"

std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

HFONT FontOf(HWND window) {
  auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// Keyboard cues the window is told to hide (focus rectangles, access-key underlines).
struct Cues {
  bool hideFocus, hideAccel;
};
Cues CuesOf(HWND window) {
  const auto state = static_cast<UINT>(SendMessageW(window, WM_QUERYUISTATE, 0, 0));
  return {(state & UISF_HIDEFOCUS) != 0, (state & UISF_HIDEACCEL) != 0};
}

// A button's text in `box`, placed by its alignment styles (`horizontal` where it has none);
// returns where the text went.
RECT DrawLabel(HDC dc, const std::wstring& text, const RECT& box, DWORD style, UINT horizontal,
               bool hideAccel) {
  switch (style & BS_CENTER) {
    case BS_LEFT:
      horizontal = DT_LEFT;
      break;
    case BS_RIGHT:
      horizontal = DT_RIGHT;
      break;
    case BS_CENTER:
      horizontal = DT_CENTER;
      break;
    default:
      break;
  }
  const UINT flags = horizontal | (style & BS_MULTILINE ? DT_WORDBREAK : DT_SINGLELINE) |
                     (hideAccel ? DT_HIDEPREFIX : 0);
  RECT measured = box;
  DrawTextW(dc, text.c_str(), -1, &measured, flags | DT_CALCRECT);
  const int width = std::min(measured.right - measured.left, box.right - box.left);
  const int height = measured.bottom - measured.top;
  int x = box.left;
  if (horizontal == DT_CENTER) x = box.left + (box.right - box.left - width) / 2;
  if (horizontal == DT_RIGHT) x = box.right - width;
  int y = box.top + (box.bottom - box.top - height) / 2;
  if ((style & BS_VCENTER) == BS_TOP) y = box.top;
  if ((style & BS_VCENTER) == BS_BOTTOM) y = box.bottom - height;
  RECT placed{x, y, x + width, y + height};
  DrawTextW(dc, text.c_str(), -1, &placed, flags | DT_NOCLIP);
  return placed;
}

// What the children of a control cover is theirs to paint.
void ExcludeChildren(HDC dc, HWND window) {
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    ExcludeClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
  }
}

// Messages after which a control of the kind may look different (or has drawn itself in its
// own look outside WM_PAINT, as buttons and combo boxes do on many of them). An edit box's frame
// depends on none of its text or focus: the clock writes one a hundred times a second.
bool ChangesLook(Kind kind, UINT message) {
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

bool RestyledControl::attach(bool created) {
  if (created) readState();
  return SetWindowSubclass(window_, &Procedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void RestyledControl::release() {
  if (released_) return;
  released_ = true;
  RemoveWindowSubclass(window_, &Procedure, kSubclassId);
  if (running_ == 0) delete this;
}

LRESULT CALLBACK RestyledControl::Procedure(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR, DWORD_PTR self) {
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
    case WM_NCDESTROY: {
      const HWND buddy = state_.buddy;
      look_.forget(window_);
      release();
      const LRESULT result = original(message, wParam, lParam);
      if (buddy) look_.refreshControl(buddy);  // its shared edge closes again
      return result;
    }
    case WM_PAINT:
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
      if (!released_) followMouse(lParam);
      return result;
    }
    case WM_MOUSELEAVE: {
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
  if (released_ || !ChangesLook(kind_, message)) return result;
  if (message == WM_STYLECHANGED || message == BM_SETSTYLE) {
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

int RestyledControl::arrowAt(POINT point) const {
  RECT client;
  GetClientRect(window_, &client);
  if (state_.horizontal) return point.x < client.right / 2 ? 0 : 1;
  return point.y < client.bottom / 2 ? 0 : 1;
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

HBRUSH RestyledControl::parentBrush(HDC dc, UINT message) const {
  HWND parent = GetParent(window_);
  HWND asked = parent ? parent : window_;
  auto brush = reinterpret_cast<HBRUSH>(SendMessageW(asked, message, reinterpret_cast<WPARAM>(dc),
                                                     reinterpret_cast<LPARAM>(window_)));
  if (!brush) {
    brush = reinterpret_cast<HBRUSH>(DefWindowProcW(asked, message, reinterpret_cast<WPARAM>(dc),
                                                    reinterpret_cast<LPARAM>(window_)));
  }
  return brush;
}

void RestyledControl::paintClient(HDC target) {
  knowState();
  RECT client;
  GetClientRect(window_, &client);
  Canvas canvas(client.right, client.bottom);
  if (!canvas.ready()) return;
  const Scale scale(DpiOf(window_));
  HDC dc = canvas.dc();
  HRGN own = nullptr;  // pixels of the control's own; all of them when none
  switch (kind_) {
    case Kind::PushButton:
      drawPushButton(dc, client, scale);
      break;
    case Kind::CheckBox:
    case Kind::RadioButton:
      drawIndicatorButton(dc, client, scale);
      break;
    case Kind::GroupBox:
      own = drawGroupBox(dc, client, scale);
      break;
    case Kind::UpDown:
      drawUpDown(dc, client, scale);
      break;
    case Kind::ComboBox:
      drawComboBox(dc, client, scale);
      break;
    default:
      return;
  }
  const int saved = SaveDC(target);
  ExcludeChildren(target, window_);
  if (own) {
    POINT origin{0, 0};  // the region is in device units
    LPtoDP(target, &origin, 1);
    OffsetRgn(own, origin.x, origin.y);
    ExtSelectClipRgn(target, own, RGN_AND);
    DeleteObject(own);
  }
  canvas.copyTo(target);
  RestoreDC(target, saved);
}

void RestyledControl::drawPushButton(HDC dc, const RECT& client, Scale scale) {
  const State& s = state_;
  Body body = Body::Normal;
  if (s.pressed) {
    body = Body::Pressed;
  } else if (s.hot) {
    body = Body::Hot;
  } else if (s.ticked || s.indeterminate) {
    body = Body::Ticked;
  } else if (s.focused || s.defaultButton) {
    body = Body::Focused;
  }
  PaintPushFace(dc, client, look_.colours(), body, !s.disabled, scale);

  const Cues cues = CuesOf(window_);
  const int inset = 2 * scale.line();
  RECT box{client.left + inset, client.top + inset, client.right - inset, client.bottom - inset};
  if (s.pressed) OffsetRect(&box, scale(1), scale(1));
  const HGDIOBJ font = SelectObject(dc, FontOf(window_));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, s.disabled || s.indeterminate ? kDisabledText : RGB(0, 0, 0));
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
  DrawLabel(dc, TextOf(window_), box, style, DT_CENTER, cues.hideAccel);
  SelectObject(dc, font);
  if (s.focused && !cues.hideFocus) {
    const int gap = scale(3);
    RECT focus{client.left + gap, client.top + gap, client.right - gap, client.bottom - gap};
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    DrawFocusRect(dc, &focus);
  }
}

void RestyledControl::drawIndicatorButton(HDC dc, const RECT& client, Scale scale) {
  const State& s = state_;
  // Background and text colour as the parent gives them to check boxes and radio buttons.
  HBRUSH ground = parentBrush(dc, WM_CTLCOLORSTATIC);
  const COLORREF text = s.disabled ? GetSysColor(COLOR_GRAYTEXT) : GetTextColor(dc);
  if (ground) FillRect(dc, &client, ground);

  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
  const bool boxOnRight = style & BS_LEFTTEXT;
  const int size = IndicatorSize(scale);
  const POINT at{boxOnRight ? client.right - size : client.left,
                 client.top + (client.bottom - client.top - size) / 2};
  const Indicator indicator{!s.disabled, s.pressed, s.hot, s.ticked, s.indeterminate};
  if (kind_ == Kind::CheckBox) {
    PaintCheckBox(dc, at, indicator, scale);
  } else {
    PaintRadioButton(dc, at, indicator, scale);
  }

  const std::wstring caption = TextOf(window_);
  if (caption.empty()) return;
  const Cues cues = CuesOf(window_);
  const int gap = scale(18);  // from the box's left edge to the text
  RECT box = boxOnRight ? RECT{client.left, client.top, client.right - gap, client.bottom}
                        : RECT{client.left + gap, client.top, client.right, client.bottom};
  const HGDIOBJ font = SelectObject(dc, FontOf(window_));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text);
  RECT placed = DrawLabel(dc, caption, box, style, DT_LEFT, cues.hideAccel);
  SelectObject(dc, font);
  if (s.focused && !cues.hideFocus) {
    InflateRect(&placed, 1, 1);
    IntersectRect(&placed, &placed, &client);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    DrawFocusRect(dc, &placed);
  }
}

HRGN RestyledControl::drawGroupBox(HDC dc, const RECT& client, Scale scale) {
  HBRUSH ground = parentBrush(dc, WM_CTLCOLORSTATIC);
  const COLORREF text = GetTextColor(dc);
  const HGDIOBJ font = SelectObject(dc, FontOf(window_));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int captionHeight = metrics.tmHeight;
  const RECT frame{client.left, client.top + captionHeight / 2, client.right, client.bottom};
  const int line = scale.line();

  const std::wstring caption = TextOf(window_);
  const Cues cues = CuesOf(window_);
  const UINT flags = DT_SINGLELINE | DT_CENTER | DT_VCENTER | (cues.hideAccel ? DT_HIDEPREFIX : 0);
  RECT label{};
  if (!caption.empty()) {
    RECT measured{0, 0, 0, 0};
    DrawTextW(dc, caption.c_str(), -1, &measured, flags | DT_CALCRECT);
    const int width = measured.right - measured.left + 2 * scale(2);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
    int x = client.left + scale(8);
    if ((style & BS_CENTER) == BS_CENTER) {
      x = client.left + (client.right - client.left - width) / 2;
    } else if (style & BS_RIGHT) {
      x = client.right - scale(8) - width;
    }
    label = {x, client.top, x + width, client.top + captionHeight};
  }
  TrimmedFrame(dc, frame, kGroupFrame, line, label.left, label.right);

  // The frame's pixels and the caption's; everything else lets what lies behind show.
  HRGN own = CreateRectRgn(0, 0, 0, 0);
  auto add = [own](const RECT& r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    HRGN part = CreateRectRgnIndirect(&r);
    CombineRgn(own, own, part, RGN_OR);
    DeleteObject(part);
  };
  const RECT& f = frame;
  add({f.left + line, f.top, f.right - line, f.top + line});
  add({f.left + line, f.bottom - line, f.right - line, f.bottom});
  add({f.left, f.top + line, f.left + line, f.bottom - line});
  add({f.right - line, f.top + line, f.right, f.bottom - line});
  if (!caption.empty()) {
    HRGN gap = CreateRectRgnIndirect(&label);
    CombineRgn(own, own, gap, RGN_DIFF);
    DeleteObject(gap);
    if (ground) FillRect(dc, &label, ground);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    DrawTextW(dc, caption.c_str(), -1, &label, flags);
    add(label);
  }
  SelectObject(dc, font);
  return own;
}

void RestyledControl::drawUpDown(HDC dc, const RECT& client, Scale scale) {
  const State& s = state_;
  const Scheme& scheme = look_.colours();
  PaintUpDownGround(dc, client, scheme, s.buddy != nullptr, !s.disabled, scale);
  const int line = scale.line();
  RECT first, second;
  if (s.horizontal) {
    const int half = client.right / 2;
    first = {line, line, half, client.bottom - line};
    second = {half, line, client.right - line, client.bottom - line};
  } else {
    const int half = client.bottom / 2;
    first = {line, line, client.right - line, half};
    second = {line, half, client.right - line, client.bottom - line};
  }
  auto bodyOf = [&s](int arrow) {
    if (s.pressedArrow == arrow) return Body::Pressed;
    if (s.hotArrow == arrow) return Body::Hot;
    return Body::Normal;
  };
  PaintArrowButton(dc, first, s.horizontal ? Arrow::Left : Arrow::Up, bodyOf(0), !s.disabled,
                   scheme, scale);
  PaintArrowButton(dc, second, s.horizontal ? Arrow::Right : Arrow::Down, bodyOf(1), !s.disabled,
                   scheme, scale);
}

void RestyledControl::drawComboBox(HDC dc, const RECT& client, Scale scale) {
  const State& s = state_;
  const Scheme& scheme = look_.colours();
  // Its own painting of the selection first; the frame and the button over it.
  original(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  const bool known = GetComboBoxInfo(window_, &info);
  const int edge = known && info.rcButton.right < client.right ? client.right - info.rcButton.right
                                                               : 2 * scale.line();
  PaintFieldFrame(dc, client, edge, s.disabled ? Darker(kButtonFace) : scheme.frame,
                  s.disabled || s.readOnly ? kButtonFace : GetSysColor(COLOR_WINDOW));
  if (!known || IsRectEmpty(&info.rcButton)) return;
  const Body body = s.pressed ? Body::Pressed : s.hot ? Body::Hot : Body::Normal;
  PaintArrowButton(dc, info.rcButton, Arrow::Down, body, !s.disabled, scheme, scale);
}

void RestyledControl::paintFrame(HDC windowDc) {
  knowState();
  RECT window;
  GetWindowRect(window_, &window);
  POINT clientOrigin{0, 0};
  ClientToScreen(window_, &clientOrigin);
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  const int thickness = std::min(clientOrigin.x - window.left, clientOrigin.y - window.top);
  if (thickness <= 0 || width <= 0 || height <= 0) return;
  Canvas canvas(width, height);
  if (!canvas.ready()) return;
  const Scheme& scheme = look_.colours();
  const State& s = state_;
  if (kind_ == Kind::Edit) {
    const Side open = look_.openSideOf(window_);
    // The open side continues the edit box's own ground, as it paints it.
    HBRUSH ground = open == Side::None
                        ? nullptr
                        : parentBrush(canvas.dc(), s.disabled || s.readOnly ? WM_CTLCOLORSTATIC
                                                                            : WM_CTLCOLOREDIT);
    PaintFieldFrame(canvas.dc(), {0, 0, width, height}, thickness,
                    s.disabled ? Darker(kButtonFace) : scheme.frame,
                    s.disabled || s.readOnly ? kButtonFace : GetSysColor(COLOR_WINDOW), open,
                    ground);
  } else {
    PaintFieldFrame(canvas.dc(), {0, 0, width, height}, thickness, scheme.frame,
                    GetSysColor(COLOR_WINDOW));
  }
  const int saved = SaveDC(windowDc);
  ExcludeClipRect(windowDc, thickness, thickness, width - thickness, height - thickness);
  canvas.copyTo(windowDc);
  RestoreDC(windowDc, saved);
}

}  // namespace platform::win32::look
