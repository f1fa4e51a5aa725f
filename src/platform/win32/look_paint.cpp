/*
 * Draws the skinned look's controls with GDI: push-button faces, check boxes and radio buttons
 * built from 13 × 13 character masks, arrow buttons, field frames and the up-down's ground. A mask
 * becomes a region scaled to the DPI-scaled indicator size, and that region is then filled flat or
 * used as a clip for a vertical gradient. FillSolid does the rectangle fills, FillVertical the
 * gradients, and TrimmedFrame the frames whose corner pixels stay unpainted. Callers build a Scale
 * from DpiOf's result and pass it to each painter, which draws in the DC's units.
 */
#include "platform/win32/look_paint.h"

#include <algorithm>

namespace platform::win32::look {
namespace {

// The side of every mask and the number of rows in each array; ShapeRegion maps scaled pixels back
// into these 13 rows and columns.
constexpr int kIndicator = 13;

// The 13 × 13 shapes at 100 %: 'o' the border or ring, ' ' the inside, '.' outside;
// 'x' the mark (tick, dot, square).
constexpr const char* kRadio[kIndicator] = {
    "....ooooo....", "...o     o...", "..o       o..", ".o         o.", "o           o",
    "o           o", "o           o", "o           o", "o           o", ".o         o.",
    "..o       o..", "...o     o...", "....ooooo....",
};
constexpr const char* kCheck[kIndicator] = {
    "ooooooooooooo", "o           o", "o           o", "o           o", "o           o",
    "o           o", "o           o", "o           o", "o           o", "o           o",
    "o           o", "o           o", "ooooooooooooo",
};
constexpr const char* kTick[kIndicator] = {
    "             ", "             ", "         xx  ", "        xxx  ", "       xxx   ",
    "  xx   xx    ", "  xxx xx     ", "   xxxxx     ", "   xxxx      ", "    xx       ",
    "             ", "             ", "             ",
};
constexpr const char* kSquare[kIndicator] = {
    "             ", "             ", "             ", "   xxxxxxx   ", "   xxxxxxx   ",
    "   xxxxxxx   ", "   xxxxxxx   ", "   xxxxxxx   ", "   xxxxxxx   ", "   xxxxxxx   ",
    "             ", "             ", "             ",
};
constexpr const char* kDot[kIndicator] = {
    "             ", "             ", "             ", "             ", "             ",
    "    xxxxx    ", "    xxxxx    ", "    xxxxx    ", "    xxxxx    ", "             ",
    "             ", "             ", "             ",
};

// The region of the pixels marked `mark` in a 13 × 13 shape at `topLeft`, grown to `size`
// pixels a side by repeating source pixels (nearest neighbour), in the DC's device units.
HRGN ShapeRegion(const char* const (&shape)[kIndicator], char mark, POINT topLeft, int size) {
  // Starts empty, so a mask with no `mark` pixel gives an empty region; the caller owns the region
  // and deletes it.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  for (int y = 0; y < size; ++y) {
    // Nearest-neighbour source row: at size 20, y = 19 reads row 19 * 13 / 20 = 12, and since y <
    // size the index never reaches 13.
    const char* row = shape[y * kIndicator / size];
    int x = 0;
    while (x < size) {
      if (row[x * kIndicator / size] != mark) {
        ++x;
        continue;
      }
      // Each horizontal run of marked pixels becomes one rectangle, so a row costs one CombineRgn
      // per run rather than one per pixel.
      const int start = x;
      while (x < size && row[x * kIndicator / size] == mark)
        ++x;
      HRGN run = CreateRectRgn(topLeft.x + start, topLeft.y + y, topLeft.x + x, topLeft.y + y + 1);
      CombineRgn(region, region, run, RGN_OR);
      DeleteObject(run);
    }
  }
  return region;
}

void FillShape(HDC dc, const char* const (&shape)[kIndicator], char mark, POINT topLeft, int size,
               COLORREF colour) {
  HRGN region = ShapeRegion(shape, mark, topLeft, size);
  HBRUSH brush = CreateSolidBrush(colour);
  FillRgn(dc, region, brush);
  DeleteObject(brush);
  DeleteObject(region);
}

// The gradient, clipped to the shape's inside.
void GradientShape(HDC dc, const char* const (&shape)[kIndicator], POINT topLeft, int size,
                   Gradient gradient) {
  // ShapeRegion works from `topLeft` in logical units, but clip regions are in device units, so
  // the region is shifted by where logical (0, 0) lands.
  HRGN inside = ShapeRegion(shape, ' ', topLeft, size);
  POINT origin{0, 0};
  LPtoDP(dc, &origin, 1);
  OffsetRgn(inside, origin.x, origin.y);
  // Saving the DC lets RestoreDC put back the previous clip region, so later painting is not cut
  // to the shape.
  const int saved = SaveDC(dc);
  ExtSelectClipRgn(dc, inside, RGN_AND);
  FillVertical(dc, {topLeft.x, topLeft.y, topLeft.x + size, topLeft.y + size}, gradient);
  RestoreDC(dc, saved);
  DeleteObject(inside);
}

// Disabled gives a flat inside; otherwise pressed wins over hot, and hot over normal.
Gradient IndicatorGradient(const Indicator& state) {
  if (!state.enabled) return {kDisabledInside, kDisabledInside};
  if (state.pressed) return kIndicatorPressed;
  if (state.hot) return kIndicatorHot;
  return kIndicatorNormal;
}

// A filled triangle of `half` rows (or columns), each two pixels wider than the one before,
// pointing away from the button's centre as the Linux program draws it.
void ArrowGlyph(HDC dc, const RECT& rect, Arrow arrow, COLORREF colour) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  // Arrow length is a quarter of the shorter side, at least 2: a 16 × 12 button gives half = 3, cx
  // = left + 8 and cy = top + 6.
  const int half = std::max(2, std::min(width, height) / 4);
  const int cx = rect.left + (width - 1) / 2 + 1;
  const int cy = rect.top + (height - 1) / 2 + 1;
  for (int step = 0; step < half; ++step) {
    const int reach = step;  // half-width of this row
    switch (arrow) {
      case Arrow::Up: {
        // Up, in that example: rows cy - 2, cy - 1 and cy have half-widths 0, 1 and 2, so the tip
        // is at the top; Down walks the same rows in reverse from cy + 1.
        const int y = cy - half + 1 + step;
        FillSolid(dc, {cx - reach, y, cx + reach + 1, y + 1}, colour);
        break;
      }
      case Arrow::Down: {
        const int y = cy - 1 + (half - 1 - step);
        FillSolid(dc, {cx - reach, y, cx + reach + 1, y + 1}, colour);
        break;
      }
      case Arrow::Left: {
        const int x = cx - half + 1 + step;
        FillSolid(dc, {x, cy - reach, x + 1, cy + reach + 1}, colour);
        break;
      }
      case Arrow::Right: {
        const int x = cx - 1 + (half - 1 - step);
        FillSolid(dc, {x, cy - reach, x + 1, cy + reach + 1}, colour);
        break;
      }
    }
  }
}

}  // namespace

UINT DpiOf(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  // Looked up once at run time, so the program still loads where user32 has no GetDpiForWindow.
  static const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  // A null window, a missing function or a zero answer all fall back to the screen's DPI.
  const UINT dpi = getDpi && window ? getDpi(window) : 0;
  if (dpi) return dpi;
  // Before Windows 10 1607 every window is shown at the system's DPI, the screen's.
  HDC screen = GetDC(nullptr);
  const int system = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  // 96 when the device reports no positive value.
  return system > 0 ? static_cast<UINT>(system) : 96;
}

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
  // Empty or inverted rectangles draw nothing.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  const COLORREF previous = SetBkColor(dc, colour);
  // Opaque ExtTextOutW with no text fills the rectangle with the background colour, with no brush
  // to create; the old background colour is then put back.
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
  SetBkColor(dc, previous);
}

void FillVertical(HDC dc, const RECT& rect, Gradient gradient) {
  const int rows = rect.bottom - rect.top;
  if (rect.right <= rect.left || rows <= 0) return;
  // One row cannot span two colours; it takes the top one.
  if (rows == 1) {
    FillSolid(dc, rect, gradient.top);
    return;
  }
  // As the Linux program shades: the pair spans from the first row's centre to the last
  // row's, each row taking the colour at its own centre, the last one the bottom colour.
  // GradientFill gives its first vertex's colour to the first row and its second's to the row
  // below the last, so the rows above the last take one GradientFill with both ends moved by
  // half a row; the last row is filled flat. Half a level rounds each row to the nearest.
  auto channel = [rows](int top, int bottom, double row) {
    const double value = top + (bottom - top) * row / (rows - 1);
    // A COLOR16 holds the level times 256, and the added 128 is half a level: 42.5 gives 42.5 *
    // 256 + 128 = 11008, level 43. Values past 255 clamp to 65535.
    return static_cast<COLOR16>(std::clamp(value * 256 + 128, 0.0, 65535.0));
  };
  auto vertex = [&](LONG x, LONG y, double row) {
    return TRIVERTEX{x,
                     y,
                     channel(GetRValue(gradient.top), GetRValue(gradient.bottom), row),
                     channel(GetGValue(gradient.top), GetGValue(gradient.bottom), row),
                     channel(GetBValue(gradient.top), GetBValue(gradient.bottom), row),
                     0};
  };
  TRIVERTEX corners[2] = {vertex(rect.left, rect.top, 0.5),
                          vertex(rect.right, rect.bottom - 1, rows - 0.5)};
  // Vertex 0 is the upper-left corner and vertex 1 the lower-right; GRADIENT_FILL_RECT_V varies
  // the colour down the rows only.
  GRADIENT_RECT span = {0, 1};
  GradientFill(dc, corners, 2, &span, 1, GRADIENT_FILL_RECT_V);
  FillSolid(dc, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, gradient.bottom);
}

void TrimmedFrame(HDC dc, const RECT& rect, COLORREF colour, int line, int gapLeft, int gapRight) {
  const RECT& r = rect;
  // Only a gap of positive width splits the top edge; the defaults 0, 0 draw it whole.
  if (gapRight > gapLeft) {
    FillSolid(dc, {r.left + line, r.top, std::min<LONG>(gapLeft, r.right - line), r.top + line},
              colour);
    FillSolid(dc, {std::max<LONG>(gapRight, r.left + line), r.top, r.right - line, r.top + line},
              colour);
  } else {
    FillSolid(dc, {r.left + line, r.top, r.right - line, r.top + line}, colour);
  }
  FillSolid(dc, {r.left + line, r.bottom - line, r.right - line, r.bottom}, colour);
  // The side edges run only between the top and bottom bands, and those bands stop `line` short of
  // each side, so the four corner squares stay unpainted.
  FillSolid(dc, {r.left, r.top + line, r.left + line, r.bottom - line}, colour);
  FillSolid(dc, {r.right - line, r.top + line, r.right, r.bottom - line}, colour);
}

int IndicatorSize(Scale scale) {
  return scale(kIndicator);
}

void PaintPushFace(HDC dc, const RECT& rect, const Scheme& scheme, Body body, bool enabled,
                   Scale scale) {
  const int line = scale.line();
  FillSolid(dc, rect, kButtonFace);  // the outer frame
  // At 96 dpi with rect 0..20, the border band is 1..19 and the body 2..18; the outer band keeps
  // the button-face fill of the previous line.
  const RECT border{rect.left + line, rect.top + line, rect.right - line, rect.bottom - line};
  const RECT inside{border.left + line, border.top + line, border.right - line,
                    border.bottom - line};
  if (!enabled) {
    FillSolid(dc, inside, kDisabledBody);
    TrimmedFrame(dc, border, Darker(kButtonFace), line);
    return;
  }
  // The Body value is the index into the scheme's gradient table.
  FillVertical(dc, inside, scheme.body[static_cast<int>(body)]);
  TrimmedFrame(dc, border, scheme.buttonBorder, line);
}

void PaintCheckBox(HDC dc, POINT topLeft, const Indicator& state, Scale scale) {
  const int size = IndicatorSize(scale);
  // The gradient goes in first, the border over it, then the mark, since each later fill covers
  // the earlier.
  GradientShape(dc, kCheck, topLeft, size, IndicatorGradient(state));
  // The border and the mark keep their colours when disabled; only the inside turns white.
  FillShape(dc, kCheck, 'o', topLeft, size, kCheckBorder);
  // Indeterminate takes precedence over ticked.
  if (state.indeterminate) {
    FillShape(dc, kSquare, 'x', topLeft, size, kMark);
  } else if (state.ticked) {
    FillShape(dc, kTick, 'x', topLeft, size, kMark);
  }
}

void PaintRadioButton(HDC dc, POINT topLeft, const Indicator& state, Scale scale) {
  const int size = IndicatorSize(scale);
  GradientShape(dc, kRadio, topLeft, size, IndicatorGradient(state));
  FillShape(dc, kRadio, 'o', topLeft, size, kRadioRing);
  if (state.ticked) FillShape(dc, kDot, 'x', topLeft, size, kMark);
}

void PaintArrowButton(HDC dc, const RECT& rect, Arrow arrow, Body body, bool enabled,
                      const Scheme& scheme, Scale scale) {
  const int line = scale.line();
  const Gradient gradient =
      enabled ? scheme.body[static_cast<int>(body)] : Gradient{kDisabledBody, kDisabledBody};
  // The gradient stays one line inside `rect`; the frame takes that outer line, and the glyph is
  // drawn last, on top.
  FillVertical(dc, {rect.left + line, rect.top + line, rect.right - line, rect.bottom - line},
               gradient);
  TrimmedFrame(dc, rect, enabled ? scheme.frame : Darker(kButtonFace), line);
  ArrowGlyph(dc, rect, arrow, enabled ? scheme.arrow : kDisabledText);
}

void PaintFieldFrame(HDC dc, const RECT& rect, int thickness, COLORREF outer, COLORREF inner,
                     Side open, HBRUSH openFill) {
  if (thickness <= 0) return;
  // The outer ring takes the odd pixel: thickness 3 gives 2 outer and 1 inner, and thickness 1
  // gives no inner ring, which `ring` skips.
  const int outerWidth = (thickness + 1) / 2;
  const int innerWidth = thickness - outerWidth;
  auto ring = [&](const RECT& r, int width, COLORREF colour) {
    if (width <= 0) return;
    FillSolid(dc, {r.left, r.top, r.right, r.top + width}, colour);
    FillSolid(dc, {r.left, r.bottom - width, r.right, r.bottom}, colour);
    // An open side drops only its vertical edge; the top and bottom bands still run the full
    // width.
    if (open != Side::Left) FillSolid(dc, {r.left, r.top, r.left + width, r.bottom}, colour);
    if (open != Side::Right) FillSolid(dc, {r.right - width, r.top, r.right, r.bottom}, colour);
  };
  ring(rect, outerWidth, outer);
  // The inner ring reaches the open side, as the outer one does.
  RECT inside{rect.left + (open == Side::Left ? 0 : outerWidth), rect.top + outerWidth,
              rect.right - (open == Side::Right ? 0 : outerWidth), rect.bottom - outerWidth};
  ring(inside, innerWidth, inner);
  // The open side's strip between the top and bottom bands is painted with the caller's brush; no
  // brush leaves those pixels as they were.
  if (open != Side::None && openFill) {
    const int top = rect.top + thickness;
    const int bottom = rect.bottom - thickness;
    RECT strip = open == Side::Left ? RECT{rect.left, top, rect.left + thickness, bottom}
                                    : RECT{rect.right - thickness, top, rect.right, bottom};
    // A rectangle thinner than twice the thickness leaves no strip to fill.
    if (strip.bottom > strip.top) FillRect(dc, &strip, openFill);
  }
}

void PaintUpDownGround(HDC dc, const RECT& rect, const Scheme& scheme, bool attached, bool enabled,
                       Scale scale) {
  // The whole ground is the frame colour first; an attached up-down then gets a one-line outer
  // frame over its edge.
  FillSolid(dc, rect, scheme.frame);
  if (!attached) return;
  const int line = scale.line();
  const COLORREF frame = enabled ? kAttachedUpDown : Darker(kButtonFace);
  FillSolid(dc, {rect.left, rect.top, rect.right, rect.top + line}, frame);
  FillSolid(dc, {rect.left, rect.bottom - line, rect.right, rect.bottom}, frame);
  FillSolid(dc, {rect.left, rect.top, rect.left + line, rect.bottom}, frame);
  FillSolid(dc, {rect.right - line, rect.top, rect.right, rect.bottom}, frame);
}

}  // namespace platform::win32::look
