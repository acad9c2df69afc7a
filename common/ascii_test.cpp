/*
 * Pins the ASCII helpers at the edges of their ranges: lowering first, then a table that gives
 * each byte test the characters it must accept and refuse, then the comparison that ignores case.
 */
#include "common/ascii.h"

#include <gtest/gtest.h>

#include <string>

TEST(Lowstr, LowersOnlyAToZ) {
  EXPECT_EQ(ascii::lowered("Begin_X1"), "begin_x1");
  EXPECT_EQ(ascii::lowered(""), "");
  // "Z" is no hexadecimal digit, so the escape ends before it and Z stays a byte of its own to be
  // lowered.
  EXPECT_EQ(ascii::lowered("@[`{\xC9Z"), "@[`{\xC9z");
}

// The bytes next to the ranges, "_" and a byte above 127, in each test.
TEST(Ascii, EachTestTakesItsBytesAndNoOthers) {
  struct row {
    bool (*test)(char);
    const char* name;
    std::string yes, no;
  } rows[] = {
      {ascii::is_letter, "is_letter", "azAZ", "@[`{_09 \xC9"},
      {ascii::is_upper, "is_upper", "AZ", "@[az_ \xC9"},
      {ascii::is_digit, "is_digit", "09", "/:a_ \xC9"},
      {ascii::is_name_start, "is_name_start", "azAZ_", "09@[`{ \xC9"},
      {ascii::is_word_char, "is_word_char", "azAZ09_", "/:@[`{ \xC9"},
  };
  for (const row& r : rows) {
    for (char c : r.yes) EXPECT_TRUE(r.test(c)) << r.name << " " << c;
    for (char c : r.no) EXPECT_FALSE(r.test(c)) << r.name << " " << c;
  }
  EXPECT_TRUE(ascii::same_letters("'BEGIN'", "'begin'"));
  EXPECT_FALSE(ascii::same_letters("begin", "begin_"));
  EXPECT_FALSE(ascii::same_letters("\xC9", "\xE9"));  // only A-Z change case
}
