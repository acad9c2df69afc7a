/*
 * Checks the finished parse table on whole grammars: small ones written as rule text against
 * listings worked out by hand, then generated ones against a separate textbook construction. In
 * the listings an entry reads "net ter prav", with $ for the end of the input, and prav is the
 * number of the alternative, counted through the whole text from 1.
 */
#include "lltable/table.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <tuple>

#include "lltable/stores.h"
#include "lltable/test_support.h"
#include "lltable/textbook_support.h"

using namespace glob_var;
using namespace lltable;
using namespace lltable_test;
using namespace textbook;
using L = std::vector<std::string>;

namespace {

using Table = StoreTest;

TEST_F(Table, EveryRuleThatDerivesTheEmptyStringGetsTheFollowEntries) {
  nahraj("s => 'x' a # a => b | # b => 'y' | #");
  vytvor_tabulku();
  // Rules 2 (a => b) and 3 (a => empty) both derive the empty string, so each gets the $ that
  // follows a. The two entries clash, and the report line ends after the arrow because ter 0
  // prints as nothing.
  EXPECT_EQ(tabulka_text(), (L{"a $ 2", "a $ 3", "a 'y' 2", "b $ 5", "b 'y' 4", "s 'x' 1"}));
  testuj_tabulku();
  EXPECT_EQ(reports(), " Testuji tabulku \na -> \n");
}

TEST_F(Table, TheEndOfTheInputFollowsANullableStartSymbol) {
  nahraj("s => 'x' | #");
  vytvor_tabulku();
  EXPECT_EQ(tabulka_text(), (L{"s $ 2", "s 'x' 1"}));
  EXPECT_EQ(ne_text(), (L{"s"}));
  // Nothing follows s in the Follow store itself.
  EXPECT_EQ(long(FwDf_pocet), 0);
}

TEST_F(Table, AFollowTerminalThatBeginsAnotherRuleIsAConflict) {
  nahraj("s => a 'b' # a => 'b' 'c' | 'b' | #");
  vytvor_tabulku();
  EXPECT_EQ(tabulka_text(), (L{"a 'b' 2", "a 'b' 3", "a 'b' 4", "s 'b' 1"}));
  testuj_tabulku();
  // Rules 2 and 3 begin with 'b', and rule 4 gets it from Follow. Three equal pairs in a row make
  // two neighbouring conflicts, hence two lines.
  EXPECT_EQ(reports(), " Testuji tabulku \na -> 'b'\na -> 'b'\n");
}

TEST_F(Table, WithoutNullableNonterminalsTheTableHoldsFirstEntriesOnly) {
  nahraj("s => 'a' t | 'b' # t => 'c' #");
  obrazovka.gotoxy(1, 1);
  vytvor_tabulku();
  EXPECT_EQ(tabulka_text(), (L{"s 'a' 1", "s 'b' 2", "t 'c' 3"}));
  EXPECT_EQ(obrazovka.row(1).substr(0, 62),
            "Vytvarim rozkladovou tabulku : First :  100%    Follow :    0%");
  EXPECT_EQ(obrazovka.row(2).substr(49), "|Tab |=3");
  EXPECT_EQ(obrazovka.row(3).substr(49), "|FsDf|=3");
}

TEST_F(Table, TheTestOfAnEmptyOrOneEntryTableWritesItsHeadingOnly) {
  nahraj("");
  vytvor_tabulku();
  obrazovka.gotoxy(1, 10);
  testuj_tabulku();
  // With t_ = 0 the loop's upper bound is -1, so no step is taken and the percentage stays at its
  // start.
  EXPECT_EQ(obrazovka.row(10), "Test :    0%");
  nahraj("s => 'a' #");
  vytvor_tabulku();
  testuj_tabulku();
  EXPECT_EQ(reports(), " Testuji tabulku \n Testuji tabulku \n");
}

// ---------------------------------------------------------------------------
// The table against the textbook construction on generated grammars.

TEST_F(Table, IsTheTextbookLL1TableOnGeneratedGrammars) {
  std::mt19937 rng(20240601);
  long prijato = 0, s_cyklem = 0, s_prazdnymi = 0, nedokoncenych = 0;
  // The bound on pokus ends the loop even when too few grammars are accepted; the check of prijato
  // after it then fails.
  for (long pokus = 0; prijato < 400 && pokus < 100000; ++pokus) {
    vzor g = generuj(rng, pokus % 2 == 0);
    ucebnice u(g);
    if (!u.redukovana() || u.leva_rekurze()) continue;
    ++prijato;
    s_cyklem += u.follow_cyklus();

    priprav_sklady();
    do_skladu(g);
    vytvor_tabulku();

    std::vector<std::tuple<long, long, long>> tab;
    for (long i = 1; i <= t_; ++i)
      tab.push_back({(*tabulka)[i].net, (*tabulka)[i].ter, (*tabulka)[i].prav});
    ASSERT_EQ(tab, u.tabulka()) << "grammar " << pokus;

    std::vector<long> ne, ne_vzor;
    for (long i = 1; i <= n_; ++i) ne.push_back(NE[i]);
    // Nonterminals are numbered after the terminals and specials, so walking them upwards gives
    // the ascending order in which setrid_ne leaves NE.
    for (long a = g.T + g.S + 1; a <= g.T + g.S + g.N; ++a)
      if (u.nullable[a]) ne_vzor.push_back(a);
    ASSERT_EQ(ne, ne_vzor) << "grammar " << pokus;
    s_prazdnymi += n_ >= 2;

    // Every set stored as final is the textbook FOLLOW (the start symbol's
    // end of the input comes in through the table alone).
    for (long a = g.T + g.S + 1; a <= atoms; ++a) {
      long od = najdi_fwdf(a);
      if (od == 0) {
        nedokoncenych += u.nullable[a];
        continue;
      }
      std::set<long> fw;
      for (long i = od; i <= FwDf_pocet && (*FwDf)[i].net == a; ++i) fw.insert((*FwDf)[i].ter);
      std::set<long> want = u.follow[a];
      if (a == g.start) {
        fw.erase(0);
        want.erase(0);
      }
      ASSERT_EQ(fw, want) << "grammar " << pokus << " atom " << a;
    }
    // Each Follow call must have taken its group off the stack again by the time the table is
    // built.
    ASSERT_EQ(long(FwSt_pocet), 0);
    ASSERT_EQ(reports(), "") << "grammar " << pokus;
  }
  EXPECT_EQ(prijato, 400);
  // The generated shapes include Follow cycles and several nullable nonterminals.
  EXPECT_GT(s_cyklem, 80);
  // These lower limits keep the comparison from passing on grammars too simple to reach the harder
  // paths.
  EXPECT_GT(s_prazdnymi, 150);
  // Some nullable nonterminals end with no final set (empty, or left to the table phase).
  EXPECT_GT(nedokoncenych, 20);
}

}  // namespace
