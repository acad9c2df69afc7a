#include <gtest/gtest.h>

#include <limits>

#include "libllparse/llparse.h"
#include "libllparse/test_support.h"

using namespace llparse;
using llparse_test::TableTest;

namespace {

/// A grammar whose terminals are those of Pascal's lexical structure.
const char* const pascal_words =
    "s => 'program' 'begin' 'end' 'div' 'end_if' ':=' ':' '..' '.' '<>' '<=' '<' '[' ']' '^' '(' ')' "
    "'*' '+' ';' 'ident' 'unsigned_int' 'unsigned_real' 'string' #";

/// The tokens of `text` as "terminal text line:column" lines, ending with
/// the fault's "!line:column message" when there is one.
std::vector<std::string> lex_all(const table& t, std::string_view text, const lexer_options& o = {},
                                 std::size_t chunk = 0) {
  reader in = llparse_test::chunked_reader(text, chunk);
  lexer lex(make_lexicon(t, o), in);
  std::vector<std::string> out;
  token tok;
  while (lex.next(tok)) {
    if (tok.terminal == 0) {
      out.push_back("end " + std::to_string(tok.line) + ":" + std::to_string(tok.column));
      return out;
    }
    out.push_back(t.names[static_cast<std::size_t>(tok.terminal)] + " " + std::string(tok.text) + " " +
                  std::to_string(tok.line) + ":" + std::to_string(tok.column));
  }
  const lex_error& e = lex.error();
  out.push_back("!" + std::to_string(e.line) + ":" + std::to_string(e.column) + " " + e.message);
  return out;
}

using lines = std::vector<std::string>;

TEST_F(TableTest, ReadsKeywordsSymbolsAndTheClassesOfPascal) {
  table t = table_of(pascal_words);
  EXPECT_EQ(lex_all(t, "Program p1;\nBEGIN x:=a[1..2]^ <> 'it''s' end."),
            (lines{"'program' Program 1:1", "'ident' p1 1:9", "';' ; 1:11", "'begin' BEGIN 2:1", "'ident' x 2:7",
                   "':=' := 2:8", "'ident' a 2:10", "'[' [ 2:11", "'unsigned_int' 1 2:12", "'..' .. 2:13",
                   "'unsigned_int' 2 2:15", "']' ] 2:16", "'^' ^ 2:17", "'<>' <> 2:19", "'string' 'it''s' 2:22",
                   "'end' end 2:30", "'.' . 2:33", "end 2:34"}));
  // Reals need a digit after the point; an exponent may stand alone.
  EXPECT_EQ(lex_all(t, "1.5 2e10 3.25E-7 4.e 5E+ 6."),
            (lines{"'unsigned_real' 1.5 1:1", "'unsigned_real' 2e10 1:5", "'unsigned_real' 3.25E-7 1:10",
                   "'unsigned_int' 4 1:18", "'.' . 1:19", "'ident' e 1:20", "'unsigned_int' 5 1:22",
                   "'ident' E 1:23", "'+' + 1:24", "'unsigned_int' 6 1:26", "'.' . 1:27", "end 1:28"}));
  // ISO's alternatives for [ ] ^; an empty string; "_" only in a keyword.
  EXPECT_EQ(lex_all(t, "(.x.) @p '' END_IF end_of_it"),
            (lines{"'[' (. 1:1", "'ident' x 1:3", "']' .) 1:4", "'^' @ 1:7", "'ident' p 1:8", "'string' '' 1:10",
                   "'end_if' END_IF 1:13", "'end' end 1:20", "!1:23 chyba lexikalni: nepripustny znak '_'"}));
}

TEST_F(TableTest, CommentsOfEitherKindCloseWithEitherCloser) {
  table t = table_of(pascal_words);
  EXPECT_EQ(lex_all(t, "a { x *) b (* y } c (*) *) d {\n\n} e (* (* *) f"),
            (lines{"'ident' a 1:1", "'ident' b 1:10", "'ident' c 1:19", "'ident' d 1:28", "'ident' e 3:3",
                   "'ident' f 3:14", "end 3:15"}));
  EXPECT_EQ(lex_all(t, "a\n  { open"), (lines{"'ident' a 1:1", "!2:3 chyba lexikalni: neukonceny komentar"}));
  EXPECT_EQ(lex_all(t, "a (* open *"), (lines{"'ident' a 1:1", "!1:3 chyba lexikalni: neukonceny komentar"}));
  // Other brackets in place of Pascal's, and a line comment.
  lexer_options o;
  o.comments = {{"/*", "*/"}};
  o.line_comments = {"//", "--"};
  EXPECT_EQ(lex_all(t, "a /* b } */ c // d\ne -- f", o),
            (lines{"'ident' a 1:1", "'ident' c 1:13", "'ident' e 2:1", "end 2:7"}));
  EXPECT_EQ(lex_all(t, "{ a }", o), (lines{"!1:1 chyba lexikalni: nepripustny znak '{'"}));
}

TEST_F(TableTest, LinesEndWithLfCrLfOrCrAndAByte26EndsTheText) {
  table t = table_of(pascal_words);
  // A UTF-8 byte-order mark at the very start is skipped, and only there.
  EXPECT_EQ(lex_all(t, "\xEF\xBB\xBF" "begin"), (lines{"'begin' begin 1:1", "end 1:6"}));
  EXPECT_EQ(lex_all(t, "\xEF\xBB" "begin"), (lines{"!1:1 chyba lexikalni: nepripustny znak #239"}));
  EXPECT_EQ(lex_all(t, "a \xEF\xBB\xBF"), (lines{"'ident' a 1:1", "!1:3 chyba lexikalni: nepripustny znak #239"}));
  EXPECT_EQ(lex_all(t, "a\r\nb\rc\n\td\x1a e"),
            (lines{"'ident' a 1:1", "'ident' b 2:1", "'ident' c 3:1", "'ident' d 4:2", "end 4:3"}));
}

TEST_F(TableTest, ACharacterThatBeginsNoTokenIsALexicalError) {
  table t = table_of(pascal_words);
  EXPECT_EQ(lex_all(t, "a\n  b # c"), (lines{"'ident' a 1:1", "'ident' b 2:3", "!2:5 chyba lexikalni: nepripustny znak '#'"}));
  EXPECT_EQ(lex_all(t, "a \x01"), (lines{"'ident' a 1:1", "!1:3 chyba lexikalni: nepripustny znak #1"}));
  EXPECT_EQ(lex_all(t, std::string_view("\0", 1)), (lines{"!1:1 chyba lexikalni: nepripustny znak #0"}));
  // A bare "," or ";" of the SYN text is a marker: the grammar has no such terminal.
  table m = table_of("s => 'a' [,] 'b' [n] | ';' [~] #");
  EXPECT_EQ(lex_all(m, "a , b"), (lines{"'a' a 1:1",
                                        "!1:3 chyba lexikalni: nepripustny znak ','; gramatika ma misto terminalu "
                                        "',' znacku [,]"}));
  EXPECT_EQ(lex_all(m, "; ~"), (lines{"';' ; 1:1",
                                      "!1:3 chyba lexikalni: nepripustny znak '~'; gramatika ma misto terminalu "
                                      "'~' znacku [~]"}));
  EXPECT_EQ(lex_all(m, "<"), (lines{"!1:1 chyba lexikalni: nepripustny znak '<'"}));
  // A byte above 127 ends a word and begins no token, wherever the word
  // stands in the buffer (an eight-byte step or the last bytes).
  for (std::string pad : {"", "                                "}) {
    std::string at = "1:" + std::to_string(pad.size() + 4);
    EXPECT_EQ(lex_all(t, pad + "caf\xc3\xa9 x"), (lines{"'ident' caf 1:" + std::to_string(pad.size() + 1),
                                                         "!" + at + " chyba lexikalni: nepripustny znak #195"}));
    EXPECT_EQ(lex_all(t, pad + "caf\xc3\xa9" + std::string(40, 'x') + " y"),
              (lines{"'ident' caf 1:" + std::to_string(pad.size() + 1), "!" + at + " chyba lexikalni: nepripustny znak #195"}));
  }
  EXPECT_EQ(lex_all(t, "x := 'abc\n'"), (lines{"'ident' x 1:1", "':=' := 1:3", "!1:6 chyba lexikalni: neukonceny retezec"}));
  EXPECT_EQ(lex_all(t, "'abc"), (lines{"!1:1 chyba lexikalni: neukonceny retezec"}));
}

TEST_F(TableTest, TheClassesCanBeRenamedOrLeftOut) {
  table t = table_of("s => 'name' 'number' '.' 'begin' #");
  lexer_options o;
  o.ident = "NAME";  // in any case, as the grammar's words are lower case
  o.unsigned_int = "'number'";
  EXPECT_EQ(lex_all(t, "begin x 12.5", o),
            (lines{"'begin' begin 1:1", "'name' x 1:7", "'number' 12 1:9", "'.' . 1:11", "'number' 5 1:12",
                   "end 1:13"}));
  // Without the classes a word is a keyword or nothing, a digit nothing.
  EXPECT_EQ(lex_all(t, "begin x"), (lines{"'begin' begin 1:1", "!1:7 chyba lexikalni: nezname slovo x"}));
  EXPECT_EQ(lex_all(t, "begin 1"), (lines{"'begin' begin 1:1", "!1:7 chyba lexikalni: nepripustny znak '1'"}));
  table p = table_of(pascal_words);
  o = {};
  o.string.clear();
  EXPECT_EQ(lex_all(p, "'a'", o), (lines{"!1:1 chyba lexikalni: nepripustny znak '''"}));
}

// The bytes come a few at a time, or a token is longer than any buffer:
// the tokens are the same.
// Two-byte symbols may begin with every byte there is: each first byte
// keeps a row of its own.
TEST(Lexicon, TwoByteSymbolsMayBeginWithEveryByte) {
  table t;
  t.names = {""};
  for (int b = 0; b < 256; ++b) t.names.push_back("'" + std::string(1, static_cast<char>(b)) + "+'");
  t.names.push_back("'\xff-'");
  t.terminals = 257;
  std::string text = "\xff+ \xff- \x01+ a+";
  lexer lex(make_lexicon(t, {}), memory_reader(text));
  std::vector<symbol> got;
  token tok;
  while (lex.next(tok) && tok.terminal != 0) got.push_back(tok.terminal);
  EXPECT_EQ(got, (std::vector<symbol>{256, 257, 2, 'a' + 1}));
}

TEST_F(TableTest, TokensDoNotDependOnHowTheBytesArrive) {
  table t = table_of(pascal_words);
  std::string text = "program p; { a comment\n over lines *) begin x := 'it''s' + 12.5e3; y:=a[1..2]^ end.\r\n";
  std::string long_word(70000, 'q');
  text += long_word + " " + std::string(300, ' ') + "end";
  lines whole = lex_all(t, text);
  ASSERT_EQ(whole.size(), 24u);
  EXPECT_EQ(whole[21], "'ident' " + long_word + " 3:1");
  for (std::size_t chunk : {1, 2, 3, 7, 64, 4096})
    EXPECT_EQ(lex_all(t, text, {}, chunk), whole) << chunk;
}

TEST_F(TableTest, AFailedReadIsItsRuntimeError) {
  table t = table_of(pascal_words);
  int calls = 0;
  lexer lex(make_lexicon(t, {}), [&calls](char* buf, std::size_t) -> long {
    if (calls++ > 0) return -5;
    std::memcpy(buf, "begin x", 7);
    return 7;
  });
  // The lexer reads ahead: the fault can come before the tokens read.
  token tok;
  int tokens = 0;
  while (lex.next(tok) && tok.terminal != 0) ++tokens;
  EXPECT_LE(tokens, 2);
  EXPECT_EQ(lex.error().io_code, 5);
  EXPECT_EQ(lex.error().message, "soubor nelze cist (Runtime error 5)");
}

// A lexer without a lexicon knows no terminal, one without a reader reads
// nothing, and a reader that claims more bytes than it was asked for has failed.
TEST_F(TableTest, ALexerWithoutLexiconOrReaderFailsAsAValue) {
  token tok;
  lexer bare_lexer(nullptr, memory_reader(" begin"));
  EXPECT_FALSE(bare_lexer.next(tok));
  EXPECT_EQ(bare_lexer.error().message, "chyba lexikalni: nezname slovo begin");
  lexer empty_table(make_lexicon(table{}, {}), memory_reader("\n:="));
  EXPECT_FALSE(empty_table.next(tok));
  EXPECT_EQ(empty_table.error().message, "chyba lexikalni: nepripustny znak ':'");
  EXPECT_EQ(empty_table.error().line, 2);

  table t = table_of(pascal_words);
  lexer no_reader(make_lexicon(t, {}), reader{});
  ASSERT_TRUE(no_reader.next(tok));
  EXPECT_EQ(tok.terminal, 0);
  lexer liar(make_lexicon(t, {}), [](char*, std::size_t n) { return static_cast<long>(n) + 1; });
  EXPECT_FALSE(liar.next(tok));
  EXPECT_EQ(liar.error().io_code, 100);
  lexer wild(make_lexicon(t, {}), [](char*, std::size_t) { return std::numeric_limits<long>::min(); });
  EXPECT_FALSE(wild.next(tok));
  EXPECT_EQ(wild.error().io_code, 100);
}

}  // namespace
