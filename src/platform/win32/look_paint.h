// The pixel shapes of the skinned look, drawn with GDI (GradientFill for the gradients). Every
// size here is given at 96 dpi and scaled by the window's DPI: at 100 % the shapes are the Linux
// program's pixel for pixel.
#pragma once

#include <windows.h>

#include "platform/win32/look_colours.h"

namespace platform::win32::look {

class Scale {
 public:
  explicit Scale(UINT dpi) : dpi_(dpi ? dpi : 96) {}
  int operator()(int pixels) const { return MulDiv(pixels, static_cast<int>(dpi_), 96); }
  int line() const { return (*this)(1) > 1 ? (*this)(1) : 1; }  // a one-pixel line
  UINT dpi() const { return dpi_; }

 private:
  UINT dpi_;
};

// The DPI that a window is shown at: GetDpiForWindow where the system has it (Windows 10 1607
// on), else the system's.
UINT DpiOf(HWND window);

enum class Side { None, Left, Right };
enum class Arrow { Up, Down, Left, Right };

struct Indicator {
  bool enabled = true;
  bool pressed = false;
  bool hot = false;
  bool ticked = false;
  bool indeterminate = false;
};

void FillSolid(HDC dc, const RECT& rect, COLORREF colour);
void FillVertical(HDC dc, const RECT& rect, Gradient gradient);
// A frame of `line` pixels whose corner squares are left out; the top edge can have a gap
// (from gapLeft to gapRight, in the DC's x) where a caption cuts into it.
void TrimmedFrame(HDC dc, const RECT& rect, COLORREF colour, int line, int gapLeft = 0,
                  int gapRight = 0);

// The check box's and radio button's side, square at 96 dpi.
int IndicatorSize(Scale scale);

// Button-face outer frame, trimmed border, gradient body (or the flat disabled one).
void PaintPushFace(HDC dc, const RECT& rect, const Scheme& scheme, Body body, bool enabled,
                   Scale scale);
void PaintCheckBox(HDC dc, POINT topLeft, const Indicator& state, Scale scale);
void PaintRadioButton(HDC dc, POINT topLeft, const Indicator& state, Scale scale);
// A small gradient button with an arrow glyph: up-down arrows and the combo box's button.
void PaintArrowButton(HDC dc, const RECT& rect, Arrow arrow, Body body, bool enabled,
                      const Scheme& scheme, Scale scale);
// The frame of an edit box, combo box or drop-down list: `thickness` pixels inside `rect`, the
// outer part in `outer`, the inner in `inner`. An open side draws no frame: `openFill` fills it.
void PaintFieldFrame(HDC dc, const RECT& rect, int thickness, COLORREF outer, COLORREF inner,
                     Side open = Side::None, HBRUSH openFill = nullptr);
// The up-down's ground: the scheme's frame colour, with an outer frame when it sticks to an
// edit box.
void PaintUpDownGround(HDC dc, const RECT& rect, const Scheme& scheme, bool attached, bool enabled,
                       Scale scale);

}  // namespace platform::win32::look
