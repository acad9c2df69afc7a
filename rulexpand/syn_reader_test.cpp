#include "rulexpand/syn_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rulexpand/test_support.h"

using namespace rulexpand;
using namespace rulexpand_test;

namespace {

/// Every word of `text` up to the end-of-file word, which must then repeat.
std::vector<std::string> words_of(const std::string& text) {
  std::string name = temp_name("words.syn");
  put(name, text);
  f.assign(name);
  f.reset();
  input_char = ' ';
  std::vector<std::string> out;
  for (std::string w = cti_slovo(); w != konec_souboru; w = cti_slovo()) out.push_back(w);
  EXPECT_EQ(cti_slovo(), konec_souboru) << "the end must repeat";
  EXPECT_EQ(cti_slovo(), konec_souboru) << "the end must repeat";
  f.close();
  unlink(name.c_str());
  return out;
}

using words = std::vector<std::string>;

TEST(CtiSlovo, SplitsTextIntoWordsOfTheThreeClasses) {
  struct row {
    std::string text;
    words expected;
  };
  const row rows[] = {
      {"", {}},
      {" \r\n \r\n", {}},
      {"a=b.", {"a", "=", "b", "."}},
      {"Expr_1'x'", {"expr_1", "'x'"}},
      {"1abc", {"1", "abc"}},
      {"123", {"1", "2", "3"}},
      {"'A''B'", {"'a'", "'b'"}},
      {"''", {"''"}},
      {"BEGIN 'BEGIN' _X9", {"begin", "'begin'", "_x9"}},
      {"a\tb", {"a", "\t", "b"}},
      {"x\x0c\x01y", {"x", "\x0c", "\x01", "y"}},
      {"caf\xe9s", {"caf", "\xe9", "s"}},
      {"'a b ( [ { .' (", {"'a b ( [ { .'", "("}},
      {"'line\r\nend'", {"'line\r\nend'"}},
      {"a b\x1a c d", {"a", "b"}},
      {"\x1a" "a", {}},
      {"'open to the end", {"'open to the end"}},
      {"a 'open\x1a' b", {"a", "'open"}},
      {"=>|#,;~<>/", {"=", ">", "|", "#", ",", ";", "~", "<", ">", "/"}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
  };
  for (const row& r : rows) EXPECT_EQ(words_of(r.text), r.expected) << r.text;
}

TEST(CtiSlovo, CutsAnIdentifierAt255AndSkipsTheRestOfItsRun) {
  std::string id(300, 'A');
  EXPECT_EQ(words_of(id + " z"), (words{std::string(255, 'a'), "z"}));
  std::string exact(255, 'b');
  EXPECT_EQ(words_of(exact + "."), (words{exact, "."}));
}

TEST(CtiSlovo, EndsAQuotedWordAt251Characters) {
  std::string in249(249, 'q'), in250(250, 'q');
  // 249 characters between the quotes: the whole word, 251 characters.
  EXPECT_EQ(words_of("'" + in249 + "' x"), (words{"'" + in249 + "'", "x"}));
  // 250 between them: the word ends without its quote, which opens the next.
  EXPECT_EQ(words_of("'" + in250 + "' x"), (words{"'" + in250, "' x"}));
  // An open quote with a long rest: 251 characters, then the reading goes on.
  std::string rest(260, 'r');
  EXPECT_EQ(words_of("'" + rest), (words{"'" + rest.substr(0, 250), std::string(10, 'r')}));
}

TEST(NextChar, KeepsTheEndOnceReached) {
  std::string name = temp_name("chars.syn");
  put(name, "ab\x1a" "cd");
  f.assign(name);
  f.reset();
  input_char = ' ';
  EXPECT_EQ(next_char(), ' ');
  EXPECT_EQ(next_char(), 'a');
  EXPECT_EQ(next_char(), 'b');
  EXPECT_EQ(input_char, '\x1a');
  EXPECT_EQ(next_char(), '\x1a');
  EXPECT_EQ(input_char, '\x1a');
  f.close();
  unlink(name.c_str());
}

}  // namespace
