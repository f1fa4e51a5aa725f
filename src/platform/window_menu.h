// A window's menu as the window keeps it: each item's caption, level and visible flag, and the
// visible children of an item, which make a popup. Items are found by caption; "-" is a
// separator and names no item.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/form.h"

namespace platform {

class WindowMenu {
 public:
  struct Item {
    std::string caption;
    int level = 0;
    bool visible = true;
  };

  explicit WindowMenu(const std::vector<MenuItemForm>& items);

  // The first item of that caption; nullptr when there is none.
  const Item* find(std::string_view caption) const;
  Item* find(std::string_view caption);

  // The captions of the item's visible children (the items one level deeper up to the next item
  // of its level or above), in order, separators included; nothing when there is no such item.
  std::optional<std::vector<std::string>> visibleChildren(std::string_view item) const;

  const std::vector<Item>& items() const { return items_; }

 private:
  std::vector<Item> items_;
};

}  // namespace platform
