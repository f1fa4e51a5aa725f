/*
 * Keeps a decoded picture as BGRA bytes for GDI and stretches it into a box with halftoning.
 */
#include "platform/win32/gdi_picture.h"

namespace platform::win32 {

DibPicture::DibPicture(const Image& image) : width_(image.width), height_(image.height) {
  bgra_.resize(image.rgba.size());
  // Swaps red and blue and makes every pixel opaque: RGBA 10, 20, 30, 40 becomes BGRA 30, 20, 10,
  // 255.
  for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    bgra_[i] = image.rgba[i + 2];
    bgra_[i + 1] = image.rgba[i + 1];
    bgra_[i + 2] = image.rgba[i];
    bgra_[i + 3] = 0xFF;
  }
}

void DibPicture::drawStretched(HDC dc, const RECT& box) const {
  if (width_ <= 0 || height_ <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width_;
  info.bmiHeader.biHeight = -height_;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // The old stretch mode and brush origin are kept and put back afterwards; with HALFTONE the
  // brush origin has to be set after the mode.
  const int mode = SetStretchBltMode(dc, HALFTONE);
  POINT origin;
  SetBrushOrgEx(dc, 0, 0, &origin);
  StretchDIBits(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, 0, 0, width_,
                height_, bgra_.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  SetBrushOrgEx(dc, origin.x, origin.y, nullptr);
  SetStretchBltMode(dc, mode);
}

}  // namespace platform::win32
