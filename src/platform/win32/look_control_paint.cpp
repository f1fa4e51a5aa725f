// How each kind of restyled control is painted: off-screen, then onto the control in one BitBlt.
#include "platform/win32/look_control.h"

#include <commctrl.h>

#include <string>

#include "platform/win32/look_canvas.h"
#include "platform/win32/win32_control_look.h"

namespace platform::win32::look {
namespace {

std::wstring TextOf(HWND window) {
  // Room is made for the terminating null, then the string is cut to the count GetWindowTextW
  // returns, so an empty or failed read leaves it empty.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

HFONT FontOf(HWND window) {
  auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  // A control never given a font answers WM_GETFONT with null, and the stock system font stands
  // in.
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
  // BS_CENTER is BS_LEFT and BS_RIGHT together, so the mask yields the horizontal alignment; zero
  // keeps the caller's default.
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
  // DT_CALCRECT only measures; the text is then placed by hand and drawn with DT_NOCLIP. Width is
  // held to the box, height is not.
  DrawTextW(dc, text.c_str(), -1, &measured, flags | DT_CALCRECT);
  const int width = std::min(measured.right - measured.left, box.right - box.left);
  const int height = measured.bottom - measured.top;
  int x = box.left;
  // E.g. a box from 10 to 110 and text 40 wide, centred: x = 10 + (100 - 40) / 2 = 40.
  if (horizontal == DT_CENTER) x = box.left + (box.right - box.left - width) / 2;
  if (horizontal == DT_RIGHT) x = box.right - width;
  int y = box.top + (box.bottom - box.top - height) / 2;
  // BS_VCENTER is BS_TOP and BS_BOTTOM together; with neither or both set, the label stays
  // centred.
  if ((style & BS_VCENTER) == BS_TOP) y = box.top;
  if ((style & BS_VCENTER) == BS_BOTTOM) y = box.bottom - height;
  RECT placed{x, y, x + width, y + height};
  DrawTextW(dc, text.c_str(), -1, &placed, flags | DT_NOCLIP);
  return placed;
}

// What the children of a control cover is theirs to paint.
void ExcludeChildren(HDC dc, HWND window) {
  // Each visible child's screen rectangle is mapped into this window's coordinates and clipped out
  // of dc, so the copied canvas leaves the children untouched.
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    ExcludeClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
  }
}

}  // namespace

HBRUSH RestyledControl::parentBrush(HDC dc, UINT message) const {
  HWND parent = GetParent(window_);
  // The request mirrors the control's own WM_CTLCOLOR message, passing dc so the parent can set a
  // text colour on it. If no brush comes back, DefWindowProc supplies the default.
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
  // Each kind is drawn whole on an off-screen canvas the size of the client, then copied in one
  // step. Nothing is painted if the canvas cannot be made.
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
  // SaveDC and RestoreDC undo the clipping added for children and the group box, leaving the
  // caller's DC as it was.
  const int saved = SaveDC(target);
  ExcludeChildren(target, window_);
  if (own) {
    POINT origin{0, 0};  // the region is in device units
    // LPtoDP of the origin gives the DC's viewport offset, e.g. (30, 40) when a parent prints into
    // its own DC, and the client-based region is moved by that offset.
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
  // Order decides: pressed, then hot, then ticked (a push-like check or radio), then focused or
  // default. A hot default button, for example, is drawn Hot.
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
  // The label sits two lines in from the edge and moves one scaled pixel down and right while
  // pressed.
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
    // DrawFocusRect's dotted pattern is drawn with the DC's text and background colours, so both
    // are fixed first.
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    DrawFocusRect(dc, &focus);
  }
}

void RestyledControl::drawIndicatorButton(HDC dc, const RECT& client, Scale scale) {
  const State& s = state_;
  // Background and text colour as the parent gives them to check boxes and radio buttons.
  HBRUSH ground = parentBrush(dc, WM_CTLCOLORSTATIC);
  // GetTextColor is read after parentBrush, so it holds any colour the parent's WM_CTLCOLORSTATIC
  // handler set on the DC; a disabled control uses gray text instead.
  const COLORREF text = s.disabled ? GetSysColor(COLOR_GRAYTEXT) : GetTextColor(dc);
  if (ground) FillRect(dc, &client, ground);

  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
  const bool boxOnRight = style & BS_LEFTTEXT;
  const int size = IndicatorSize(scale);
  // BS_LEFTTEXT moves the box to the right edge. The box is centred vertically, e.g. height 20 and
  // size 13 give a top of 3.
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
  // With the box on the right, the text area stops gap short of the right edge instead.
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
  // The frame's top runs through the middle of the caption's line, e.g. a tmHeight of 16 puts it
  // at y 8.
  const RECT frame{client.left, client.top + captionHeight / 2, client.right, client.bottom};
  const int line = scale.line();

  const std::wstring caption = TextOf(window_);
  const Cues cues = CuesOf(window_);
  const UINT flags = DT_SINGLELINE | DT_CENTER | DT_VCENTER | (cues.hideAccel ? DT_HIDEPREFIX : 0);
  RECT label{};
  if (!caption.empty()) {
    RECT measured{0, 0, 0, 0};
    DrawTextW(dc, caption.c_str(), -1, &measured, flags | DT_CALCRECT);
    // The caption gap is the text width plus scale(2) on each side. BS_CENTER is tested first
    // because it contains the BS_RIGHT bit.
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
  // Empty rectangles are skipped; each part is ORed into own and its temporary region freed.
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
    // The caption's rectangle is filled with the parent's brush so it covers the frame line
    // beneath. Then the text is drawn and the rectangle counted as the control's own.
    if (ground) FillRect(dc, &label, ground);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    DrawTextW(dc, caption.c_str(), -1, &label, flags);
    add(label);
  }
  SelectObject(dc, font);
  // The caller owns the returned region; paintClient deletes it after clipping.
  return own;
}

void RestyledControl::drawUpDown(HDC dc, const RECT& client, Scale scale) {
  const State& s = state_;
  const Scheme& scheme = look_.colours();
  PaintUpDownGround(dc, client, scheme, s.buddy != nullptr, !s.disabled, scale);
  const int line = scale.line();
  RECT first, second;
  if (s.horizontal) {
    // The split is at the same midpoint arrowAt uses, so the hit test and the drawing agree. Both
    // halves are inset by one line from the outer edges.
    const int half = client.right / 2;
    first = {line, line, half, client.bottom - line};
    second = {half, line, client.right - line, client.bottom - line};
  } else {
    const int half = client.bottom / 2;
    first = {line, line, client.right - line, half};
    second = {line, half, client.right - line, client.bottom - line};
  }
  auto bodyOf = [&s](int arrow) {
    // Pressed wins over hot for the same arrow; 0 is up or left, 1 is down or right.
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
  // When the info is known and the button ends short of the right edge, the frame thickness is
  // that gap, e.g. width 120 and button right 118 give 2; otherwise it is two lines.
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
  // The border thickness is the smaller of the client origin's offsets from the window's corner,
  // e.g. left 100 and client x 102 give 2. Without a border nothing is drawn.
  const int thickness = std::min(clientOrigin.x - window.left, clientOrigin.y - window.top);
  if (thickness <= 0 || width <= 0 || height <= 0) return;
  Canvas canvas(width, height);
  if (!canvas.ready()) return;
  const Scheme& scheme = look_.colours();
  const State& s = state_;
  if (kind_ == Kind::Edit) {
    // The ground brush is asked for only when the look reports an open side, with
    // WM_CTLCOLORSTATIC for disabled or read-only edits.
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
  // Clipping out the inside leaves only the border ring of the canvas on the window, so the client
  // and scroll bars stay as the control drew them.
  ExcludeClipRect(windowDc, thickness, thickness, width - thickness, height - thickness);
  canvas.copyTo(windowDc);
  RestoreDC(windowDc, saved);
}

}  // namespace platform::win32::look
