/*
 * Writes the example grammar's LL1 file, reads it back, and damages it in many ways to see how
 * reading ends. The fixture supplies the valid bytes in obraz and the offsets into them, of which
 * Z is where the table begins. Cases that end the program run in a child process through
 * EXPECT_EXIT, so the parent's store survives from one case to the next.
 */
#include "common/llfile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/symfile.h"
#include "common/test_store.h"

using namespace glob_var;
using namespace llfile;
using namespace store_test;

namespace {

using test_files::contents;
using test_files::put_file;
using test_files::temp_name;

/// LL1 files of a small grammar, written and read back.
using Llfile = Ll1Example;

TEST_F(Llfile, IsTheSymbolTableFollowedByTheEntries) {
  std::string sym = temp_name("gram.sym");
  symfile::pis_tabulku_symbolu(sym);
  std::string want = contents(sym);
  unlink(sym.c_str());
  ASSERT_EQ(want.size(), Z);
  ASSERT_EQ(long(t_), 3);
  EXPECT_EQ(obraz.size(), Z + 2 + 6 * 3);
  EXPECT_EQ(obraz.substr(0, Z), want);
  // (a, $, 3), (a, 'y', 2), (s, 'x', 1)
  EXPECT_EQ(obraz.substr(Z, 2), std::string("\x03\x00", 2));
  // The first entry is net 4, ter 0, prav 3, each as two bytes with the low one first.
  EXPECT_EQ(obraz.substr(Z + 2, 6), std::string("\x04\x00\x00\x00\x03\x00", 6));
}

TEST_F(Llfile, ReadingBackGivesTheSameGrammarTableAndStatistics) {
  symfile::pis_statistiku("-------------------");
  std::string statistika = reports();
  std::vector<std::string> tab = tabulka_text();
  // The table and the counts are emptied so that the values compared below have to come from the
  // file.
  tabulka->clear();
  t_ = 0;
  pravidel = 0;
  atoms = terms = neterms = specs = 0;
  len_of_str = 0;
  cti_rozkladovou_tabulku(soubor);
  EXPECT_EQ(reports(), "");  // the reader prints nothing
  EXPECT_EQ(tabulka_text(), tab);
  EXPECT_EQ(long(pravidel), 3);
  EXPECT_EQ(len_of_str, 16);
  EXPECT_EQ(slovo[a("[k]")].view(), "[k]");
  EXPECT_EQ(long(vektor[3]), a("[k]"));
  symfile::pis_statistiku("-------------------");
  EXPECT_EQ(reports(), statistika);
}

TEST_F(Llfile, AnEmptyTableEndsWithTheCountZero) {
  t_ = 0;
  pis_rozkladovou_tabulku(soubor);
  std::string s = contents(soubor);
  EXPECT_EQ(s.size(), Z + 2);
  EXPECT_EQ(s.substr(Z), std::string("\0\0", 2));
  // hlas_soubor puts a blank after the name and ends the line; the writer's own writeln adds the
  // empty second line.
  EXPECT_EQ(reports(), "Pisi rozkladovou tabulku (LL1) do souboru " + soubor + " \n\n");
}

TEST_F(Llfile, AFileThatDoesNotFitOrNamesNothingOfTheGrammarIsRefused) {
  // Each case overwrites the number at pos with w in an otherwise valid image, so a refusal can be
  // traced to that one value. In the first entry net lies at Z + 2, ter at Z + 4 and prav at Z +
  // 6.
  struct pripad {
    const char* co;
    std::size_t pos;
    long w;
  };
  std::vector<pripad> pripady = {
      {"atoms one above the sum", poc, 6},
      {"a rule more than the store holds", 0, max_pravidel},
      {"65535 rules", 0, 65535},
      {"end mark 0", 2 + 4 * P, 0},
      {"decreasing right-side starts", 2 + 2 * P + 4, 3},
      {"a left side beyond the atoms", 2, 6},
      {"a right-side symbol 0", 4 + 4 * P, 0},
      {"an entry for a terminal", Z + 2, 1},
      {"an entry for atom 701", Z + 2, 701},
      {"an entry with a nonterminal for terminal", Z + 4, 4},
      {"an entry for rule 0", Z + 6, 0},
      {"an entry for rule 4", Z + 6, 4},
  };
  // Counts beyond the store, where 16 bits can tell them.
  if (max_vektor < 0xFFFF) pripady.push_back({"end mark past the vector", 2 + 4 * P, max_vektor + 1});
  // A capacity of 65535 leaves no larger number that two bytes could hold, so such a case is left
  // out.
  if (max_atom < 0xFFFF) pripady.push_back({"an atom more than the store holds", poc, max_atom + 1});
  if (maxtab < 0xFFFF) pripady.push_back({"an entry more than the table holds", Z, maxtab + 1});
  for (const pripad& p : pripady) {
    std::string s = obraz;
    put_word(s, p.pos, p.w);
    // The other two counts add up to 3, so terms becomes max_atom - 2 and the total again equals
    // atoms. Without this the file would already be refused for its sum, and the capacity would go
    // untested.
    if (p.pos == poc && p.w == max_atom + 1) put_word(s, poc + 2, max_atom + 1 - 3);  // terms: the sum holds
    put_file(soubor, s);
    // The child inherits this exit procedure, which closes stdout_ so that its message is written
    // out for reports() to find. The parent takes it off again after each case.
    platform::exit_proc = [] { stdout_.close(); };
    EXPECT_EXIT(cti_rozkladovou_tabulku(soubor), testing::ExitedWithCode(1), "") << p.co;
    platform::exit_proc = nullptr;
    EXPECT_EQ(reports(), "Spatny tvar souboru LL1\n") << p.co;
  }
  std::string s = obraz;
  s[jmena] = 41;  // a name longer than 40 characters
  s.insert(jmena + 1, 38, 'x');
  put_file(soubor, s);
  platform::exit_proc = [] { stdout_.close(); };
  EXPECT_EXIT(cti_rozkladovou_tabulku(soubor), testing::ExitedWithCode(1), "");
  platform::exit_proc = nullptr;
  EXPECT_EQ(reports(), "Spatny tvar souboru LL1\n");
}

TEST_F(Llfile, AFileThatEndsEarlyIsRuntimeError100) {
  // The cuts fall inside the first number, within the grammar, just before the entry count, and
  // one byte short of the last entry's rule.
  for (std::size_t delka : {std::size_t(1), std::size_t(10), Z, obraz.size() - 1}) {
    put_file(soubor, obraz.substr(0, delka));
    EXPECT_EXIT(cti_rozkladovou_tabulku(soubor), testing::ExitedWithCode(100),
                "Runtime error 100 at cti_rozkladovou_tabulku\\.")
        << delka;
  }
  // With the file gone, opening it is what fails, giving error 2 instead of the 100 of a short
  // read.
  unlink(soubor.c_str());
  EXPECT_EXIT(cti_rozkladovou_tabulku(soubor), testing::ExitedWithCode(2),
              "Runtime error 2 at cti_rozkladovou_tabulku\\.");
}

TEST_F(Llfile, AFullDiskOrASignalLeavesTheOldTableAndNothingBeside) {
  std::string dir = temp_name("ll1-faults");
  std::filesystem::create_directories(dir);
  for (const test_files::write_fault& w : test_files::faults) {
    // The old content is put back for every fault, so each one is tested against an existing
    // table. Finding g.ll1 alone in the directory afterwards shows that no partly written file was
    // left next to it.
    put_file(dir + "/g.ll1", "old");
    test_files::expect_ended_by(w, [&] { pis_rozkladovou_tabulku(dir + "/g.ll1"); }, "pis_rozkladovou_tabulku");
    EXPECT_EQ(contents(dir + "/g.ll1"), "old");
    EXPECT_EQ(test_files::names_in(dir), "g.ll1");
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

