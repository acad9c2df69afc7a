/*
 * Exercises the work stores through their insert, find, sort and stack calls and reads the results
 * back from the global arrays and counts. The stores are cleared before each test, so the first
 * entry lands at position 1 and expected row i is compared with position i + 1. Calls that must
 * stop the program run inside EXPECT_EXIT, in a child process, which leaves the parent's stores as
 * they were.
 */
#include "lltable/stores.h"

#include <gtest/gtest.h>

#include "lltable/test_support.h"

using namespace glob_var;
using namespace lltable;
using namespace lltable_test;

namespace {

using Stores = StoreTest;

TEST_F(Stores, TableIgnoresAnEntryAlreadyThereAndIsPutInOrder) {
  vloz_tab(pek{7, 2, 5});
  vloz_tab(pek{4, 9, 1});
  vloz_tab(pek{7, 2, 3});
  vloz_tab(pek{7, 0, 9});
  EXPECT_EQ(obrazovka.row(2), std::string(49, ' ') + "|Tab |=4");
  obrazovka.clear();
  vloz_tab(pek{7, 2, 5});
  EXPECT_EQ(long(t_), 4);
  EXPECT_EQ(obrazovka.row(2), "");  // nothing drawn
  setrid_tab();
  const tabulka_typ& tab = *tabulka;
  // Net decides first, so 4 leads; within net 7, ter 0 goes before 2; the two entries with (7, 2)
  // are told apart by prav, 3 before 5.
  long want[][3] = {{4, 9, 1}, {7, 0, 9}, {7, 2, 3}, {7, 2, 5}};
  for (long i = 0; i < 4; ++i) {
    EXPECT_EQ(long(tab[i + 1].net), want[i][0]);
    EXPECT_EQ(long(tab[i + 1].ter), want[i][1]);
    EXPECT_EQ(long(tab[i + 1].prav), want[i][2]);
  }
}

TEST_F(Stores, FirstEntriesOfOnePairStayInInsertionOrderAndAreKeptOnce) {
  vloz_fsdf(pek{5, 3, 8});
  vloz_fsdf(pek{5, 0, 4});
  vloz_fsdf(pek{5, 3, 2});
  vloz_fsdf(pek{5, 0, 3});
  vloz_fsdf(pek{5, 3, 8});  // equal in all three fields: ignored
  vloz_fsdf(pek{2, 1, 1});
  ASSERT_EQ(long(FsDf_pocet), 5);
  EXPECT_EQ(obrazovka.row(3), std::string(49, ' ') + "|FsDf|=5");
  // Looked up, 5's entries stand together by ter; then 2's, behind them.
  EXPECT_EQ(najdi_fsdf(5), 1);
  // Looking up 5 first placed its four entries at 1 to 4, so the group of 2 opens at 5; swapping
  // the two lookups would swap the groups.
  EXPECT_EQ(najdi_fsdf(2), 5);
  vloz_fsdf(pek{5, 1, 7});  // a later entry joins its group
  // This lookup places the new entry, and the whole group of 5 goes behind that of 2, so it now
  // starts at 2.
  EXPECT_EQ(najdi_fsdf(5), 2);
  // Entries of equal ter keep their insertion order whatever their prav: 4 before 3 under ter 0, 8
  // before 2 under ter 3.
  long want[][3] = {{2, 1, 1}, {5, 0, 4}, {5, 0, 3}, {5, 1, 7}, {5, 3, 8}, {5, 3, 2}};
  for (long i = 0; i < 6; ++i) {
    const pek& p = (*FsDf)[i + 1];
    EXPECT_EQ(long(p.net), want[i][0]);
    EXPECT_EQ(long(p.ter), want[i][1]);
    EXPECT_EQ(long(p.prav), want[i][2]);
  }
}

TEST_F(Stores, FollowPairsAreKeptOnceAndFoundByTheirFirstEntry) {
  EXPECT_EQ(najdi_fwdf(7), 0);
  vloz_fwdf(7, 9);
  vloz_fwdf(4, 0);
  vloz_fwdf(7, 2);
  vloz_fwdf(7, 9);
  EXPECT_EQ(long(FwDf_pocet), 3);
  // Each net's entries stand together, by ter, in the order the nets came.
  const fwdf_typ& df = *FwDf;
  long want[][2] = {{7, 2}, {7, 9}, {4, 0}};
  for (long i = 0; i < 3; ++i) {
    EXPECT_EQ(long(df[i + 1].net), want[i][0]);
    EXPECT_EQ(long(df[i + 1].ter), want[i][1]);
  }
  EXPECT_EQ(najdi_fwdf(7), 1);
  EXPECT_EQ(najdi_fwdf(4), 3);
  EXPECT_EQ(najdi_fwdf(5), 0);
  EXPECT_EQ(najdi_fwdf(8), 0);

  vloz_fwwk(5, 3);
  vloz_fwwk(5, 3);
  EXPECT_EQ(long(FwWk_pocet), 1);
  EXPECT_EQ(FwWk_max, 1);
  EXPECT_EQ(najdi_fwwk(5), 1);
}

TEST_F(Stores, SortingFwWkDropsRepeatedPairsAndKeepsTheMark) {
  fwwk_typ& wk = *FwWk;
  long in[][2] = {{5, 3}, {4, 7}, {5, 3}, {4, 1}};
  // Written straight into the array, since vloz_fwwk would ignore the second (5, 3); the count and
  // the mark then have to be set by hand.
  for (long i = 0; i < 4; ++i) wk[i + 1] = pek{in[i][0], in[i][1], 0};
  FwWk_pocet = 4;
  FwWk_max = 4;
  setrid_fwwk();
  ASSERT_EQ(long(FwWk_pocet), 3);
  EXPECT_EQ(FwWk_max, 4);
  long want[][2] = {{4, 1}, {4, 7}, {5, 3}};
  for (long i = 0; i < 3; ++i) {
    EXPECT_EQ(long(wk[i + 1].net), want[i][0]);
    EXPECT_EQ(long(wk[i + 1].ter), want[i][1]);
  }
}

TEST_F(Stores, NullableListKeepsEachOnceIsPutInOrderAndItsMarkRisesOnlyWithIt) {
  vloz_ne(9);
  vloz_ne(3);
  vloz_ne(9);
  EXPECT_EQ(long(n_), 2);
  EXPECT_EQ(Ne_max, 2);
  setrid_ne();
  EXPECT_EQ(long(NE[1]), 3);
  EXPECT_EQ(long(NE[2]), 9);
  EXPECT_EQ(obrazovka.row(5), std::string(49, ' ') + "|Ne  |=2");
}

TEST_F(Stores, IndicatorIsDrawnAtColumn50AndTheCursorStays) {
  obrazovka.gotoxy(12, 20);
  platform::scr_write("abc");
  ukaz_stav(8, "|FwSt|=", 123);
  EXPECT_EQ(obrazovka.wherex(), 15);
  EXPECT_EQ(obrazovka.wherey(), 20);
  EXPECT_EQ(obrazovka.row(8), std::string(49, ' ') + "|FwSt|=123");
  pridej_buff(pek{1, 1, 1});
  pridej_buff(pek{1, 2, 1});
  odeber_buff();
  pridej_buff(pek{1, 3, 1});
  // The count went 1, 2, 1, 2, so the mark stays at 2 although three entries were pushed.
  EXPECT_EQ(Buff_max, 2);
  EXPECT_EQ(obrazovka.row(4), std::string(49, ' ') + "|Buff|=2");
}

TEST_F(Stores, FwStCopiesAnEntryAboveAnother) {
  pridej_fwst(fwst_polozka{4, 4, true});
  pridej_fwst(fwst_polozka{6, 6, true});
  // The copy of the entry at 1 goes to position 2 with clen 9, and the entry of 6 moves from 2 to
  // 3.
  vloz_fwst_za(1, 9);
  ASSERT_EQ(long(FwSt_pocet), 3);
  const fwst_typ& st = *FwSt;
  EXPECT_EQ(long(st[2].skupina), 4);
  EXPECT_EQ(long(st[2].clen), 9);
  EXPECT_TRUE(st[2].uplny);
  EXPECT_EQ(long(st[3].skupina), 6);
  EXPECT_EQ(FwSt_max, 3);
}

TEST_F(Stores, TheLastTableEntryFitsWhereverItSortsAndOneMoreStops) {
  // maxtab distinct entries, the last one sorting first.
  for (long i = 2; i <= maxtab; ++i) vloz_tab(pek{1 + i / 100, i % 100, 1});
  // The loop began at i = 2, which leaves one place free, and its smallest entry was (1, 2, 1), so
  // this one is new.
  vloz_tab(pek{1, 0, 0});
  EXPECT_EQ(long(t_), maxtab);
  // The loop made this entry at i = 405: 1 + 405 / 100 = 5 and 405 % 100 = 5.
  vloz_tab(pek{5, 5, 1});  // present already: nothing changes, even when full
  EXPECT_EQ(long(t_), maxtab);
  setrid_tab();
  EXPECT_EQ(long((*tabulka)[1].ter), 0);
  EXPECT_EXIT(vloz_tab(pek{700, 700, 1}), testing::ExitedWithCode(201),
              "Runtime error 201 at vloz_tab\\.");
}

TEST_F(Stores, TheLastNullableNonterminalFitsAndOneMoreStops) {
  for (long i = maxne; i >= 1; --i) vloz_ne(i);
  EXPECT_EQ(long(n_), maxne);
  EXPECT_EQ(Ne_max, maxne);
  vloz_ne(17);
  EXPECT_EQ(long(n_), maxne);
  // In the large store NE holds every atom, so it cannot run full.
  if (maxne < max_atom) {
    EXPECT_EXIT(vloz_ne(maxne + 1), testing::ExitedWithCode(201), "Runtime error 201 at vloz_ne\\.");
  }
}

TEST_F(Stores, FullStoresAndStacksStopWithTheRangeError) {
  for (long i = 1; i <= max_buff; ++i) pridej_buff(pek{1, 1, 1});
  EXPECT_EXIT(pridej_buff(pek{1, 1, 1}), testing::ExitedWithCode(201), "Runtime error 201");
  // The pairs must differ, because a repeated one takes no place: i = 699 gives (1, 699) and i =
  // 700 gives (2, 0).
  for (long i = 1; i <= max_fwwk; ++i) vloz_fwwk(1 + i / 700, i % 700);
  EXPECT_EXIT(vloz_fwwk(max_atom, 1), testing::ExitedWithCode(201), "Runtime error 201 at vloz_fwwk\\.");
  for (long i = 1; i <= max_fwst; ++i) pridej_fwst(fwst_polozka{1, 1, true});
  EXPECT_EXIT(vloz_fwst_za(1, 2), testing::ExitedWithCode(201), "Runtime error 201");
}

}  // namespace
