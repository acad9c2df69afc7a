/*
 * Runs cross_reference on one small grammar with a doubled name, three undefined names and an
 * unreachable rule, and compares the results by rule index.
 */
#include "gramdoc/xref.h"

#include <gtest/gtest.h>

#include "gramdoc/test_support.h"

using namespace gramdoc;

namespace {

TEST(Xref, UsesUndefinedAndUnreachable) {
  syntax s = gramdoc_test::tree_of(
      "s = a { b } x .\n"  // 0
      "a = 'a' [ a ] .\n"  // 1
      "b = y / a .\n"      // 2
      "c = s d .\n"        // 3: unreachable, and reaches nothing new
      "a = b .\n");        // 4: the second rule of a
  xref x = cross_reference(s);
  using v = std::vector<std::size_t>;
  EXPECT_EQ(x.used_in[0], v{3});
  // Rule 1 names a itself, so it is among its own users.
  EXPECT_EQ(x.used_in[1], (v{0, 1, 2}));
  EXPECT_EQ(x.used_in[4], (v{0, 1, 2}));
  EXPECT_EQ(x.used_in[2], (v{0, 4}));
  EXPECT_EQ(x.used_in[3], v{});
  ASSERT_EQ(x.undefined.size(), 3u);
  EXPECT_EQ(x.undefined[0], (std::pair<std::string, v>{"x", {0}}));
  EXPECT_EQ(x.undefined[1], (std::pair<std::string, v>{"y", {2}}));
  EXPECT_EQ(x.undefined[2], (std::pair<std::string, v>{"d", {3}}));
  // Rule 3 names s, but no rule names c, so the walk from s never meets it.
  EXPECT_EQ(x.unreachable, v{3});
  EXPECT_EQ(x.rule_of.at("a"), 1u);
}

}  // namespace
