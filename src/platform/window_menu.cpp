/*
 * Copies the menu form into a flat list in which nesting is only the level number, so an item's
 * children are the deeper items that follow it; every lookup scans that list by caption.
 */
#include "platform/window_menu.h"

namespace platform {

WindowMenu::WindowMenu(const std::vector<MenuItemForm>& items) {
  for (const MenuItemForm& item : items)
    items_.push_back({item.caption, item.level, item.visible});
}

const WindowMenu::Item* WindowMenu::find(std::string_view caption) const {
  // A separator caption never matches, even though separators are stored as items.
  if (caption == "-") return nullptr;
  for (const Item& item : items_) {
    if (item.caption == caption) return &item;
  }
  return nullptr;
}

WindowMenu::Item* WindowMenu::find(std::string_view caption) {
  return const_cast<Item*>(static_cast<const WindowMenu*>(this)->find(caption));
}

std::optional<std::vector<std::string>> WindowMenu::visibleChildren(std::string_view item) const {
  const Item* parent = find(item);
  if (!parent) return std::nullopt;
  std::vector<std::string> children;
  // Stops at the first item not deeper than the parent: for levels 0,1,2,1,0 from the first item,
  // both level-1 items are taken, the level-2 item is skipped, and the final 0 ends the walk.
  for (const Item* next = parent + 1; next != items_.data() + items_.size(); ++next) {
    if (next->level <= parent->level) break;
    if (next->level == parent->level + 1 && next->visible) children.push_back(next->caption);
  }
  return children;
}

}  // namespace platform
