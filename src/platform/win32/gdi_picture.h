// A decoded picture for GDI: a device-independent bitmap, drawn stretched to a box.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/image.h"

namespace platform::win32 {

// A decoded picture kept as 32-bit BGRA rows, top row first.
class DibPicture {
 public:
  explicit DibPicture(const Image& image);
  int width() const { return width_; }
  int height() const { return height_; }
  // Stretched into `box` with halftoning, so that a large picture shrinks smoothly.
  void drawStretched(HDC dc, const RECT& box) const;

 private:
  int width_, height_;
  std::vector<unsigned char> bgra_;
};

}  // namespace platform::win32
