#include "platform/win32/popup_menu.h"

#include "platform/win32/wide_text.h"

namespace platform::win32 {
namespace {

// Destroyed when the popup is over, whichever way it ends.
struct MenuHandle {
  HMENU menu = CreatePopupMenu();
  ~MenuHandle() {
    if (menu) DestroyMenu(menu);
  }
};

}  // namespace

const PopupApi& SystemPopupApi() {
  static const PopupApi api{&::GetCursorPos, &::SetForegroundWindow, &::TrackPopupMenu,
                            &::PostMessageW};
  return api;
}

std::optional<std::size_t> PopUpMenu(HWND owner, const std::vector<std::string>& entries,
                                     const PopupApi& api) {
  MenuHandle popup;
  if (!popup.menu) return std::nullopt;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == "-") {
      AppendMenuW(popup.menu, MF_SEPARATOR, 0, nullptr);
    } else {
      const std::wstring caption = WideFromUtf8(entries[i]).value_or(L"?");
      AppendMenuW(popup.menu, MF_STRING, PopupCommand(i), caption.c_str());
    }
  }
  POINT at{};
  api.GetCursorPos(&at);
  // A menu whose owner is not the foreground window stays open when the user clicks elsewhere:
  // the owner comes to the foreground first, and the message posted after lets the menu's
  // closing finish (the rule Windows documents for notification-area menus).
  api.SetForegroundWindow(owner);
  // The choice comes back as the result, not as WM_COMMAND, so that its handler runs here, after
  // the menu has closed, with the caption it was chosen by.
  const UINT chosen = static_cast<UINT>(
      api.TrackPopupMenu(popup.menu, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
                         at.x + kPopupOffset, at.y + kPopupOffset, 0, owner, nullptr));
  api.PostMessageW(owner, WM_NULL, 0, 0);
  if (chosen == 0 || chosen > entries.size()) return std::nullopt;
  return chosen - 1;
}

std::optional<std::string> PopUpChildren(HWND owner, const WindowMenu& menu, std::string_view item,
                                         const PopupApi& api) {
  const std::optional<std::vector<std::string>> children = menu.visibleChildren(item);
  if (!children) return std::nullopt;
  const std::optional<std::size_t> chosen = PopUpMenu(owner, *children, api);
  if (!chosen) return std::nullopt;
  return (*children)[*chosen];
}

}  // namespace platform::win32
