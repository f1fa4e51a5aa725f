// Icon images from the form's PNG and from the .exe, read back pixel by pixel.
#include "platform/win32/icon_image.h"

#include <gtest/gtest.h>

#include <vector>

#include "resources/resources.h"

namespace {

using platform::win32::IconFromPng;

// The icon drawn on white, as the colour at a point of the design's 32 units.
struct Drawn {
  // GetIconInfo hands back the icon's colour and mask bitmaps, which the caller then owns; the
  // colour bitmap only supplies the size, so both are deleted before any drawing.
  explicit Drawn(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return;
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    width = bitmap.bmWidth;
    height = bitmap.bmHeight;
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    // The canvas is made compatible with the screen rather than with the new memory DC, whose
    // default bitmap is monochrome, so the canvas keeps full colour.
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    canvas = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    old = SelectObject(dc, canvas);
    RECT all{0, 0, width, height};
    // White is painted first, so transparent pixels read back as white and partly transparent ones
    // blend toward it.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawIconEx(dc, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
  }
  // The original bitmap goes back into the DC before the canvas is deleted, because a bitmap still
  // selected into a DC cannot be deleted.
  ~Drawn() {
    if (!dc) return;
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
  }
  // Design units map to pixels with truncation: at size 20, at(30, 24) reads pixel (18, 15).
  COLORREF at(double x, double y) const {
    return GetPixel(dc, static_cast<int>(x * width / 32), static_cast<int>(y * height / 32));
  }
  int width = 0, height = 0;
  HDC dc = nullptr;
  HBITMAP canvas = nullptr;
  HGDIOBJ old = nullptr;
};

TEST(IconImage, TheFormsPngAtEachSize) {
  for (int size : {16, 20, 32, 48}) {
    SCOPED_TRACE(size);
    HICON icon = IconFromPng(resources::ProgramIcon(), size);
    ASSERT_TRUE(icon);
    {
      const Drawn drawn(icon);
      EXPECT_EQ(drawn.width, size);
      EXPECT_EQ(drawn.height, size);
      const COLORREF badge = drawn.at(30, 24);  // the red power badge, right of its symbol
      // Red must exceed green by more than 90, which holds for a red pixel whatever its exact
      // shade at each size.
      EXPECT_GT(GetRValue(badge) - GetGValue(badge), 90);
      EXPECT_EQ(drawn.at(0, 0), RGB(255, 255, 255)) << "transparent outside the round face";
    }
    DestroyIcon(icon);
  }
}

TEST(IconImage, BytesThatAreNoPngGiveNone) {
  const std::span<const unsigned char> png = resources::ProgramIcon();
  // The first 40 bytes of a real PNG: a valid start followed by an image cut short.
  const std::vector<unsigned char> cut(png.begin(), png.begin() + 40);
  const std::vector<unsigned char> jpeg = {0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F', 'I', 'F'};
  EXPECT_EQ(IconFromPng({}, 16), nullptr);
  EXPECT_EQ(IconFromPng(jpeg, 16), nullptr);
  EXPECT_EQ(IconFromPng(cut, 16), nullptr);
}

TEST(IconImage, NoIconInAnExeWithoutOne) {
  EXPECT_EQ(platform::win32::ProgramIcon(16), nullptr);  // this test's .exe has no resources
}

TEST(IconImage, SmallIconsAreSixteenAtNinetySixDots) {
  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
  EXPECT_EQ(platform::win32::SmallIconSize(window), 16);
  DestroyWindow(window);
}

}  // namespace
