#include "lltable/first.h"

#include <gtest/gtest.h>

#include "lltable/stores.h"
#include "lltable/table.h"
#include "lltable/test_support.h"

using namespace glob_var;
using namespace lltable;
using namespace lltable_test;
using L = std::vector<std::string>;

namespace {

using First = StoreTest;

/// First entries of every nonterminal, in the order of the First phase,
/// and the table and NE put in order as the build does.
void vsechny_first() {
  for (long N = long(terms) + long(specs) + 1; N <= atoms; ++N) urci_first(N);
  setrid_tab();
  setrid_ne();
}

TEST_F(First, EmptyOrSpecialOnlyRightSidesDeriveTheEmptyString) {
  nahraj("s => 'x' n m # n => # m => [a] [b] #");
  vsechny_first();
  EXPECT_EQ(fsdf_text(), (L{"m $ 3", "n $ 2", "s 'x' 1"}));
  EXPECT_EQ(ne_text(), (L{"m", "n"}));
  EXPECT_EQ(tabulka_text(), (L{"s 'x' 1"}));
}

// u has no rules, so nothing records an entry for it or for what leads to
// it; each nonterminal is still walked once (a walk per use would take 2^30
// steps here).
TEST_F(First, ANonterminalWithoutRulesIsWalkedOnce) {
  std::string text = "s => a0 'x' #";
  for (int i = 0; i < 30; ++i)
    text += " a" + std::to_string(i) + " => a" + std::to_string(i + 1) + " | a" + std::to_string(i + 1) + " #";
  nahraj(text + " a30 => u # t => 'y' #");
  vsechny_first();
  EXPECT_EQ(tabulka_text(), (L{"t 'y' 63"}));
  EXPECT_EQ(ne_text(), L{});
}

TEST_F(First, SpecialsAreSteppedOver) {
  nahraj("n => [x] 'a' b # b => 'b' #");
  vsechny_first();
  EXPECT_EQ(tabulka_text(), (L{"b 'b' 2", "n 'a' 1"}));
}

TEST_F(First, AVanishingNonterminalLetsTheWalkGoOn) {
  nahraj("n => a 'b' # a => 'a' | #");
  vsechny_first();
  EXPECT_EQ(tabulka_text(), (L{"a 'a' 2", "n 'a' 1", "n 'b' 1"}));
  EXPECT_EQ(ne_text(), (L{"a"}));
}

TEST_F(First, TheWalkGoesOnOnceAndStopsAtANonVanishingSymbol) {
  // a has two empty-string entries; n gets 'b' only.
  nahraj("n => a b 'c' # a => # | c # c => # b => 'b' #");
  vsechny_first();
  EXPECT_EQ(fsdf_text(), (L{"a $ 3", "a $ 2", "b 'b' 5", "c $ 4", "n 'b' 1"}));
  EXPECT_EQ(ne_text(), (L{"a", "c"}));
}

TEST_F(First, TheHighestRuleThatVanishesComesFirst) {
  nahraj("s => 'q' n # a => # n => a | # ");
  vsechny_first();
  long od = najdi_fsdf(a("n"));
  ASSERT_GT(od, 0);
  EXPECT_EQ(text((*FsDf)[od]), "n $ 4");
  EXPECT_EQ(text((*FsDf)[od + 1]), "n $ 3");
}

TEST_F(First, ANonterminalIsComputedOnce) {
  nahraj("s => a b # a => 'a' # b => a #");
  vsechny_first();
  long fs = FsDf_pocet, t = t_;
  urci_first(a("a"));
  urci_first(a("s"));
  EXPECT_EQ(long(FsDf_pocet), fs);
  EXPECT_EQ(long(t_), t);
  setrid_tab();
  EXPECT_EQ(tabulka_text(), (L{"a 'a' 2", "b 'a' 3", "s 'a' 1"}));
}

TEST_F(First, RepeatedEntriesAlongNullableChainsAreKeptOnce) {
  nahraj(
      "s => a # a => b b b b # b => c c c # c => d d d # d => e e e # e => f f f #"
      " f => 'x' | #");
  vsechny_first();
  // One 'x' entry and one empty-string entry per rule; Buff never holds more than one.
  EXPECT_EQ(long(FsDf_pocet), 14);
  EXPECT_EQ(long(t_), 7);
  EXPECT_EQ(Buff_max, 1);
  EXPECT_EQ(long(n_), 7);
}

TEST_F(First, ANonterminalWithoutRulesGetsNoEntries) {
  nahraj("s => 'a' u | u 'b' | v # v => u #");
  vsechny_first();
  EXPECT_EQ(tabulka_text(), (L{"s 'a' 1"}));
  EXPECT_EQ(najdi_fsdf(a("u")), 0);
  EXPECT_EQ(najdi_fsdf(a("v")), 0);
  EXPECT_EQ(ne_text(), L{});
}

TEST_F(First, ChainsAsDeepAsTheStoreAllowsNestBothComputations) {
  // n0 => n1, ..., n(k-1) => nk, nk => 'x' m, m => # with k + 3 atoms in
  // all: the First calls nest k + 1 deep, and so do the Follow calls for m.
  const int k = max_atom - 3;
  auto n = [](int i) {
    char r[16];
    std::snprintf(r, sizeof r, "n%05d", i);
    return std::string(r);
  };
  std::string g;
  for (int i = 0; i < k; ++i) g += n(i) + " => " + n(i + 1) + " # ";
  g += n(k) + " => 'x' m # m => #";
  nahraj(g);
  ASSERT_EQ(long(atoms), max_atom);
  vytvor_tabulku();
  EXPECT_EQ(long(t_), k + 2);
  EXPECT_EQ(ne_text(), (L{"m"}));
  EXPECT_EQ(text((*tabulka)[1]), "m $ " + std::to_string(k + 2));
  EXPECT_EQ(FwSt_max, k + 2);
}

TEST_F(First, LeftRecursionIsRefusedWithItsChain) {
  struct pripad {
    const char* gramatika;
    const char* hlaseni;
  } pripady[] = {
      {"e => t # t => e 'x' | 'y' #", " ! Leva rekurze : e -> t -> e\n"},
      {"n => 'a' | n 'b' #", " ! Leva rekurze : n -> n\n"},
      {"a => b 'q' # b => c # c => d # d => b 'x' | 'z' #", " ! Leva rekurze : b -> c -> d -> b\n"},
      {"s => 'x' | s | #", " ! Leva rekurze : s -> s\n"},
      {"s => [m] a # a => n [k] s 'x' # n => #", " ! Leva rekurze : a -> s -> a\n"},
  };
  for (const pripad& p : pripady) {
    nahraj(p.gramatika);
    platform::exit_proc = [] { stdout_.close(); };
    EXPECT_EXIT(
        {
          vsechny_first();
          std::exit(0);
        },
        testing::ExitedWithCode(1), "")
        << p.gramatika;
    platform::exit_proc = nullptr;
    // The child wrote its report into the same file.
    EXPECT_EQ(reports(), p.hlaseni) << p.gramatika;
    first_start();
  }
}

}  // namespace
