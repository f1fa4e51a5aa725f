// Icon images for the window and its tray icon: the .exe's own icon at the size asked for, or one
// made from PNG bytes (a form's icon).
#pragma once

#include <windows.h>

#include <span>

namespace platform::win32 {

// The first icon group of the program's .exe (resources/windows/autoshutdown.rc) at that size,
// the image of the group that fits it best; nullptr when the .exe has none. The caller destroys
// it.
HICON ProgramIcon(int size);

// An icon of that size from the bytes of a PNG file, scaled as needed; nullptr when they are not
// one. The caller destroys it.
HICON IconFromPng(std::span<const unsigned char> png, int size);

// The size of a small icon (the tray's, a caption's) on the window's monitor.
int SmallIconSize(HWND window);

}  // namespace platform::win32
