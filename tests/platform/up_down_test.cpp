/*
 * Checks SpinStep, which steps the number in a text field by one between 0 and a maximum, wraps at
 * either end, and writes the result without leading zeros.
 */
#include "platform/up_down.h"

#include <gtest/gtest.h>

#include <string>

using platform::SpinDirection;
using platform::SpinStep;

TEST(UpDown, Step) {
  struct Row {
    const char* name;
    std::string text;
    int max;
    bool up;
    std::string result;
  };
  const Row rows[] = {
      {"00 up becomes plain 1", "00", 23, true, "1"},
      {"padded 07 up", "07", 59, true, "8"},
      {"hour wraps up", "23", 23, true, "0"},
      {"hour wraps down", "0", 23, false, "23"},
      {"minute wraps down", "00", 59, false, "59"},
      {"minute wraps up", "59", 59, true, "0"},
      {"down", "15", 59, false, "14"},
      {"not a number counts as 0", "abc", 59, true, "1"},
      {"empty counts as 0", "", 23, false, "23"},
      {"trailing garbage counts as 0", "12x", 59, true, "1"},
      {"huge number wraps, no overflow", "9223372036854775807", 59, true, "0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SpinStep(row.text, 0, row.max, row.up ? SpinDirection::Up : SpinDirection::Down),
              row.result);
  }
}

// Twenty-four steps up through the values 0 to 23 come back to the start, now written unpadded as
// 0.
TEST(UpDown, TwentyFourClicksComeBack) {
  std::string text = "00";
  for (int i = 0; i < 24; ++i)
    text = SpinStep(text, 0, 23, SpinDirection::Up);
  EXPECT_EQ(text, "0");
}
