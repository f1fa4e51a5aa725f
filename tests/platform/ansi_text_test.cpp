// The cut of a text to a length in the Chinese ANSI code page, through this platform's code page.
#include "platform/ansi_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/system.h"

// Cuts are measured in code-page bytes, not UTF-8 bytes: 中 is three bytes in UTF-8 but two here,
// so 31 of them fill exactly 62.
TEST(AnsiText, CutsAtTheLimitNeverInsideACharacter) {
  struct Row {
    const char* name;
    std::string text;
    std::size_t limit;
    std::string kept;
  };
  const std::string ascii62(62, 'a');
  std::string chinese31;  // 中 x 31 = 62 bytes
  for (int i = 0; i < 31; ++i)
    chinese31 += "中";
  // A character that would cross the limit is dropped whole: 61 ASCII bytes plus 中 would need 63,
  // so only the 61 stay, while the emoji counts as one byte and fits at 62.
  const Row rows[] = {
      {"short", "abc", 62, "abc"},
      {"exactly 62 ASCII", ascii62, 62, ascii62},
      {"63 ASCII", ascii62 + "b", 62, ascii62},
      {"31 Chinese", chinese31, 62, chinese31},
      {"32 Chinese", chinese31 + "文", 62, chinese31},
      {"a split would come: cut before", std::string(61, 'a') + "中文", 62, std::string(61, 'a')},
      {"not in GBK: one byte, as its ?", std::string(61, 'a') + "\U0001F600", 62,
       std::string(61, 'a') + "\U0001F600"},
      {"bytes that are not UTF-8 count one each", "\xc4\xd6\xff\xfe", 3, "\xc4\xd6\xff"},
      {"nothing fits", "中", 1, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(platform::CutToAnsiBytes(row.text, row.limit, testing_support::ChineseCodePage()),
              row.kept);
  }
}
