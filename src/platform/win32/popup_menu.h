// A popup menu at the mouse cursor through TrackPopupMenu, made of plain captions and gone again
// when it closes.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_menu.h"

namespace platform::win32 {

// The entry points of the popup that reach beyond the menu itself. The program runs on
// SystemPopupApi(); tests hand in recorders, and read the real menu handed to TrackPopupMenu.
struct PopupApi {
  BOOL(WINAPI* GetCursorPos)(POINT* point);
  BOOL(WINAPI* SetForegroundWindow)(HWND window);
  BOOL(WINAPI* TrackPopupMenu)
  (HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* unused);
  BOOL(WINAPI* PostMessageW)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

const PopupApi& SystemPopupApi();

// The popup's pixels right and down from the cursor.
constexpr int kPopupOffset = 3;

// The command number of entry i; 0 is TrackPopupMenu's "nothing chosen".
constexpr UINT PopupCommand(std::size_t entry) {
  return static_cast<UINT>(entry + 1);
}

// Pops up the entries in order ("-" a separator wherever it stands) at the cursor plus
// kPopupOffset pixels, owned by `owner`, and waits until the menu closes. Returns the chosen
// entry's index, or nothing when the menu closed without a choice. The caller runs the chosen
// item's handler after this returns: never inside the menu's own loop.
std::optional<std::size_t> PopUpMenu(HWND owner, const std::vector<std::string>& entries,
                                     const PopupApi& api);

// Pops up the visible children of a window's menu item, as above. Returns the chosen child's
// caption, or nothing when the menu closed without a choice or there is no such item.
std::optional<std::string> PopUpChildren(HWND owner, const WindowMenu& menu, std::string_view item,
                                         const PopupApi& api);

}  // namespace platform::win32
