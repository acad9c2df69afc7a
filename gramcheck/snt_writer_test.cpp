#include <gtest/gtest.h>

#include "gramcheck/grammar.h"
#include "gramcheck/grammar_test_support.h"

using namespace grammar_test;

namespace {

/// The PSN text of an SNT text after ordering.
std::string psn(const std::string& text) {
  read_snt(text);
  grammar::rad_atomy();
  std::string name = temp_name("out.psn");
  grammar::pis_syntaxi(name);
  std::string s = contents(name);
  unlink(name.c_str());
  return s;
}

TEST(PisSyntaxi, WritesOneLinePerLeftSideAndPerAlternative) {
  EXPECT_EQ(psn(""), "");
  EXPECT_EQ(psn("a => #"), "a =>\r\n   #\r\n");
  EXPECT_EQ(psn("a => b | # b => [x] 'c' #"), "a =>\r\n   b |\r\n   #\r\nb =>\r\n   [x] 'c' #\r\n");
}

TEST(PisSyntaxi, ReadingWhatItWroteGivesTheSameText) {
  std::string once = psn("S => A 'X' | B # b => 'y' S | # a => b b b # unused => a #");
  EXPECT_EQ(psn(once), once);
}

}  // namespace
