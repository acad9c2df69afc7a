/*
 * Checks the expansion in two ways: against what rulexpand writes for 300 generated texts, and
 * against a table written by hand for one rule with an option and a repetition. The first compares
 * only the rules' text, without regard to order; the second also fixes the order, the roles and
 * the pointers into the tree.
 */
#include "gramdoc/expansion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "gramdoc/test_support.h"
#include "rulexpand/test_support.h"

using namespace gramdoc;

namespace {

/// Every rule of an SNT text, one "left => right" a line per alternative, sorted.
std::vector<std::string> snt_rules(const std::string& snt) {
  std::vector<std::string> out;
  std::istringstream in(snt);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string left, w, right;
    words >> left >> w;  // the "=>"
    while (words >> w) {
      // Each separator closes an alternative, so "a => b | #" gives "a => b" and "a =>", the form
      // rule_text has for an empty right side.
      if (w == "|" || w == "#") {
        out.push_back(left + " =>" + right);
        right.clear();
      } else {
        right += " " + w;
      }
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Expansion, MakesTheRulesThatRulexpandMakes) {
  gramdoc_test::text_maker make(7);
  for (int round = 0; round < 300; ++round) {
    std::string text = make.text();
    std::string dir = rulexpand_test::fresh_dir("expansion");
    rulexpand_test::result r = rulexpand_test::expand(text, dir);
    ASSERT_EQ(r.code, 0) << text << r.out;
    syntax s;
    {
      test_files::caught_reports caught;
      s = read_syntax(dir + "g.syn", "g.syn");
    }
    std::vector<std::string> ours;
    for (const plain_rule& p : expand(s)) ours.push_back(rule_text(p));
    // Sorting removes the difference in order but keeps duplicates, so a rule made once too often
    // still fails.
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ(ours, snt_rules(r.snt)) << text;
  }
}

TEST(Expansion, TellsWhatEachRuleStandsFor) {
  test_files::caught_reports caught;
  std::string name = test_files::temp_name("roles.syn");
  test_files::put_file(name, "a = [ 'x' / b ] { 'y' } .\n");
  syntax s = read_syntax(name, "g.syn");
  std::vector<plain_rule> p = expand(s);
  // Stops the test on a mismatch, since the loop below indexes `want` by the size of `p`.
  ASSERT_EQ(p.size(), 7u);
  // References into `s` itself: the rows are compared by address, and a copy would never match.
  const item& option = s.rules[0].alternatives[0].items[0];
  const item& repetition = s.rules[0].alternatives[0].items[1];
  struct row {
    const char* text;
    role r;
    const item* bracket;
    const alternative* alt;
  };
  // One row for the rule, three for the option, three for the repetition. The _k1 row still has
  // the repetition as its bracket.
  const row want[] = {
      {"a => _h1 _s1", role::alternative, nullptr, &s.rules[0].alternatives[0]},
      {"_h1 =>", role::bypass, &option, nullptr},
      {"_h1 => 'x'", role::alternative, &option, &option.alternatives[0]},
      {"_h1 => b", role::alternative, &option, &option.alternatives[1]},
      {"_s1 =>", role::exit, &repetition, nullptr},
      {"_s1 => _k1 _s1", role::loop, &repetition, nullptr},
      {"_k1 => 'y'", role::alternative, &repetition, &repetition.alternatives[0]},
  };
  for (std::size_t i = 0; i < p.size(); ++i) {
    EXPECT_EQ(rule_text(p[i]), want[i].text);
    EXPECT_EQ(p[i].r, want[i].r) << want[i].text;
    EXPECT_EQ(p[i].bracket, want[i].bracket) << want[i].text;
    EXPECT_EQ(p[i].alt, want[i].alt) << want[i].text;
    EXPECT_EQ(p[i].rule, 0u);
  }
}

}  // namespace
