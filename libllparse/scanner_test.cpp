// Lexical descriptions: patterns against texts, and every fault of a
// description with its place.

#include <gtest/gtest.h>

#include "libllparse/llparse.h"
#include "libllparse/test_support.h"

using namespace llparse;
using llparse_test::TableTest;

namespace {

/// A grammar whose terminals the cases below name.
const char* const words =
    "s => 'ident' 'num' 'real' 'str' 'hex' 'word' 'if' 'end' 'end_if' 'x1' ':' ':=' '..' '(' '{' '}' '+' '<' #";

/// The tokens that description `lex` reads from `text`, as "terminal text
/// line:column" words joined by " | ", ending with "!line:column message"
/// at a fault; the bytes come `chunk` at a time when it is not 0.
std::string tokens(const table& t, std::string_view lex, std::string_view text, std::size_t chunk = 0) {
  std::vector<description_fault> faults;
  auto lexicon = make_lexicon(t, lex, faults);
  if (lexicon == nullptr) return "description: " + (faults.empty() ? "?" : faults[0].message);
  reader in = llparse_test::chunked_reader(text, chunk);
  lexer l(lexicon, in);
  std::string out;
  token tok;
  while (l.next(tok)) {
    std::string place = std::to_string(tok.line) + ":" + std::to_string(tok.column);
    if (tok.terminal == 0) return out + "end " + place;
    std::string shown;
    escape_text(shown, tok.text);
    out += std::string(bare(t.names[static_cast<std::size_t>(tok.terminal)])) + " " + shown + " " + place + " | ";
  }
  return out + "!" + std::to_string(l.error().line) + ":" + std::to_string(l.error().column) + " " +
         l.error().message;
}

struct pattern_case {
  const char* lex;
  const char* text;
  const char* want;
};

TEST_F(TableTest, PatternsMatchTheLongestTextAndTiesGoAsTheDescriptionSays) {
  table t = table_of(words);
  const pattern_case cases[] = {
      // The longest match, over classes and the terminals' own texts.
      {"ident [a-z]+\nnum [0-9]+", "a:=b:c", "ident a 1:1 | := := 1:2 | ident b 1:4 | : : 1:5 | ident c 1:6 | end 1:7"},
      // A terminal's own text wins a tie with a class: if is the keyword, iffy an identifier.
      {"ident [a-z][a-z0-9_]*", "if iffy end_if end_ifx", "if if 1:1 | ident iffy 1:4 | end_if end_if 1:9 | ident end_ifx 1:16 | end 1:23"},
      // Among classes the earlier line wins; a class may have several lines.
      {"word [a-z]+\nident [a-c]+", "abc", "word abc 1:1 | end 1:4"},
      {"ident [a-c]+\nword [a-z]+", "abc abd", "ident abc 1:1 | word abd 1:5 | end 1:8"},
      {"num [0-9]+\nnum 0x[0-9a-f]+", "12 0xff", "num 12 1:1 | num 0xff 1:4 | end 1:8"},
      // Back to the last accepting place: 1..2 is 1, .., 2.
      {"num [0-9]+\nreal [0-9]+\\.[0-9]+", "1..2 1.5", "num 1 1:1 | .. .. 1:2 | num 2 1:4 | real 1.5 1:6 | end 1:9"},
      // Keywords in any case, in lower case only, in upper case only.
      {"ident [A-Za-z]+", "if IF If", "if if 1:1 | if IF 1:4 | if If 1:7 | end 1:9"},
      {"%keywords lower\nident [A-Za-z]+", "if IF If", "if if 1:1 | ident IF 1:4 | ident If 1:7 | end 1:9"},
      {"%keywords upper\nident [A-Za-z]+", "IF if X1", "if IF 1:1 | ident if 1:4 | x1 X1 1:7 | end 1:9"},
      // Escapes, classes, repetitions with bounds.
      {"str \"([^\"\\\\\\n]|\\\\.)*\"\nhex 0x[0-9A-F]{1,4}", "\"a\\\"b\" 0x1F 0x12345",
       "str \"a\\\\\"b\" 1:1 | hex 0x1F 1:8 | hex 0x1234 1:13 | !1:19 chyba lexikalni: nepripustny znak '5'"},
      {"word (ab|a){2}c?", "aab ababc", "word aab 1:1 | word ababc 1:5 | end 1:10"},
      // A repeat of a repeat holds its pattern once: thirty of them nested compile.
      {"word a++++++++++++++++++++++++++++++b*", "aaab ab", "word aaab 1:1 | word ab 1:6 | end 1:8"},
      {"word (a|bc+)+++++++++++++++++++++++++++++x", "abcbccax", "word abcbccax 1:1 | end 1:9"},
      {"word [^\\ \\n]+\n%skip \\ +", "a\xff\x01" "b c", "word a\xff\\x01b 1:1 | word c 1:6 | end 1:7"},
      // Comments: nested ones count their brackets; an unclosed one is reported at its opener.
      {"ident [a-z]+\n%comment (* *) nested", "a (* x (* y *) z *) b", "ident a 1:1 | ident b 1:21 | end 1:22"},
      {"ident [a-z]+\n%comment (* *)", "a (* x (* y *) b", "ident a 1:1 | ident b 1:16 | end 1:17"},
      {"ident [a-z]+\n%comment (* *) nested", "a\n (* x (* y *) b", "ident a 1:1 | !2:2 chyba lexikalni: neukonceny komentar"},
      {"ident [a-z]+\n%line-comment //\n%line-comment #", "a // x\nb # y\r\nc", "ident a 1:1 | ident b 2:1 | ident c 3:1 | end 3:2"},
      // Without a comment line, { is free to be a terminal.
      {"ident [a-z]+", "{a}", "{ { 1:1 | ident a 1:2 | } } 1:3 | end 1:4"},
      // %skip replaces the default blanks: here a line end begins no token.
      {"ident [a-z]+\n%skip \\ +", "a b\nc", "ident a 1:1 | ident b 1:3 | !1:4 chyba lexikalni: nepripustny znak #10"},
      // A skip that is not a run of blanks, and a token over lines.
      {"ident [a-z]+\n%skip [\\ \\n]+\n%skip <[^>]*>\nstr '[^']*'", "a <x\ny> b 'p\r\nq' c",
       "ident a 1:1 | ident b 2:4 | str 'p\\r\\nq' 2:6 | ident c 3:4 | end 3:5"},
      // Lines end with LF, CR LF or CR; a byte-order mark at the start is skipped; byte 26 is a byte.
      {"ident [a-z]+\n%skip [\\ \\r\\n\\x1a]+", "\xEF\xBB\xBF" "a\r\nb\rc\n\x1a d", "ident a 1:1 | ident b 2:1 | ident c 3:1 | ident d 4:3 | end 4:4"},
      // A text that begins no token: a word, or its first byte.
      {"num [0-9]+", "12 abc_9 x", "num 12 1:1 | !1:4 chyba lexikalni: nezname slovo abc_9"},
      {"num [0-9]+", "12 \x01", "num 12 1:1 | !1:4 chyba lexikalni: nepripustny znak #1"},
  };
  for (const pattern_case& c : cases) {
    EXPECT_EQ(tokens(t, c.lex, c.text), c.want) << c.lex << " on " << c.text;
    for (std::size_t chunk : {1, 2, 3}) EXPECT_EQ(tokens(t, c.lex, c.text, chunk), c.want) << c.lex << " by " << chunk;
  }
}

TEST_F(TableTest, ACharacterThatIsAMarkerOfTheGrammarSaysSo) {
  table t = table_of("s => 'a' [,] 'a' [n] #");
  EXPECT_EQ(tokens(t, "a [a-z]", "a , a"),
            "a a 1:1 | !1:3 chyba lexikalni: nepripustny znak ','; gramatika ma misto terminalu ',' znacku [,]");
  EXPECT_EQ(tokens(t, "a [a-z]", "a # a"), "a a 1:1 | !1:3 chyba lexikalni: nepripustny znak '#'");
}

TEST_F(TableTest, AWordInAMessageIsEscapedAndCut) {
  table t = table_of(words);
  std::string word(5000, 'q');
  std::string got = tokens(t, "num [0-9]+", word);
  EXPECT_EQ(got, "!1:1 chyba lexikalni: nezname slovo " + std::string(60, 'q') + "...");
}

TEST_F(TableTest, ATokenLongerThanTheBufferIsOneToken) {
  table t = table_of(words);
  std::string text = "'" + std::string(200000, 'z') + "' x";
  std::string got = tokens(t, "str '[^']*'\nident [a-z]+", text, 4096);
  EXPECT_EQ(got, "str " + text.substr(0, 200002) + " 1:1 | ident x 1:200004 | end 1:200005");
}

struct fault_case {
  const char* lex;
  const char* want;  ///< "line:column message" of each fault, joined by " | "
};

TEST_F(TableTest, EveryFaultOfADescriptionHasItsPlace) {
  table t = table_of(words);
  const fault_case cases[] = {
      {"%foo x", "1:1 neznama direktiva %foo"},
      {"# a comment\n\n  ident [a-", "3:9 chybi \"]\""},
      {"ident a)", "1:8 \")\" bez \"(\""},
      {"ident x(ab", "1:8 chybi \")\""},
      {"ident *a", "1:7 nic k opakovani pred \"*\""},
      {"ident a{2,1}", "1:8 opakovani {m,n} s n mensim nez m"},
      {"ident a{1001}", "1:8 opakovani vetsi nez 1000"},
      {"ident a{x}", "1:8 spatne opakovani: chce {m}, {m,} nebo {m,n}"},
      {"ident [z-a]", "1:8 obraceny rozsah \"z\"-\"a\""},
      {"ident []", "1:7 prazdna trida []"},
      {"ident a\\q", "1:8 nezname escape \\q"},
      {"ident \\x4", "1:7 \\x chce dve sestnactkove cislice"},
      {"ident a*", "1:7 vzor odpovida prazdnemu textu"},
      {"%skip (a|)", "1:7 vzor odpovida prazdnemu textu"},
      {"ident", "1:6 chybi vzor"},
      {"ident a b", "1:9 nadbytecny text za polozkou"},
      {"%comment /*", "1:12 %comment chce OPEN a CLOSE"},
      {"%line-comment", "1:14 %line-comment chce OPEN"},
      {"%comment (* *) deep", "1:16 %comment chce za OPEN a CLOSE jen slovo nested"},
      {"%keywords mixed", "1:11 %keywords chce any, lower nebo upper"},
      {"ident [a-z]+\nnosuch [a]\n'STR' \"", "2:1 gramatika nema terminal 'nosuch'"},
      // Every fault is found, in the order of the text.
      {"%foo\nident (\n\nident a*", "1:1 neznama direktiva %foo | 2:7 chybi \")\" | 4:7 vzor odpovida prazdnemu textu"},
      {"nosuch [a]\nident (\nnone b", "1:1 gramatika nema terminal 'nosuch' | 2:7 chybi \")\" | 3:1 gramatika nema terminal 'none'"},
      {"no\x01such a", "1:1 gramatika nema terminal 'no\\x01such'"},
      // A byte-order mark at the very start is skipped; the columns count from after it.
      {"\xEF\xBB\xBF%foo", "1:1 neznama direktiva %foo"},
  };
  for (const fault_case& c : cases) {
    std::vector<description_fault> faults;
    EXPECT_EQ(make_lexicon(t, c.lex, faults), nullptr) << c.lex;
    std::string got;
    for (const description_fault& f : faults)
      got += (got.empty() ? "" : " | ") + std::to_string(f.line) + ":" + std::to_string(f.column) + " " + f.message;
    EXPECT_EQ(got, c.want) << c.lex;
  }
  // A class named with quotes or in another case is the table's terminal.
  std::vector<description_fault> faults;
  EXPECT_NE(make_lexicon(t, "\xEF\xBB\xBF'IDENT' [a-z]+ # the identifiers\r\nStr '[^']*'", faults), nullptr);
  EXPECT_TRUE(faults.empty());
}

TEST_F(TableTest, ADescriptionOfHundredsOfTerminalsCompiles) {
  std::string rules = "s =>";
  for (int k = 0; k < 600; ++k) rules += " 'kw" + std::to_string(k * 7919 % 100000) + "'";
  rules += " 'ident' 'num' #";
  table t = table_of(rules);
  std::string text = "kw0 kw7919 kw79190 kwz 9";
  EXPECT_EQ(tokens(t, "ident [a-z][a-z0-9]*\nnum [0-9]+", text),
            "kw0 kw0 1:1 | kw7919 kw7919 1:5 | kw79190 kw79190 1:12 | ident kwz 1:20 | num 9 1:24 | end 1:25");
}

}  // namespace
