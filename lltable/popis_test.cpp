#include "lltable/popis.h"

#include <gtest/gtest.h>

#include "lltable/table.h"
#include "lltable/test_support.h"

using namespace glob_var;
using namespace lltable;
using namespace lltable_test;

namespace {

using Popis = StoreTest;

TEST_F(Popis, ListsTheNullableNonterminalsAndEveryEntryWithItsRule) {
  nahraj("s => 'x' a [k] | b # a => 'y' [m] | # b => #");
  vytvor_tabulku();
  std::string soubor = temp_name("gram.txt");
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
  EXPECT_EXIT(pis_popis("/dev/full"), testing::ExitedWithCode(101),
              "Runtime error 101 at pis_popis\\.");
  EXPECT_EXIT(pis_popis("/nonexistent-dir/x.txt"), testing::ExitedWithCode(3),
              "Runtime error 3 at pis_popis\\.");
}

}  // namespace
