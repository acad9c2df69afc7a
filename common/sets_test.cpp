#include "common/sets.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "lltable/test_support.h"
#include "lltable/textbook_support.h"

using namespace glob_var;
using namespace lltable;
using namespace sets;
using namespace lltable_test;

namespace {

using Sets = StoreTest;

/// A set of the textbook as the sets keep theirs.
terminaly serazene(const std::set<long>& s) { return terminaly(s.begin(), s.end()); }

/// A grammar of 600 nonterminals in one line of rules n0 => n1 't0',
/// n1 => n2 't1', ..., n599 => 't39' or, with `kruh`, => n0 't39'; every
/// third of them also vanishes, every fifth also ends a rule of one far from
/// it. First walks the line 600 deep (around it, with `kruh`) and Follow has
/// cycles through the far rules. The rules after the start's stand from the
/// deepest up, so that the textbook's passes see a set grow along the line
/// in one pass.
textbook::vzor rada(bool kruh) {
  textbook::vzor g;
  g.T = 40;
  g.N = 600;
  auto n = [&](long i) { return g.T + 1 + i % g.N; };
  auto t = [&](long i) { return 1 + i % g.T; };
  g.start = n(0);
  std::vector<std::pair<long, std::vector<long>>> dalsi;
  for (long i = 0; i < g.N; ++i) {
    std::vector<std::pair<long, std::vector<long>>>& kam = i == 0 ? g.rules : dalsi;
    if (i + 1 < g.N || kruh)
      kam.push_back({n(i), {n(i + 1), t(i)}});
    else
      kam.push_back({n(i), {t(i)}});
    if (i % 3 == 0) kam.push_back({n(i), {}});
    if (i % 5 == 0) kam.push_back({n(i), {t(i + 1), n(i * 7 + 3)}});
  }
  g.rules.insert(g.rules.end(), dalsi.rbegin(), dalsi.rend());
  return g;
}

TEST_F(Sets, ListsTheHandComputedSetsOfTheExpressionGrammar) {
  // Rules 1 .. 8 as written; [a] and [b] are specials, stepped over.
  nahraj(
      "e => t e1 # e1 => '+' t [a] e1 | # t => f t1 # t1 => '*' f t1 | # "
      "f => '(' e ')' | [b] 'id' #");
  pis_mnoziny(spocitej_mnoziny());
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
    for (long a = g.T + g.S + 1; a <= g.T + g.S + g.N; ++a) {
      ASSERT_EQ(bool(m.prazdny[std::size_t(a)]), bool(u.nullable[std::size_t(a)])) << pokus << " " << a;
      ASSERT_EQ(m.first[std::size_t(a)], serazene(u.first[std::size_t(a)])) << pokus << " " << a;
      ASSERT_EQ(m.follow[std::size_t(a)], serazene(u.follow[std::size_t(a)])) << pokus << " " << a;
      neprazdnych += m.follow[std::size_t(a)].size() > 1;
    }
  }
  EXPECT_GT(neprazdnych, 1000);
}

TEST_F(Sets, AreTheTextbookSetsAlongALongLineOfRulesAndAroundIt) {
  for (bool kruh : {false, true}) {
    textbook::vzor g = rada(kruh);
    textbook::ucebnice u(g);
    textbook::do_skladu(g);
    mnoziny m = spocitej_mnoziny();
    long velikost = 0;
    for (long a = g.T + 1; a <= g.T + g.N; ++a) {
      ASSERT_EQ(bool(m.prazdny[std::size_t(a)]), bool(u.nullable[std::size_t(a)])) << kruh << " " << a;
      ASSERT_EQ(m.first[std::size_t(a)], serazene(u.first[std::size_t(a)])) << kruh << " " << a;
      ASSERT_EQ(m.follow[std::size_t(a)], serazene(u.follow[std::size_t(a)])) << kruh << " " << a;
      velikost += long(m.first[std::size_t(a)].size());
    }
    // Around the line every nonterminal begins with every terminal; along
    // it the deepest begins with its own terminal only.
    if (kruh) {
      EXPECT_EQ(velikost, 600 * 40);
    } else {
      EXPECT_EQ(m.first[std::size_t(g.T + g.N)], terminaly{40});
    }
  }
}

TEST_F(Sets, HoldEachSetInTheSpaceOfItsTerminals) {
  // The sets of every atom and no more, each in the space its terminals take.
  textbook::vzor g = rada(true);
  textbook::do_skladu(g);
  mnoziny m = spocitej_mnoziny();
  ASSERT_EQ(m.first.size(), std::size_t(atoms) + 1);
  ASSERT_EQ(m.follow.size(), std::size_t(atoms) + 1);
  for (std::size_t a = 0; a <= std::size_t(atoms); ++a) {
    EXPECT_EQ(m.first[a].capacity(), m.first[a].size()) << a;
    EXPECT_EQ(m.follow[a].capacity(), m.follow[a].size()) << a;
  }
}

}  // namespace
