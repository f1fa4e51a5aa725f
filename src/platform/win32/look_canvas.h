// An off-screen 32-bit picture to paint a control in before it is copied onto the control in one
// BitBlt, so that nothing half-painted is ever seen.
#pragma once

#include <windows.h>

namespace platform::win32::look {

class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  bool ready() const { return dc_ && bitmap_; }
  // Copies the whole picture to (0, 0) of `target`, within its clipping.
  void copyTo(HDC target) const;

 private:
  int width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

}  // namespace platform::win32::look
