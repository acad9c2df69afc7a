/*
 * Checks lowstr on mixed, empty and boundary input around A-Z.
 */
#include "common/tools.h"

#include <gtest/gtest.h>

TEST(Lowstr, LowersOnlyAToZ) {
  EXPECT_EQ(tools::lowstr("Begin_X1"), "begin_x1");
  EXPECT_EQ(tools::lowstr(""), "");
  EXPECT_EQ(tools::lowstr("@[`{\xC9Z"), "@[`{\xC9z");
}
