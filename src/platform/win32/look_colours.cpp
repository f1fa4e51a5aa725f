#include "platform/win32/look_colours.h"

#include <algorithm>

namespace platform::win32::look {
namespace {

const Scheme kSchemes[3] = {
    // 1: blue
    {RGB(123, 158, 189),
     RGB(0, 60, 115),
     RGB(123, 158, 189),
     {{RGB(176, 198, 228), RGB(232, 240, 250)},
      {RGB(255, 248, 222), RGB(255, 206, 120)},
      {RGB(210, 224, 244), RGB(168, 192, 230)},
      {RGB(255, 255, 255), RGB(178, 204, 242)},
      {RGB(255, 255, 255), RGB(204, 220, 242)}}},
    // 2: olive green
    {RGB(164, 185, 127),
     RGB(55, 98, 6),
     RGB(255, 255, 255),
     {{RGB(182, 196, 148), RGB(236, 241, 224)},
      {RGB(255, 248, 222), RGB(246, 200, 110)},
      {RGB(222, 232, 196), RGB(188, 204, 150)},
      {RGB(255, 255, 255), RGB(196, 214, 156)},
      {RGB(255, 255, 255), RGB(220, 229, 196)}}},
    // 3: silver
    {RGB(198, 197, 215),
     RGB(0, 60, 116),
     RGB(0, 0, 0),
     {{RGB(205, 202, 195), RGB(243, 241, 236)},
      {RGB(255, 255, 255), RGB(236, 221, 176)},
      {RGB(236, 235, 230), RGB(206, 203, 194)},
      {RGB(255, 255, 255), RGB(198, 210, 232)},
      {RGB(255, 255, 255), RGB(222, 219, 211)}}},
};

}  // namespace

const Scheme& SchemeColours(int scheme) {
  return kSchemes[std::clamp(scheme, 1, 3) - 1];
}

}  // namespace platform::win32::look
