/*
 * Turns the shared look colours into COLORREF schemes once, at compile time.
 */
#include "platform/win32/look_colours.h"

namespace platform::win32::look {
namespace {

constexpr Scheme SchemeOf(const platform::look::Scheme& scheme) {
  Scheme converted{
      ColourOf(scheme.frame), ColourOf(scheme.buttonBorder), ColourOf(scheme.arrow), {}};
  for (int body = 0; body < 5; ++body)
    converted.body[body] = GradientOf(scheme.body[body]);
  return converted;
}

constexpr Scheme kSchemes[3] = {SchemeOf(platform::look::SchemeColours(1)),
                                SchemeOf(platform::look::SchemeColours(2)),
                                SchemeOf(platform::look::SchemeColours(3))};

}  // namespace

const Scheme& SchemeColours(int scheme) {
  // Takes the index from where platform::look::SchemeColours points into platform::look::kSchemes,
  // which holds only while that function returns an element of that array in the order built
  // above.
  return kSchemes[&platform::look::SchemeColours(scheme) - platform::look::kSchemes];
}

}  // namespace platform::win32::look
