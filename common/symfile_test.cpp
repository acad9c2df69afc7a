/*
 * Checks the SYM writer, reader and statistics against exact bytes and report text. load_example
 * fills the global store by hand, words16 spells out the expected or faulty files, and the fixture
 * catches stdout_ in a file. Because the store is global, a test sets up what it relies on before
 * it writes. Cases that end the program run as exit tests and are told apart by exit code.
 */
#include "common/symfile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "common/glob_var.h"
#include "common/test_reports.h"
#include "platform/test_files.h"

using namespace glob_var;

namespace {

using test_files::contents;
using test_files::put_file;
using test_files::temp_name;

/// Reports go to a file, read back by reports().
class SymfileTest : public testing::Test {
 protected:
  std::string reports() { return caught.take(); }
  test_files::caught_reports caught;
};

/// The ordered example grammar: vyraz => clen zbytek, and so on.
void load_example() {
  leve.clear();
  prave.clear();
  vektor.clear();
  slovo.clear();
  const char* words[] = {"'('", "')'", "'+'", "'a'", "clen", "vyraz", "zbytek"};
  len_of_str = 0;
  for (int i = 0; i < 7; ++i) {
    slovo[i + 1] = words[i];
    len_of_str = static_cast<std::uint16_t>(len_of_str + slovo[i + 1].length() + 1);
  }
  // Starts p cut v into right sides: rule 3 runs from 4 to 6 and holds 1 6 2, that is '(' vyraz
  // ')'. Rule 5 starts at 10, the end mark, so its right side is empty.
  const int l[] = {6, 5, 5, 7, 7}, p[] = {1, 3, 4, 7, 10, 10}, v[] = {5, 7, 4, 1, 6, 2, 3, 5, 7};
  pravidel = 5;
  for (int r = 0; r < 5; ++r) leve[r + 1] = l[r];
  for (int r = 0; r < 6; ++r) prave[r + 1] = p[r];
  for (int x = 0; x < 9; ++x) vektor[x + 1] = v[x];
  atoms = 7;
  terms = 4;
  neterms = 3;
  specs = 0;
}

std::string words16(std::vector<int> ws) {
  std::string s;
  for (int w : ws) {
    s.push_back(static_cast<char>(w & 0xFF));
    s.push_back(static_cast<char>(w >> 8));
  }
  return s;
}

TEST_F(SymfileTest, WritesTheExampleAndReadsItBack) {
  load_example();
  std::string name = temp_name("ex.sym");
  symfile::pis_tabulku_symbolu(name);
  // The 25 numbers take 50 bytes and the words with their length bytes 34, 84 in all. The literal
  // is split before "clen" because its c is a hex digit and would be read as part of \x04.
  std::string want = words16({5, 6, 5, 5, 7, 7, 1, 3, 4, 7, 10, 10, 5, 7, 4, 1, 6, 2, 3, 5, 7, 7, 4, 3, 0}) +
                     "\x03'('\x03')'\x03'+'\x03'a'\x04" "clen\x05vyraz\x06zbytek";
  EXPECT_EQ(contents(name), want);
  EXPECT_EQ(want.size(), 84u);
  EXPECT_EQ(reports(), "Pisi tabulku symbolu (SYM) do souboru " + name + " \n\n");

  // Counts and words are dropped first, so that the ones checked below must come from the file.
  pravidel = 0;
  atoms = 0;
  slovo.clear();
  symfile::cti_tabulku_symbolu(name);
  EXPECT_EQ(long(pravidel), 5);
  EXPECT_EQ(long(leve[5]), 7);
  EXPECT_EQ(long(prave[6]), 10);
  EXPECT_EQ(long(vektor[9]), 7);
  EXPECT_EQ(slovo[7].view(), "zbytek");
  EXPECT_TRUE(slovo[8].empty());
  EXPECT_EQ(len_of_str, 34);
  symfile::pis_statistiku("-------------------");
  EXPECT_EQ(reports(),
            "Ctu  tabulku symbolu (SYM) ze souboru " + name + " \n"
            "-------------------\n"
            "slov              7\n"
            "terminalu         4\n"
            "neterminalu       3\n"
            "specialnich       0\n"
            "\n"
            "pocet pravidel    5\n"
            "delka vektoru     9\n"
            "delka stringu    34\n"
            "===================\n"
            " C E L K E M     72 byte\n");
  unlink(name.c_str());
}

TEST_F(SymfileTest, AnEmptyGrammarIsTwelveBytesOfZerosButOne) {
  leve.clear();
  prave.clear();
  slovo.clear();
  pravidel = 0;
  // Even without rules the end mark must be 1: the writer and the statistics both take the vector
  // length as end mark minus one.
  prave[1] = 1;
  atoms = terms = neterms = specs = 0;
  len_of_str = 0;
  std::string name = temp_name("empty.sym");
  symfile::pis_tabulku_symbolu(name);
  EXPECT_EQ(contents(name), words16({0, 1, 0, 0, 0, 0}));
  // Throws away the writer's message, so that the next call returns the statistics alone.
  reports();
  symfile::pis_statistiku("");
  EXPECT_EQ(reports(),
            "\nslov              0\nterminalu         0\nneterminalu       0\nspecialnich       0\n\n"
            "pocet pravidel    0\ndelka vektoru     0\ndelka stringu     0\n===================\n"
            " C E L K E M      0 byte\n");
  unlink(name.c_str());
}

// Every file that does not fit the store is refused before anything is
// stored beyond its bounds: counts too large are the range error, the rest
// "Spatny tvar souboru SYM" with exit code 1.
TEST_F(SymfileTest, RefusesFilesThatDoNotFitTheStore) {
  // The words of a two-atom grammar, for rows whose numbers are read to the end before the fault
  // shows.
  const std::string good_words = "\x03'a'\x01s";
  struct row {
    const char* what;
    std::string bytes;
    int code;
  };
  // Numbers stand in file order: rule count, left sides, starts with the end mark, symbols, then
  // atoms, terms, neterms and specs. A row may stop once the reader has met its fault. Code 1 is
  // the wrong form, 201 the range error and 100 the end of the file.
  std::vector<row> rows = {
      {"counts do not add up", words16({1, 2, 1, 2, 1, 2, 1, 0, 0}), 1},
      {"end mark 0", words16({1, 2, 1, 0}), 1},
      {"starts decrease", words16({2, 2, 2, 1, 3, 1, 2, 1}), 1},
      {"first start not 1", words16({1, 2, 2, 2}), 1},
      {"left side outside the atoms", words16({1, 3, 1, 2, 1, 2, 1, 1, 0}) + good_words, 1},
      {"symbol outside the atoms", words16({1, 2, 1, 2, 0, 2, 1, 1, 0}) + good_words, 1},
      {"left side 0", words16({1, 0, 1, 2, 1, 2, 1, 1, 0}) + good_words, 1},
      {"word longer than 40", words16({1, 2, 1, 2, 1, 2, 1, 1, 0}) + "\x29" + std::string(41, 'x'), 1},
      {"wrapped sum", words16({0, 1, 1, 65535, 2, 0}), 201},
      {"a rule more than the store holds", words16({max_pravidel}), 201},
      {"file ends early", words16({1, 2, 1, 2, 1, 2}), 100},
  };
  // Counts beyond the store, where 16 bits can tell them.
  if (max_vektor < 0xFFFF) rows.push_back({"end mark past the vector", words16({1, 2, 1, max_vektor + 1}), 1});
  // With a limit of 65535 there is no larger 16-bit number to write, so the row would not test
  // anything.
  if (max_atom < 0xFFFF)
    rows.push_back({"an atom more than the store holds",
                    words16({0, 1, max_atom + 1, max_atom + 1, 0, 0}), 201});
  for (const row& r : rows) {
    std::string name = temp_name("bad.sym");
    put_file(name, r.bytes);
    // The reader ends a child process, so the loop goes on here and can remove the file.
    EXPECT_EXIT(symfile::cti_tabulku_symbolu(name), testing::ExitedWithCode(r.code), "") << r.what;
    unlink(name.c_str());
  }
}

TEST_F(SymfileTest, AFullDiskOrASignalLeavesTheOldTableAndNothingBeside) {
  std::string dir = temp_name("sym-faults");
  std::filesystem::create_directories(dir);
  for (const char* name : {"g.sym", "g.$$$"}) {
    for (const test_files::write_fault& w : test_files::faults) {
      // The old content is put back for each fault, so every pass starts from the same folder.
      put_file(dir + "/" + name, "old");
      load_example();
      test_files::expect_ended_by(w, [&] { symfile::pis_tabulku_symbolu(dir + "/" + name); }, "pis_tabulku_symbolu");
      EXPECT_EQ(contents(dir + "/" + name), "old") << name;
      // The folder listing must be this one name, which shows that no partly written file stays
      // behind.
      EXPECT_EQ(test_files::names_in(dir), name);
    }
    std::filesystem::remove(dir + "/" + name);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
