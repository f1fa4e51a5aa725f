// The colours of the skinned control look (platform/look_colours.h, the Linux program's too) as
// GDI takes them.
#pragma once

#include <windows.h>

#include "platform/look_colours.h"

namespace platform::win32::look {

using Body = platform::look::Body;

constexpr COLORREF ColourOf(Rgb colour) {
  return RGB(colour.r, colour.g, colour.b);
}

struct Gradient {
  COLORREF top, bottom;
};

constexpr Gradient GradientOf(platform::look::Gradient gradient) {
  return {ColourOf(gradient.top), ColourOf(gradient.bottom)};
}

struct Scheme {
  COLORREF frame;         // edit, combo and drop-down list frames; the up-down background
  COLORREF buttonBorder;  // push buttons
  COLORREF arrow;         // up-down and combo arrow glyphs
  Gradient body[5];       // by Body
};

// Scheme 1, 2 or 3; other numbers are taken as the nearest of them.
const Scheme& SchemeColours(int scheme);

inline constexpr COLORREF kButtonFace = ColourOf(platform::look::kButtonFace);
inline constexpr COLORREF kDisabledBody = ColourOf(platform::look::kDisabledBody);
inline constexpr COLORREF kDisabledText = ColourOf(platform::look::kDisabledText);
inline constexpr COLORREF kCheckBorder = ColourOf(platform::look::kCheckBorder);
inline constexpr COLORREF kRadioRing = ColourOf(platform::look::kRadioRing);
inline constexpr COLORREF kGroupFrame = ColourOf(platform::look::kGroupFrame);
inline constexpr COLORREF kAttachedUpDown = ColourOf(platform::look::kAttachedUpDown);
inline constexpr COLORREF kMark = ColourOf(platform::look::kMark);
inline constexpr COLORREF kDisabledInside = ColourOf(platform::look::kDisabledInside);

inline constexpr Gradient kIndicatorPressed = GradientOf(platform::look::kIndicatorPressed);
inline constexpr Gradient kIndicatorHot = GradientOf(platform::look::kIndicatorHot);
inline constexpr Gradient kIndicatorNormal = GradientOf(platform::look::kIndicatorNormal);

// By 32 in each channel: the frames of disabled controls.
constexpr COLORREF Darker(COLORREF colour) {
  return ColourOf(
      platform::look::Darker({GetRValue(colour), GetGValue(colour), GetBValue(colour)}));
}

}  // namespace platform::win32::look
