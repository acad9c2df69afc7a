/*
 * Loads small SNT texts into the global store, runs rad_atomy and compares the words, rules and
 * raw indexes left behind. The cases share that store, so each starts with read_snt.
 */
#include <gtest/gtest.h>

#include "gramcheck/grammar.h"
#include "gramcheck/grammar_test_support.h"

using namespace glob_var;
using namespace grammar_test;

namespace {

TEST(RadAtomy, SortsWordsByClassAndReordersRulesBreadthFirst) {
  read_snt("s => a b #\nc => 'x' #\nb => 'y' | a #\na => 'z' #\n");
  EXPECT_EQ(words(), "s a b c 'x' 'y' 'z'");
  grammar::rad_atomy();
  EXPECT_EQ(words(), "'x' 'y' 'z' a b c s");
  EXPECT_EQ(rules(), "s:a b;a:'z';b:'y';b:a;");
  EXPECT_EQ(long(pravidel), 4);
  EXPECT_EQ(long(prave[5]), 6);  // five right-side words are left
  EXPECT_EQ(long(leve[0]) + long(prave[0]) + long(vektor[0]), 0);
  EXPECT_EQ(long(vektor[6]), 0);
  // Only the rule of c is dropped; the words c and 'x' stay in the table and still count.
  EXPECT_EQ(long(atoms), 7);
}

TEST(RadAtomy, GathersRuleGroupsAndKeepsTheirTextualOrder) {
  read_snt("s => b a # a => 'q' # b => 'p' # a => 'r' | # b => a #");
  grammar::rad_atomy();
  // b precedes a because the right side of s queues it first; the empty alternative shows as
  // "a:;".
  EXPECT_EQ(rules(), "s:b a;b:'p';b:a;a:'q';a:'r';a:;");
}

TEST(RadAtomy, PutsTheClassBeforeTheBytes) {
  // "-" and "12" are nonterminals whose first byte sorts before "'".
  read_snt("s => - 12 [m] 'a' # - => 'b' #");
  grammar::rad_atomy();
  EXPECT_EQ(words(), "'a' 'b' [m] - 12 s");
  EXPECT_EQ(long(terms), 2);
  EXPECT_EQ(long(specs), 1);
}

TEST(RadAtomy, LeavesAnOrderedGrammarAsItIs) {
  read_snt("e => t e1 # e1 => '+' t e1 | # t => 'id' #");
  grammar::rad_atomy();
  std::string once = words() + "/" + rules();
  grammar::rad_atomy();
  EXPECT_EQ(words() + "/" + rules(), once);
}

TEST(RadAtomy, AStartSymbolThatIsATerminalPlacesNoRule) {
  read_snt("'q' => a # a => 'b' #");
  grammar::rad_atomy();
  EXPECT_EQ(long(pravidel), 0);
  // Nothing is queued after the start symbol, so the end mark prave[n + 1] stays 1 with n = 0.
  EXPECT_EQ(long(prave[1]), 1);
}

}  // namespace
