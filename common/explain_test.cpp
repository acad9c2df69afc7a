/*
 * Runs small grammars through the conflict explanations and compares the whole printed report with
 * an expected text. The fixture loads a grammar, builds its table, prepares the sets and indexes,
 * and explains each reported conflict through a callback; the collected output comes back as one
 * string. Rules count from 1 in the order of the grammar text, each alternative on its own, and
 * the witness chains quote these numbers. The last test edits the table by hand instead.
 */
#include "common/explain.h"

#include <gtest/gtest.h>

#include "lltable/table.h"
#include "lltable/test_support.h"

using namespace glob_var;
using namespace lltable;
using namespace explain;
using namespace lltable_test;

namespace {

class Explain : public StoreTest {
 protected:
  /// The conflict report of a grammar, each conflict explained.
  std::string vysvetlene(const std::string& gramatika) {
    // The grammar must be in the store before priprav_vysvetleni, which computes its sets and
    // indexes from the rules it finds there.
    nahraj(gramatika);
    vytvor_tabulku();
    vysvetleni v = priprav_vysvetleni();
    testuj_tabulku([&](const pek& a, const pek& b) { vysvetli_konflikt(v, a, b); });
    return reports();
  }
};

// Rule 1 reaches 'q' through a (rule 3) and c (rule 6). Rule 2 goes through b, d and e, where
// rules 8 and 9 both begin with 'q'; rule 8 is tried first, so it closes the chain. The special
// symbol [k] is passed over when a rule's front is searched.
TEST_F(Explain, FirstFirstShowsTheChainByWhichEachRuleBeginsWithTheTerminal) {
  EXPECT_EQ(vysvetlene("s => a | b # a => c 'x' # b => 'y' | d # c => 'q' # d => e # "
                       "e => [k] 'q' 'z' | 'q' #"),
            " Testuji tabulku \n"
            "e -> 'q'\n"
            "   'q'->8 ([k] 'q' 'z' )\n"
            "   'q'->9 ('q' )\n"
            "   First/First : obe pravidla mohou zacinat 'q'\n"
            "   8: e => [k] 'q' 'z'\n"
            "   9: e => 'q'\n"
            "   Dopredu : pravidla 8 a 9 rozlisi 2 symboly\n"
            "s -> 'q'\n"
            "   'q'->1 (a )\n"
            "   'q'->2 (b )\n"
            "   First/First : obe pravidla mohou zacinat 'q'\n"
            "   1: s => a ; 3: a => c 'x' ; 6: c => 'q'\n"
            "   2: s => b ; 5: b => d ; 7: d => e ; 8: e => [k] 'q' 'z'\n"
            "   Dopredu : pravidla 1 a 2 rozlisi 2 symboly\n");
}

// One token cannot decide: with p empty, rule 3 gives 'b' and the 'b' of rule 1 follows, while
// rule 4 leaves a single 'b' and the end of the input.
TEST_F(Explain, FirstFollowShowsWhereTheTerminalFollowsTheNonterminal) {
  // n ends the rule of m, which 'b' follows in the rule of s; the rule that
  // begins with 'b' does so behind a nonterminal that can vanish.
  EXPECT_EQ(vysvetlene("s => m 'b' # m => 'a' n # n => p 'b' | # p => 'c' | #"),
            " Testuji tabulku \n"
            "n -> 'b'\n"
            "   'b'->3 (p 'b' )\n"
            "   'b'->4 ()\n"
            "   First/Follow : pravidlo 4 odvodi prazdny retezec a 'b' muze nasledovat za n\n"
            "   3: n => p 'b'\n"
            "   za n : 2: m => 'a' n ; 1: s => m 'b'\n"
            "   Dopredu : pravidla 3 a 4 rozlisi 2 symboly\n");
}

TEST_F(Explain, TheFollowWitnessPassesOverALeftSideTheTerminalCannotFollow) {
  // n ends the rules of p and q; 'b' can follow q only, so the witness goes
  // through q's rule though p's comes first.
  EXPECT_EQ(vysvetlene("s => 'x' p 'a' | 'y' q 'b' # p => n # q => n # n => 'b' | #"),
            " Testuji tabulku \n"
            "n -> 'b'\n"
            "   'b'->5 ('b' )\n"
            "   'b'->6 ()\n"
            "   First/Follow : pravidlo 6 odvodi prazdny retezec a 'b' muze nasledovat za n\n"
            "   5: n => 'b'\n"
            "   za n : 4: q => n ; 2: s => 'y' q 'b'\n"
            "   Dopredu : pravidla 5 a 6 rozlisi 2 symboly\n");
}

TEST_F(Explain, FollowFollowAtTheEndOfTheInputEndsWithTheStartSymbol) {
  // The end of the input is terminal 0 with an empty name, so nothing stands after "a -> " or
  // before "->2".
  EXPECT_EQ(vysvetlene("s => 'x' a # a => b | # b => 'y' | #"),
            " Testuji tabulku \n"
            "a -> \n"
            "   ->2 (b )\n"
            "   ->3 ()\n"
            "   Follow/Follow : obe pravidla odvodi prazdny retezec a konec vstupu muze nasledovat za a\n"
            "   za a : 1: s => 'x' a ; konec vstupu za s\n"
            "   Dopredu : pravidla 2 a 3 nerozlisi zadny pocet symbolu, gramatika je nejednoznacna\n");
  // The conflict is in the start symbol itself, so the chain of rules is empty and the witness
  // line holds only the end of the input, with no " ; " before it.
  EXPECT_EQ(vysvetlene("s => a | # a => #"),
            " Testuji tabulku \n"
            "s -> \n"
            "   ->1 (a )\n"
            "   ->2 ()\n"
            "   Follow/Follow : obe pravidla odvodi prazdny retezec a konec vstupu muze nasledovat za s\n"
            "   za s : konec vstupu za s\n"
            "   Dopredu : pravidla 1 a 2 nerozlisi zadny pocet symbolu, gramatika je nejednoznacna\n");
}

// The walk outwards from _h1 takes rules 4, 3 and 1 and stops at s, whose name is not a generated
// one. For _s1, rule 3 is skipped because its left side is _s1 itself, which leaves rule 1.
TEST_F(Explain, AGeneratedNonterminalShowsTheRulesItStandsIn) {
  // The option _h1 inside a group _k1 inside a repetition _s1.
  EXPECT_EQ(vysvetlene("s => _s1 'x' # _s1 => | _k1 _s1 # _k1 => _h1 'x' # _h1 => | 'x' #"),
            " Testuji tabulku \n"
            "_h1 -> 'x'\n"
            "   'x'->5 ()\n"
            "   'x'->6 ('x' )\n"
            "   First/Follow : pravidlo 5 odvodi prazdny retezec a 'x' muze nasledovat za _h1\n"
            "   6: _h1 => 'x'\n"
            "   za _h1 : 4: _k1 => _h1 'x'\n"
            "   _h1 stoji v : 4: _k1 => _h1 'x' ; 3: _s1 => _k1 _s1 ; 1: s => _s1 'x'\n"
            "   Dopredu : pravidla 5 a 6 nerozlisi zadny pocet symbolu, gramatika je nejednoznacna\n"
            "_s1 -> 'x'\n"
            "   'x'->2 ()\n"
            "   'x'->3 (_k1 _s1 )\n"
            "   First/Follow : pravidlo 2 odvodi prazdny retezec a 'x' muze nasledovat za _s1\n"
            "   3: _s1 => _k1 _s1 ; 4: _k1 => _h1 'x'\n"
            "   za _s1 : 1: s => _s1 'x'\n"
            "   _s1 stoji v : 1: s => _s1 'x'\n"
            "   Dopredu : pravidla 2 a 3 rozlisi 2 symboly\n");
}

TEST_F(Explain, ATableTheGrammarDoesNotGiveGetsItsRulesOnly) {
  // As from an LL1 file: an entry that no set of the grammar accounts for.
  nahraj("s => 'a' | 'b' #");
  vytvor_tabulku();
  (*tabulka)[3] = pek{(*tabulka)[2].net, (*tabulka)[2].ter, 1};
  // The swap puts the added entry ahead of the one for rule 2, so the cell of 'b' holds rules 1
  // and 2 in that order.
  std::swap((*tabulka)[2], (*tabulka)[3]);
  // The count must take in the third entry, since pravidla_bunky_do reads a cell from the table
  // only for entries at 1 to t_.
  t_ = 3;
  vysvetleni v = priprav_vysvetleni();
  EXPECT_EQ(testuj_tabulku([&](const pek& a, const pek& b) { vysvetli_konflikt(v, a, b); }), 1);
  EXPECT_EQ(reports(), " Testuji tabulku \ns -> 'b'\n   'b'->1 ('a' )\n   'b'->2 ('b' )\n"
                       "   Dopredu : pravidla 1 a 2 rozlisi 1 symbol\n");
}

}  // namespace
