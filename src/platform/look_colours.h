// The colours of the skinned control look, one table for every platform's painting: per colour
// scheme the field frames, the push-button border, the arrows and the gradient bodies of the
// buttons by state; and the colours all schemes share.
#pragma once

#include <cstdint>

#include "platform/form.h"

namespace platform::look {

// The push-button and arrow-button bodies are picked by state, in this order of precedence.
enum class Body { Pressed, Hot, Ticked, Focused, Normal };

struct Gradient {
  Rgb top, bottom;
};

struct Scheme {
  Rgb frame;         // edit, combo and drop-down list frames; the up-down background
  Rgb buttonBorder;  // push buttons
  Rgb arrow;         // up-down and combo arrow glyphs
  Gradient body[5];  // by Body
};

inline constexpr Scheme kSchemes[3] = {
    // 1: blue
    {{123, 158, 189},
     {0, 60, 115},
     {123, 158, 189},
     {{{176, 198, 228}, {232, 240, 250}},
      {{255, 248, 222}, {255, 206, 120}},
      {{210, 224, 244}, {168, 192, 230}},
      {{255, 255, 255}, {178, 204, 242}},
      {{255, 255, 255}, {204, 220, 242}}}},
    // 2: olive green
    {{164, 185, 127},
     {55, 98, 6},
     {255, 255, 255},
     {{{182, 196, 148}, {236, 241, 224}},
      {{255, 248, 222}, {246, 200, 110}},
      {{222, 232, 196}, {188, 204, 150}},
      {{255, 255, 255}, {196, 214, 156}},
      {{255, 255, 255}, {220, 229, 196}}}},
    // 3: silver
    {{198, 197, 215},
     {0, 60, 116},
     {0, 0, 0},
     {{{205, 202, 195}, {243, 241, 236}},
      {{255, 255, 255}, {236, 221, 176}},
      {{236, 235, 230}, {206, 203, 194}},
      {{255, 255, 255}, {198, 210, 232}},
      {{255, 255, 255}, {222, 219, 211}}}},
};

// Scheme 1, 2 or 3; other numbers are taken as the nearest of them.
constexpr const Scheme& SchemeColours(int scheme) {
  return kSchemes[scheme < 1 ? 0 : scheme > 3 ? 2 : scheme - 1];
}

inline constexpr Rgb kButtonFace{236, 233, 216};      // around push buttons
inline constexpr Rgb kDisabledBody{245, 244, 234};    // a disabled push button
inline constexpr Rgb kDisabledText{165, 162, 148};    // disabled or indeterminate
inline constexpr Rgb kCheckBorder{24, 81, 132};       // also when disabled
inline constexpr Rgb kRadioRing{33, 85, 132};         // also when disabled
inline constexpr Rgb kGroupFrame{191, 184, 191};      // group boxes
inline constexpr Rgb kAttachedUpDown{123, 158, 189};  // up-down beside its edit box
inline constexpr Rgb kMark{33, 161, 33};              // tick, square and radio dot
inline constexpr Rgb kDisabledInside{255, 255, 255};  // check box and radio

// The check box's and radio button's inside when pressed, hot and otherwise.
inline constexpr Gradient kIndicatorPressed = {{176, 176, 167}, {232, 231, 225}};
inline constexpr Gradient kIndicatorHot = {{255, 240, 207}, {250, 208, 126}};
inline constexpr Gradient kIndicatorNormal = {{220, 220, 215}, {255, 255, 255}};

// By 32 in each channel: the frames of disabled controls.
constexpr Rgb Darker(Rgb colour) {
  auto down = [](std::uint8_t channel) {
    return static_cast<std::uint8_t>(channel > 32 ? channel - 32 : 0);
  };
  return {down(colour.r), down(colour.g), down(colour.b)};
}

}  // namespace platform::look
