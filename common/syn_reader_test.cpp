#include "common/syn_reader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "platform/test_files.h"

using namespace syn_reader;
using test_files::temp_name;

namespace {

/// Every word of `text` up to the end-of-file word, which must then repeat.
std::vector<std::string> words_of(const std::string& text) {
  std::string name = temp_name("words.syn");
  test_files::put_file(name, text);
  f.assign(name);
  f.reset();
  input_char = ' ';
  std::vector<std::string> out;
  for (std::string_view w = cti_slovo(); w != konec_souboru; w = cti_slovo()) out.emplace_back(w);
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

/// The words of `text` by the reading rules, one character at a time, as a
/// plain model of the reader to compare it with.
std::vector<std::string> model_words(const std::string& text) {
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return k < text.size() && text[k] != '\x1a' ? text[k] : '\x1a'; };
  auto low = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
  auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
  std::vector<std::string> out;
  for (;;) {
    while (at(i) == ' ' || at(i) == '\r' || at(i) == '\n') ++i;
    if (at(i) == '\x1a') return out;
    std::string w;
    if (letter(at(i))) {
      for (; letter(at(i)) || std::isdigit(static_cast<unsigned char>(at(i))); ++i)
        if (w.size() < 255) w += low(at(i));
    } else if (at(i) == '\'') {
      w += at(i++);
      while (w.size() < 250 && at(i) != '\'' && at(i) != '\x1a') w += low(at(i++));
      if (at(i) != '\x1a') w += low(at(i++));
    } else {
      w += low(at(i++));
    }
    out.push_back(w);
    if (at(i) == '\x1a' && i < text.size()) return out;  // a byte 26 ends the text
  }
}

TEST(CtiSlovo, ReadsLongTextsAsThePlainModelDoes) {
  // Words of every kind at every place of the reader's blocks: runs of
  // separators, long and capital words, quotes open past a block's end.
  const char* pieces[] = {" ", "  ", "\r\n", "\n\n \r", "abc", "Abc", "aBC", "x_1", "(", ")", "=", ".",
                          "'q'", "'Q x'", "''", "'", "1", "\t", "\xe9", "zz9"};
  std::mt19937 rng(7);
  for (int round = 0; round < 6; ++round) {
    std::string text;
    while (text.size() < 200000) {
      unsigned k = rng() % 40;
      if (k < 20) text += pieces[k];
      else if (k < 24) text += std::string(rng() % 300, "aZ_"[k % 3]);
      else if (k < 26) text.append(1, '\'').append(rng() % 260, "qQ "[k % 3]).append(1, '\'');
      else text += " ";
    }
    if (round == 4) text += "'open to the end";
    if (round == 5) text.insert(150000, 1, '\x1a');
    EXPECT_EQ(words_of(text), model_words(text)) << "round " << round;
  }
}

TEST(NextChar, KeepsTheEndOnceReached) {
  std::string name = temp_name("chars.syn");
  test_files::put_file(name, "ab\x1a" "cd");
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
