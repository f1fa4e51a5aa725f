// The colours of the skinned control look, the same as the Linux program's (qt/skin_style.cpp):
// one table per colour scheme and the colours every scheme shares.
#pragma once

#include <windows.h>

namespace platform::win32::look {

// The push-button and arrow-button bodies are picked by state, in this order of precedence.
enum class Body { Pressed, Hot, Ticked, Focused, Normal };

struct Gradient {
  COLORREF top, bottom;
};

struct Scheme {
  COLORREF frame;         // edit, combo and drop-down list frames; the up-down background
  COLORREF buttonBorder;  // push buttons
  COLORREF arrow;         // up-down and combo arrow glyphs
  Gradient body[5];       // by Body
};

// Scheme 1, 2 or 3; other numbers are taken as the nearest of them.
const Scheme& SchemeColours(int scheme);

inline constexpr COLORREF kButtonFace = RGB(236, 233, 216);
inline constexpr COLORREF kDisabledBody = RGB(245, 244, 234);  // a disabled push button
inline constexpr COLORREF kDisabledText = RGB(165, 162, 148);  // disabled or indeterminate
inline constexpr COLORREF kCheckBorder = RGB(24, 81, 132);     // also when disabled
inline constexpr COLORREF kRadioRing = RGB(33, 85, 132);       // also when disabled
inline constexpr COLORREF kGroupFrame = RGB(191, 184, 191);
inline constexpr COLORREF kAttachedUpDown = RGB(123, 158, 189);  // up-down beside its edit box
inline constexpr COLORREF kMark = RGB(33, 161, 33);              // tick, square and radio dot
inline constexpr COLORREF kDisabledInside = RGB(255, 255, 255);  // check box and radio

// The check box's and radio button's inside when pressed, hot and otherwise.
inline constexpr Gradient kIndicatorPressed = {RGB(176, 176, 167), RGB(232, 231, 225)};
inline constexpr Gradient kIndicatorHot = {RGB(255, 240, 207), RGB(250, 208, 126)};
inline constexpr Gradient kIndicatorNormal = {RGB(220, 220, 215), RGB(255, 255, 255)};

// By 32 in each channel: the frames of disabled controls.
constexpr COLORREF Darker(COLORREF colour) {
  auto down = [](int channel) { return channel > 32 ? channel - 32 : 0; };
  return RGB(down(GetRValue(colour)), down(GetGValue(colour)), down(GetBValue(colour)));
}

}  // namespace platform::win32::look
