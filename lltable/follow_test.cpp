#include "lltable/follow.h"

#include <gtest/gtest.h>

#include "lltable/first.h"
#include "lltable/stores.h"
#include "lltable/test_support.h"

using namespace glob_var;
using namespace lltable;
using namespace lltable_test;
using L = std::vector<std::string>;

namespace {

/// Follow computations on a grammar whose First entries are complete.
class Follow : public StoreTest {
 protected:
  void nahraj_a_first(const std::string& g) {
    nahraj(g);
    for (long N = long(terms) + long(specs) + 1; N <= atoms; ++N) urci_first(N);
  }
  /// A top-level call for `jmeno`: its Follow set as terminal names ($ the end).
  L follow(const std::string& jmeno) {
    navstiveno->clear();
    FwWk_pocet = 0;
    urci_follow(a(jmeno));
    EXPECT_EQ(long(FwSt_pocet), 0);
    L out;
    for (long i = 1; i <= FwWk_pocet; ++i) {
      const pek& p = (*FwWk)[i];
      EXPECT_EQ(slovo[p.net].view(), jmeno);
      out.push_back(p.ter == 0 ? "$" : slovo[p.ter].str());
    }
    return out;
  }
  /// The final set of `jmeno` in FwDf.
  L konecna(const std::string& jmeno) {
    L out;
    long od = najdi_fwdf(a(jmeno));
    for (long i = od; od > 0 && i <= FwDf_pocet && (*FwDf)[i].net == a(jmeno); ++i)
      out.push_back((*FwDf)[i].ter == 0 ? "$" : slovo[(*FwDf)[i].ter].str());
    return out;
  }
};

TEST_F(Follow, EndingARuleOfTheStartSymbolIsFollowedByTheEndOfTheInput) {
  nahraj_a_first("s => 'x' a # a => 'a' | #");
  EXPECT_EQ(follow("a"), (L{"$"}));
  EXPECT_EQ(konecna("a"), (L{"$"}));
}

TEST_F(Follow, EndingItsOwnRuleDoesNotLeaveASetUnfinished) {
  nahraj_a_first("n => 'a' b 'c' # b => 'b' b | #");
  EXPECT_EQ(follow("b"), (L{"'c'"}));
  EXPECT_EQ(konecna("b"), (L{"'c'"}));
}

TEST_F(Follow, AVanishingSymbolBehindAddsItsFirstAndWhatComesAfter) {
  nahraj_a_first("n => a [m] x 'c' # a => 'a' # x => 'x' | #");
  EXPECT_EQ(follow("a"), (L{"'c'", "'x'"}));
}

TEST_F(Follow, ACycleEndsFinalAtItsHeadAndTheOtherMemberTakesTheHeadsSet) {
  nahraj_a_first("s => 'x' a 'z' # a => 'a' b | # b => 'b' a | #");
  EXPECT_EQ(follow("a"), (L{"'z'"}));
  EXPECT_EQ(konecna("a"), (L{"'z'"}));
  EXPECT_EQ(konecna("b"), L{});  // b ended unfinished
  EXPECT_EQ(FwSt_max, 2);  // a's first entry, then b's; then b recorded in a's group
  EXPECT_EQ(follow("b"), (L{"'z'"}));
  EXPECT_EQ(konecna("b"), (L{"'z'"}));
}

TEST_F(Follow, AFinalSetReachedAgainIsTakenFromFwDf) {
  nahraj_a_first("s => 'x' a 'y' b 'z' # a => c # b => c # c => 'c' d # d => 'd' | #");
  EXPECT_EQ(follow("d"), (L{"'y'", "'z'"}));
  // c and a and b ended final on the way.
  EXPECT_EQ(konecna("c"), (L{"'y'", "'z'"}));
  EXPECT_EQ(konecna("a"), (L{"'y'"}));
  EXPECT_EQ(konecna("b"), (L{"'z'"}));
}

TEST_F(Follow, AnOpenCallWithoutAnEntryOnTheStackAddsNothing) {
  // s ends final with an empty set while a's call is open; a meets s again,
  // and a's own set still ends final.
  nahraj_a_first("s => a a # a => #");
  EXPECT_EQ(follow("a"), (L{"$"}));
  EXPECT_EQ(konecna("a"), (L{"$"}));
  EXPECT_EQ(konecna("s"), L{});
}

TEST_F(Follow, ALongCycleThroughSeveralRulesGivesEveryMemberTheUnion) {
  nahraj_a_first(
      "s => 'p' a 'q' | 'r' c 's' # a => 'a' b | # b => 'b' c | # c => 'c' a | 'd' b | #");
  L all = {"'q'", "'s'"};
  EXPECT_EQ(follow("a"), all);
  EXPECT_EQ(follow("b"), all);
  EXPECT_EQ(follow("c"), all);
}

}  // namespace
