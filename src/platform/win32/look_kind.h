// Which controls the skinned look restyles, and as what: chosen by window class (without regard
// to case) and style, as the look's table has it. Everything else keeps its own look: labels,
// pictures, list boxes, list and tree views, scroll bars, progress bars, tab controls...
#pragma once

#include <windows.h>

#include <string>

namespace platform::win32::look {

enum class Kind {
  None,
  PushButton,
  CheckBox,
  RadioButton,
  GroupBox,
  Edit,
  ComboBox,
  ComboList,
  UpDown
};

// What the choice depends on.
struct WindowTraits {
  std::wstring className;
  DWORD style = 0;
  DWORD exStyle = 0;
  bool emptyText = true;  // buttons only
  std::wstring parentClass;
};

Kind KindOf(const WindowTraits& traits);
WindowTraits TraitsOf(HWND window);
inline Kind KindOf(HWND window) {
  return KindOf(TraitsOf(window));
}

// Compared as Windows compares class names: without regard to case.
bool SameClass(const std::wstring& a, const wchar_t* b);
std::wstring ClassOf(HWND window);

}  // namespace platform::win32::look
