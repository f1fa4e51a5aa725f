/*
 * Holds a top-down 32-bit DIB section selected into a memory DC, released in the reverse order of
 * its making.
 */
#include "platform/win32/look_canvas.h"

namespace platform::win32::look {

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
  // A zero or negative size makes no DC or bitmap, so ready() is false and copyTo draws nothing.
  if (width <= 0 || height <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  dc_ = CreateCompatibleDC(nullptr);
  bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dc_ && bitmap_) previous_ = SelectObject(dc_, bitmap_);
}

Canvas::~Canvas() {
  // The bitmap is taken out of the DC before it is deleted.
  if (dc_ && previous_) SelectObject(dc_, previous_);
  if (bitmap_) DeleteObject(bitmap_);
  if (dc_) DeleteDC(dc_);
}

void Canvas::copyTo(HDC target) const {
  if (ready()) BitBlt(target, 0, 0, width_, height_, dc_, 0, 0, SRCCOPY);
}

}  // namespace platform::win32::look
