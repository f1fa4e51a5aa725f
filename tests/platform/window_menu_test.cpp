/*
 * Tests WindowMenu, which is built from a flat list of items, each with a caption, a level and a
 * visibility flag. visibleChildren(caption) returns the captions of the visible items one level
 * deeper than the named item, up to the next item at that item's level. find(caption) returns a
 * mutable pointer to the first item with that caption. Separators ("-") and unknown captions give
 * a null pointer from find and no value from visibleChildren.
 */
#include "platform/window_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::MenuItemForm;
using platform::WindowMenu;
using Captions = std::vector<std::string>;

namespace {

// A hidden top item over a second level with hidden items and separators, a third level that
// belongs to one of them, and a second top item.
WindowMenu SampleMenu() {
  // "a" is hidden but still has children, "显示" is hidden so it is left out of them, and "深" and
  // its "-" sit one level further down.
  return WindowMenu({{.caption = "a", .level = 0, .visible = false},
                     {.caption = "隐藏", .level = 1},
                     {.caption = "显示", .level = 1, .visible = false},
                     {.caption = "-", .level = 1},
                     {.caption = "更多", .level = 1},
                     {.caption = "深", .level = 2},
                     {.caption = "-", .level = 2},
                     {.caption = "退出", .level = 1},
                     {.caption = "-", .level = 1},
                     {.caption = "b", .level = 0},
                     {.caption = "乙", .level = 1}});
}

}  // namespace

TEST(WindowMenu, VisibleChildrenAreOneLevelDownUpToTheNextItemOfTheLevel) {
  const WindowMenu menu = SampleMenu();
  struct Row {
    const char* item;
    Captions children;
  };
  // Separators count as children and are not trimmed, so "a" lists a trailing "-".
  const Row rows[] = {
      {"a", {"隐藏", "-", "更多", "退出", "-"}},  // hidden itself; a trailing "-" stays
      {"更多", {"深", "-"}},
      {"b", {"乙"}},
      {"隐藏", {}},  // an item without children
      {"乙", {}},    // the last item
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.item);
    // The value is asserted to exist first, so an empty optional is never dereferenced.
    ASSERT_TRUE(menu.visibleChildren(row.item).has_value());
    EXPECT_EQ(*menu.visibleChildren(row.item), row.children);
  }
}

TEST(WindowMenu, ItemsAreFoundByCaptionAndSeparatorsAreNot) {
  WindowMenu menu = SampleMenu();
  ASSERT_NE(menu.find("显示"), nullptr);
  EXPECT_FALSE(menu.find("显示")->visible);
  // The pointer reaches into the menu itself, so this write changes what the next visibleChildren
  // call reports.
  menu.find("显示")->visible = true;
  menu.find("退出")->visible = false;
  EXPECT_EQ(*menu.visibleChildren("a"), (Captions{"隐藏", "显示", "-", "更多", "-"}));
  // "-" is never found, even though it occurs several times in the menu.
  EXPECT_EQ(menu.find("-"), nullptr);
  EXPECT_EQ(menu.find("没有"), nullptr);
  EXPECT_FALSE(menu.visibleChildren("-").has_value());
  EXPECT_FALSE(menu.visibleChildren("没有").has_value());
}

TEST(WindowMenu, TheFirstOfTwoEqualCaptionsIsTheItem) {
  const WindowMenu menu({{.caption = "x", .level = 0},
                         {.caption = "一", .level = 1},
                         {.caption = "x", .level = 0},
                         {.caption = "二", .level = 1}});
  // Comparing addresses proves the match is the first entry and not merely an equal one; the
  // second "x", at level 0, also ends the first one's children.
  EXPECT_EQ(menu.find("x"), &menu.items()[0]);
  EXPECT_EQ(*menu.visibleChildren("x"), Captions{"一"});
}
