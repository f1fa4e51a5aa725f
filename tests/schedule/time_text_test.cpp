/*
 * Tests the text helpers that format times and build messages. DateTimeText writes a long
 * date-time without padding and stops at its last nonzero field, while TimeOfDayText always pads
 * hour, minute and second to two digits. The other cases pin RightCut, Concat, IntegerText and
 * TextEquals at their edges.
 */
#include "schedule/time_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace schedule;

// The long form keeps a zero field when a later field is nonzero. So 0:05:00 reads "0时5分" and
// 13:00:30 keeps "0分", but 9:00:00 stops after "9时".
TEST(TimeText, DateTimeAndTimeOfDay) {
  struct Row {
    const char* name;
    platform::LocalDateTime time;
    std::string dateTime;
    std::string timeOfDay;
  };
  const Row rows[] = {
      {"midnight: the date alone", {2024, 3, 9, 0, 0, 0}, "2024年3月9日", "00时00分00秒"},
      {"seconds show every field", {2024, 3, 9, 0, 0, 7}, "2024年3月9日0时0分7秒", "00时00分07秒"},
      {"minutes without seconds", {2024, 3, 9, 0, 5, 0}, "2024年3月9日0时5分", "00时05分00秒"},
      {"hour alone", {2024, 3, 9, 9, 0, 0}, "2024年3月9日9时", "09时00分00秒"},
      {"no padding in the long form",
       {2024, 3, 9, 9, 5, 7},
       "2024年3月9日9时5分7秒",
       "09时05分07秒"},
      {"last second of the year",
       {2024, 12, 31, 23, 59, 59},
       "2024年12月31日23时59分59秒",
       "23时59分59秒"},
      {"hour and seconds, minute zero",
       {2025, 1, 1, 13, 0, 30},
       "2025年1月1日13时0分30秒",
       "13时00分30秒"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DateTimeText(row.time), row.dateTime);
    EXPECT_EQ(TimeOfDayText(row.time.hour, row.time.minute, row.time.second), row.timeOfDay);
  }
}

// Each result has at most two characters: 5 gains a leading zero, 123 keeps only its last two
// digits, and -5 is already two characters with its sign.
TEST(TimeText, TwoDigitField) {
  struct Row {
    const char* name;
    int n;
    std::string field;
  };
  const Row rows[] = {
      {"0", 0, "00"},
      {"5", 5, "05"},
      {"10", 10, "10"},
      {"59", 59, "59"},
      {"three digits keep the last two", 123, "23"},
      {"negative", -5, "-5"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(TwoDigitField(row.n), row.field);
  }
}

// A count of zero or below yields empty text, and empty pieces add nothing to a concatenation.
// INT64_MIN checks the one value whose negation would overflow.
TEST(TimeText, TextOperations) {
  EXPECT_EQ(RightCut("12345", 2), "45");
  EXPECT_EQ(RightCut("7", 2), "7");  // shorter than the count: the whole text
  EXPECT_EQ(RightCut("", 2), "");
  EXPECT_EQ(RightCut("12345", 0), "");
  EXPECT_EQ(RightCut("12345", -3), "");
  EXPECT_EQ(Concat({"您设定了在【", "", "07时05分00秒", "】"}), "您设定了在【07时05分00秒】");
  EXPECT_EQ(Concat({}), "");
  EXPECT_EQ(IntegerText(-42), "-42");
  EXPECT_EQ(IntegerText(0), "0");
  EXPECT_EQ(IntegerText(INT64_MIN), "-9223372036854775808");
}

// Comparison is byte-exact, so a missing leading zero, a trailing blank or a change of case makes
// texts differ.
TEST(TimeText, EqualityIsExact) {
  EXPECT_TRUE(TextEquals("", std::string()));  // an absent text equals the empty text
  EXPECT_TRUE(TextEquals("09时05分07秒", TimeOfDayText(9, 5, 7)));
  EXPECT_FALSE(TextEquals("09时05分07秒", "9时05分07秒"));
  EXPECT_FALSE(TextEquals("09时05分07秒", "09时05分07秒 "));
  EXPECT_FALSE(TextEquals("ABC", "abc"));
}
