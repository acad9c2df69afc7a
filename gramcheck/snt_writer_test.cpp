/*
 * Writes ordered grammars out as SNT text and compares the file's bytes, its CR LF line ends
 * included. A helper takes a text through reading, ordering and writing to a temporary file, which
 * it removes; the last test makes the writing itself fail.
 */
#include <gtest/gtest.h>

#include <filesystem>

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
  // The first pass already lowers the letters and lays out the lines, so the second pass is
  // compared with its output, not with the source text.
  std::string once = psn("S => A 'X' | B # b => 'y' S | # a => b b b # unused => a #");
  EXPECT_EQ(psn(once), once);
}

TEST(PisSyntaxi, AFullDiskOrASignalLeavesTheOldFileAndNothingBeside) {
  std::string dir = temp_name("psn-faults");
  std::filesystem::create_directories(dir);
  for (const test_files::write_fault& w : test_files::faults) {
    // Put back for each fault, so one round's result cannot hide in the next.
    test_files::put_file(dir + "/g.psn", "old");
    read_snt("s => 'x' s | #");
    grammar::rad_atomy();
    test_files::expect_ended_by(w, [&] { grammar::pis_syntaxi(dir + "/g.psn"); }, "pis_syntaxi");
    EXPECT_EQ(contents(dir + "/g.psn"), "old");
    EXPECT_EQ(test_files::names_in(dir), "g.psn");
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
