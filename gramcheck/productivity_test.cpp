#include <gtest/gtest.h>

#include "gramcheck/grammar.h"
#include "gramcheck/grammar_test_support.h"

using namespace grammar_test;

namespace {

/// The verdict of vse_produktivni on an ordered grammar, and its lines.
std::string produktivita(const std::string& text) {
  read_snt(text);
  grammar::rad_atomy();
  reports();
  bool ok = grammar::vse_produktivni();
  return (ok ? "ok\n" : "bad\n") + reports();
}

TEST(VseProduktivni, ReportsEveryNonterminalThatNeverEnds) {
  struct row {
    const char* text;
    const char* want;
  };
  const row rows[] = {
      {"", "ok\n"},
      {"s => a 'x' | # a => [,] 'y' #", "ok\n"},
      // b never ends, and so neither does s, which needs it.
      {"s => 'a' b # b => 'b' b #",
       "bad\nZ \"b\" nelze odvodit retezec terminalu !\nZ \"s\" nelze odvodit retezec terminalu !\n"},
      // A cycle of two beside an alternative that ends.
      {"s => a | 'x' # a => b 'y' # b => [;] a #",
       "bad\nZ \"a\" nelze odvodit retezec terminalu !\nZ \"b\" nelze odvodit retezec terminalu !\n"},
      {"s => 'a' s #", "bad\nZ \"s\" nelze odvodit retezec terminalu !\n"},
      // The way out is found however late it comes in the rules.
      {"s => a # a => b # b => c # c => a | 'z' #", "ok\n"},
      // An undefined nonterminal is the other check's fault, not its users'.
      {"s => 'a' d #", "ok\n"},
  };
  for (const row& r : rows) EXPECT_EQ(produktivita(r.text), r.want) << r.text;
}

}  // namespace
