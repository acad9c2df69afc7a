#include <gtest/gtest.h>

#include "gramcheck/grammar.h"
#include "gramcheck/grammar_test_support.h"

using namespace grammar_test;

namespace {

/// The verdict and the fault lines that proveruj_syntaxi writes.
std::string verdict(const std::string& text) {
  read_snt(text);
  reports();
  bool ok = grammar::proveruj_syntaxi();
  return (ok ? "ok\n" : "bad\n") + reports();
}

TEST(ProverujSyntaxi, ReportsEveryFault) {
  struct row {
    const char* text;
    const char* want;
  };
  const row rows[] = {
      {"s => s #", "ok\n\n \n"},
      {"", "ok\n\n \n"},
      {"s => a b # a => b #", "bad\n      \"b\" nedefinovano !\n      \"b\" nedefinovano !\n\n \n"},
      {"s => a b #\nc => 'x' #\nb => 'y' | a #\na => 'z' #\n", "bad\n\n \nZ \"s\" nelze odvodit \"c\" !\n"},
      // A nonterminal used only by a dropped rule is underivable, not undefined.
      {"s => 'x' # c => d 'y' #", "bad\n\n \nZ \"s\" nelze odvodit \"c\" !\nZ \"s\" nelze odvodit \"d\" !\n"},
      {"s => [a] 'x' #", "ok\n\n \n"},
  };
  for (const row& r : rows) EXPECT_EQ(verdict(r.text), r.want) << r.text;
}

}  // namespace
