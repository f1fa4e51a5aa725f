#include "platform/win32/icon_image.h"

#include <algorithm>
#include <iterator>

#include "platform/win32/look_paint.h"

namespace platform::win32 {
namespace {

// The icon format version of CreateIconFromResourceEx.
constexpr DWORD kIconVersion = 0x00030000;

}  // namespace

HICON ProgramIcon(int size) {
  return static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
}

HICON IconFromPng(std::span<const unsigned char> png, int size) {
  static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (png.size() < sizeof kSignature ||
      !std::equal(std::begin(kSignature), std::end(kSignature), png.begin())) {
    return nullptr;
  }
  // An icon image may be a whole PNG file (Windows Vista on).
  return CreateIconFromResourceEx(const_cast<BYTE*>(png.data()), static_cast<DWORD>(png.size()),
                                  TRUE, kIconVersion, size, size, LR_DEFAULTCOLOR);
}

int SmallIconSize(HWND window) {
  // Looked up at run time: a direct call would keep the program from loading before Windows 10
  // 1607. Before it, the system's metric is already the one for the system's DPI.
  using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);
  static const auto forDpi = reinterpret_cast<GetSystemMetricsForDpiFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi")));
  return forDpi ? forDpi(SM_CXSMICON, look::DpiOf(window)) : GetSystemMetrics(SM_CXSMICON);
}

}  // namespace platform::win32
