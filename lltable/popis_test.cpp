/*
 * Compares whole description files with the expected text, line ends included, and checks the
 * progress shown on the screen. Further tests cover an empty table and files that cannot be
 * written, where the exit code and the files left behind count.
 */
#include "lltable/popis.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "lltable/table.h"
#include "lltable/test_support.h"

using namespace glob_var;
using namespace lltable;
using namespace lltable_test;

namespace {

using Popis = StoreTest;

TEST_F(Popis, ListsTheNullableNonterminalsAndEveryEntryWithItsRule) {
  // The rules are numbered in order from 1 to 5. Rules 4 and 5 are empty, so a and b are nullable,
  // and s is so through rule 2.
  nahraj("s => 'x' a [k] | b # a => 'y' [m] | # b => #");
  vytvor_tabulku();
  std::string soubor = temp_name("gram.txt");
  // Puts the label where the driver would have written it, since pis_popis adds only the
  // percentage behind it.
  obrazovka.gotoxy(1, 12);
  platform::scr_write("Popis : ");
  pis_popis(soubor);
  EXPECT_EQ(contents(soubor),
            "Prazdny retezec lze odvodit z :\r\n"
            "a\r\n"
            "b\r\n"
            "s\r\n"
            "-----------------------------------------------------\r\n"
            "a : \r\n"
            "   ->4 ()\r\n"
            "   'y'->3 ('y' [m] )\r\n"
            "\r\n"
            "b : \r\n"
            "   ->5 ()\r\n"
            "\r\n"
            "s : \r\n"
            "   ->2 (b )\r\n"
            "   'x'->1 ('x' a [k] )\r\n");
  EXPECT_EQ(obrazovka.row(12), "Popis :  100%");
  unlink(soubor.c_str());
}

TEST_F(Popis, AnEmptyTableEndsTheFileWithTheSeparator) {
  // No rules, no nullable nonterminals and no entries: both loops are skipped, and the progress is
  // started with a total of 0.
  nahraj("");
  vytvor_tabulku();
  std::string soubor = temp_name("empty.txt");
  pis_popis(soubor);
  EXPECT_EQ(contents(soubor),
            "Prazdny retezec lze odvodit z :\r\n"
            "-----------------------------------------------------\r\n");
  unlink(soubor.c_str());
}

TEST_F(Popis, AFileThatCannotBeWrittenIsARuntimeError) {
  // This device opens but refuses the data, so the error comes from writing; the heading line
  // alone is enough to cause it.
  EXPECT_EXIT(pis_popis("/dev/full"), testing::ExitedWithCode(101),
              "Runtime error 101 at pis_popis\\.");
  // Here the directory is missing, so creating the file fails before a line is written.
  EXPECT_EXIT(pis_popis("/nonexistent-dir/x.txt"), testing::ExitedWithCode(3),
              "Runtime error 3 at pis_popis\\.");
}

TEST_F(Popis, AFullDiskOrASignalLeavesTheOldDescriptionAndNothingBeside) {
  std::string dir = temp_name("txt-faults");
  std::filesystem::create_directories(dir);
  for (const test_files::write_fault& w : test_files::faults) {
    test_files::put_file(dir + "/g.txt", "old");
    nahraj("s => 'x' a # a => 'y' | #");
    vytvor_tabulku();
    // The fault strikes in the middle of replacing g.txt, which must still hold its old text and
    // stand alone in the directory.
    test_files::expect_ended_by(w, [&] { pis_popis(dir + "/g.txt"); }, "pis_popis");
    EXPECT_EQ(contents(dir + "/g.txt"), "old");
    EXPECT_EQ(test_files::names_in(dir), "g.txt");
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
