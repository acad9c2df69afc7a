/*
 * Checks over_aktualnost against real files whose modification times are set by hand, so results
 * do not depend on when the tests run. One test compares the captured report over a table of times
 * and extensions; the other takes the strict path, which ends the process.
 */
#include "lltable/stale.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/test_reports.h"
#include "platform/test_files.h"

using namespace lltable;

namespace {

/// Makes a file last changed at `sekund` seconds after the epoch.
void datovany(const std::string& jmeno, long sekund) {
  test_files::put_file(jmeno, "x");
  // The access time stays as it is; zero nanoseconds make equal seconds an exact tie.
  timespec cas[2] = {{0, UTIME_OMIT}, {sekund, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, jmeno.c_str(), cas, 0), 0);
}

TEST(OverAktualnost, WarnsWhenTheFaultyTableIsNotOlder) {
  test_files::caught_reports caught;
  std::string jmeno = test_files::temp_name("gram");
  struct row {
    long sym, chybna;  // 0: no such file
    const char* pripona;
    bool varuje;
  };
  // The 100, 100 row warns because only a strictly older .$$$ passes.
  const row rows[] = {
      {100, 200, ".SYM", true}, {100, 200, ".sym", true}, {100, 100, ".SYM", true},
      {200, 100, ".SYM", false}, {100, 0, ".SYM", false}, {0, 100, ".SYM", false},
      {100, 200, ".XYZ", false}, {100, 200, ".LL1", false},
  };
  for (const row& r : rows) {
    ::unlink((jmeno + r.pripona).c_str());
    ::unlink((jmeno + ".$$$").c_str());
    if (r.sym) datovany(jmeno + r.pripona, r.sym);
    if (r.chybna) datovany(jmeno + ".$$$", r.chybna);
    over_aktualnost(jmeno, r.pripona, false);
    std::string want = r.varuje ? " ! Soubor " + jmeno +
                                      ".$$$ je novejsi : tabulka je z posledni spravne verze gramatiky\n"
                                : "";
    EXPECT_EQ(caught.take(), want) << r.sym << " " << r.chybna << " " << r.pripona;
    ::unlink((jmeno + r.pripona).c_str());
  }
  ::unlink((jmeno + ".$$$").c_str());
}

TEST(OverAktualnost, RefusesWithExitCodeOneWhenStrict) {
  std::string jmeno = test_files::temp_name("strict");
  datovany(jmeno + ".SYM", 100);
  datovany(jmeno + ".$$$", 200);
  // The call runs in a child process, so its halt leaves this test running.
  EXPECT_EXIT(over_aktualnost(jmeno, ".SYM", true), testing::ExitedWithCode(1), "");
  // 50 is below 100, so the strict call returns before it looks at prisne.
  datovany(jmeno + ".$$$", 50);
  test_files::caught_reports caught;
  over_aktualnost(jmeno, ".SYM", true);
  EXPECT_EQ(caught.take(), "");
  ::unlink((jmeno + ".SYM").c_str());
  ::unlink((jmeno + ".$$$").c_str());
}

}  // namespace
