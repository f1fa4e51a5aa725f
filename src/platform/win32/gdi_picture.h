// Pictures for GDI: the program icon from its PNG bytes, a decoded picture as a device-independent
// bitmap, each drawn stretched to a box.
#pragma once

#include <windows.h>

#include <span>
#include <vector>

#include "platform/image.h"

namespace platform::win32 {

// An icon made from PNG bytes (the PNG icon images that Windows reads since Vista); nullptr when
// the bytes are empty or not a PNG the system reads.
HICON IconFromPng(std::span<const unsigned char> png);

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
