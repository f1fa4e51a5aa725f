#include "platform/win32/look_kind.h"

#include <commctrl.h>

namespace platform::win32::look {
namespace {

bool Bordered(const WindowTraits& traits) {
  return (traits.style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) ||
         (traits.exStyle &
          (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME));
}

Kind ButtonKind(const WindowTraits& traits) {
  if (traits.style & (BS_BITMAP | BS_ICON)) return Kind::None;
  const bool pushLike = traits.style & BS_PUSHLIKE;
  switch (traits.style & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON: {
      // A bare placeholder: no text, no style beyond child and tab stop. A window is made
      // visible only after it has been created, so visibility counts for nothing here.
      const DWORD bare = WS_CHILD | WS_TABSTOP | WS_VISIBLE;
      if (traits.emptyText && (traits.style & ~bare) == 0) return Kind::None;
      return Kind::PushButton;
    }
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
      return pushLike ? Kind::PushButton : Kind::CheckBox;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return pushLike ? Kind::PushButton : Kind::RadioButton;
    case BS_GROUPBOX:
      return Kind::GroupBox;
    default:  // owner-drawn, user, push box, split and command-link buttons
      return Kind::None;
  }
}

}  // namespace

bool SameClass(const std::wstring& a, const wchar_t* b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b, -1, TRUE) == CSTR_EQUAL;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  const int length = window ? GetClassNameW(window, name, 64) : 0;
  return std::wstring(name, length > 0 ? length : 0);
}

Kind KindOf(const WindowTraits& traits) {
  const std::wstring& name = traits.className;
  if (SameClass(name, WC_BUTTONW)) return ButtonKind(traits);
  if (SameClass(name, WC_EDITW)) {
    if (SameClass(traits.parentClass, WC_IPADDRESSW) || !Bordered(traits)) return Kind::None;
    return Kind::Edit;
  }
  if (SameClass(name, WC_COMBOBOXW)) {
    return (traits.style & 3) == CBS_SIMPLE ? Kind::None : Kind::ComboBox;
  }
  // Its items come and go while it lives: with none it keeps its own look when painted.
  if (SameClass(name, L"ComboLBox")) return Bordered(traits) ? Kind::ComboList : Kind::None;
  if (SameClass(name, UPDOWN_CLASSW)) return Kind::UpDown;
  return Kind::None;
}

WindowTraits TraitsOf(HWND window) {
  WindowTraits traits;
  traits.className = ClassOf(window);
  traits.style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  traits.exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  // Only a button's text counts; nothing else is asked of a window that may be in the middle of
  // its creation.
  if (SameClass(traits.className, WC_BUTTONW)) traits.emptyText = GetWindowTextLengthW(window) == 0;
  // The owner of a popup is no parent here: only a child window's container counts.
  if (traits.style & WS_CHILD) traits.parentClass = ClassOf(GetParent(window));
  return traits;
}

}  // namespace platform::win32::look
