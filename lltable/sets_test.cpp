/*
 * Checks the nullable, First and Follow sets that spocitej_mnoziny computes from the global
 * grammar store, so each test fills the store first. Two tests compare the whole printed report
 * for a grammar given as text; the third compares the sets themselves with those of
 * textbook::ucebnice on 600 generated grammars.
 */
#include "lltable/sets.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "lltable/test_support.h"
#include "lltable/textbook_support.h"

using namespace glob_var;
using namespace lltable;
using namespace lltable_test;

namespace {

using Sets = StoreTest;

TEST_F(Sets, ListsTheHandComputedSetsOfTheExpressionGrammar) {
  // Rules 1 .. 8 as written; [a] and [b] are specials, stepped over.
  nahraj(
      "e => t e1 # e1 => '+' t [a] e1 | # t => f t1 # t1 => '*' f t1 | # "
      "f => '(' e ')' | [b] 'id' #");
  pis_mnoziny(spocitej_mnoziny());
  // Follow of f gets '*' from First of t1 behind it and, as t1 can vanish, also (konec) ')' '+'
  // from Follow of t.
  EXPECT_EQ(reports(),
            "Prazdny retezec lze odvodit z :\n"
            "e1\n"
            "t1\n"
            "\n"
            "First :\n"
            "e  : '(' 'id'\n"
            "e1 : '+'\n"
            "f  : '(' 'id'\n"
            "t  : '(' 'id'\n"
            "t1 : '*'\n"
            "\n"
            "Follow :\n"
            "e  : (konec) ')'\n"
            "e1 : (konec) ')'\n"
            "f  : (konec) ')' '*' '+'\n"
            "t  : (konec) ')' '+'\n"
            "t1 : (konec) ')' '+'\n");
}

TEST_F(Sets, AnEmptyGrammarHasEmptyBlocks) {
  nahraj("");
  pis_mnoziny(spocitej_mnoziny());
  EXPECT_EQ(reports(), "Prazdny retezec lze odvodit z :\n\nFirst :\n\nFollow :\n");
}

TEST_F(Sets, AreTheTextbookSetsOnGeneratedGrammars) {
  std::mt19937 rng(777);
  long neprazdnych = 0;
  for (long pokus = 0; pokus < 600; ++pokus) {
    // Any grammar: left recursion and unproductive rules do not matter here.
    textbook::vzor g = textbook::generuj(rng, pokus % 2 == 0);
    textbook::ucebnice u(g);
    textbook::do_skladu(g);
    mnoziny m = spocitej_mnoziny();
    // Nonterminals are numbered after terminals and specials: with T = 3, S = 2, N = 4 they are
    // atoms 6 .. 9.
    for (long a = g.T + g.S + 1; a <= g.T + g.S + g.N; ++a) {
      std::set<long> first, follow;
      // Starts at 0 because bit 0 stands for the end of the input.
      for (long t = 0; t <= g.T; ++t) {
        if (m.first[std::size_t(a)].test(std::size_t(t))) first.insert(t);
        if (m.follow[std::size_t(a)].test(std::size_t(t))) follow.insert(t);
      }
      ASSERT_EQ(bool(m.prazdny[std::size_t(a)]), bool(u.nullable[std::size_t(a)])) << pokus << " " << a;
      ASSERT_EQ(first, u.first[std::size_t(a)]) << pokus << " " << a;
      ASSERT_EQ(follow, u.follow[std::size_t(a)]) << pokus << " " << a;
      neprazdnych += follow.size() > 1;
    }
  }
  // Keeps the comparison from passing on nearly empty Follow sets: over 1000 must hold at least
  // two members.
  EXPECT_GT(neprazdnych, 1000);
}

}  // namespace
