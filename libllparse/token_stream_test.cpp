#include <gtest/gtest.h>

#include "libllparse/ll1_image.h"
#include "libllparse/llparse.h"
#include "libllparse/test_support.h"

using namespace llparse;
using llparse_test::TableTest;

namespace {

/// The tokens of a stream as "terminal text line:column" lines, ending with
/// "!line:column message" at a fault.
std::vector<std::string> read_all(const table& t, std::string_view text) {
  token_reader in(t, memory_reader(text));
  std::vector<std::string> out;
  token tok;
  while (in.next(tok)) {
    if (tok.terminal == 0) {
      out.push_back("end " + std::to_string(tok.line) + ":" + std::to_string(tok.column));
      return out;
    }
    out.push_back(t.names[static_cast<std::size_t>(tok.terminal)] + " " + std::string(tok.text) + " " +
                  std::to_string(tok.line) + ":" + std::to_string(tok.column));
  }
  out.push_back("!" + std::to_string(in.error().line) + ":" + std::to_string(in.error().column) + " " +
                in.error().message);
  return out;
}

using lines = std::vector<std::string>;

const char* const json_words = "v => '{' '}' '[' ']' ':' ',' 'string' 'number' 'true' #";

TEST_F(TableTest, ATokenStreamGivesNameTextAndPlace) {
  table t = table_of(json_words);
  EXPECT_EQ(read_all(t, "'{'\n\nstring\t\"a\\tb\\\\\"\t3\t7\r\n':'\t:\nnumber\t1e5\t4\t1\n'}'"),
            (lines{"'{'  1:1", "'string' \"a\tb\\\" 3:7", "':' : 4:1", "'number' 1e5 4:1", "'}'  6:1",
                   "end 6:1"}));
  // Lines end with LF, CR LF or CR alone, also where a CR LF spans two reads.
  EXPECT_EQ(read_all(t, "'{'\r'['\r\n']'\n\r'}'"),
            (lines{"'{'  1:1", "'['  2:1", "']'  3:1", "'}'  5:1", "end 5:1"}));
  std::string across = "string\t" + std::string(65535 - 7, 'a') + "\r\n'}'";
  EXPECT_EQ(read_all(t, across).back(), "end 2:1");
  EXPECT_EQ(read_all(t, across)[1], "'}'  2:1");
  // A backslash before anything else stands for itself; \xHH is any byte.
  EXPECT_EQ(read_all(t, "string\ta\\qb\\"), (lines{"'string' a\\qb\\ 1:1", "end 1:6"}));
  EXPECT_EQ(read_all(t, "string\t\\x1a\\x7F\\x4g\t2\t3"), (lines{"'string' \x1a\x7f\\x4g 2:3", "end 2:9"}));
  // The end of the input stands after the last token's text, over its line ends.
  EXPECT_EQ(read_all(t, "string\tab\\r\\ncd\t4\t9\n\n\n"), (lines{"'string' ab\r\ncd 4:9", "end 5:3"}));
  EXPECT_EQ(read_all(t, "\n\n"), (lines{"end 1:1"}));
  // A UTF-8 byte-order mark at the very start is skipped, and only there.
  EXPECT_EQ(read_all(t, "\xEF\xBB\xBF'{'\n'}'"), (lines{"'{'  1:1", "'}'  2:1", "end 2:1"}));
  EXPECT_EQ(read_all(t, "'{'\n\xEF\xBB\xBF'}'").back(), "!2:1 chyba vstupu: neznamy terminal \xEF\xBB\xBF'}'");
}

TEST_F(TableTest, ATokenStreamRefusesUnknownNamesAndBadPlaces) {
  table t = table_of(json_words);
  struct row {
    const char* text;
    const char* fault;
  } rows[] = {
      {"'{'\nv", "!2:1 chyba vstupu: neznamy terminal v"},
      {"'{'\n'['\t[\t1", "!2:1 chyba vstupu: spatny tvar radku"},
      {"'['\t[\t1\t0", "!1:1 chyba vstupu: spatny tvar radku"},
      {"'['\t[\tx\t2", "!1:1 chyba vstupu: spatny tvar radku"},
      {"'['\t[\t1\t2\t3", "!1:1 chyba vstupu: spatny tvar radku"},
      {"'{'\n\t[", "!2:1 chyba vstupu: spatny tvar radku"},
      {"'{'\n\t", "!2:1 chyba vstupu: spatny tvar radku"},
      {"\t\t1\t1", "!1:1 chyba vstupu: spatny tvar radku"},
      {" ", "!1:1 chyba vstupu: neznamy terminal  "},
      {"a\\b", "!1:1 chyba vstupu: neznamy terminal a\\\\b"},
  };
  for (const row& r : rows) EXPECT_EQ(read_all(t, r.text).back(), r.fault) << r.text;
}

// What write_token writes, the reader reads back.
// A name is first the terminal's as NAME.TXT has it, else the first
// whose name without its quotes it is: where names without quotes meet
// (a table written by hand, or by another program), the rule decides.
TEST_F(TableTest, ATokenNameIsTheTerminalsOwnBeforeOneWithoutQuotes) {
  llparse_test::ll1_image g;
  g.terminals = 4;
  g.names = {"'x'", "x", "''y''", "'y'", "s"};
  g.rules = {{5, {1, 2, 3, 4}}};
  g.entries = {{5, 1, 1}};
  table t = load(g.bytes());
  struct row {
    const char* name;
    const char* want;
  } rows[] = {{"x", "x"}, {"'x'", "'x'"}, {"y", "'y'"}, {"'y'", "'y'"}, {"''y''", "''y''"}, {"z", nullptr}};
  for (const row& r : rows) {
    std::string line = std::string(r.name) + "\n";
    std::string got = read_all(t, line).front();
    EXPECT_EQ(got, r.want ? std::string(r.want) + "  1:1" : "!1:1 chyba vstupu: neznamy terminal " + std::string(r.name))
        << r.name;
  }
}

TEST_F(TableTest, WrittenTokensReadBackTheSame) {
  table t = table_of(json_words);
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  std::vector<token> toks = {{t.find_terminal("string"), "\"tab\there\\ \r\n\"", 12, 40},
                             {t.find_terminal("string"), every_byte, 2, 1},
                             {t.find_terminal(","), ",", 1, 1},
                             {t.find_terminal("true"), "true", 99999, 123456}};
  std::string stream;
  for (const token& tok : toks) write_token(stream, t, tok);
  EXPECT_EQ(stream.substr(0, 34), "'string'\t\"tab\\there\\\\ \\r\\n\"\t12\t40\n");
  EXPECT_EQ(stream.substr(34, 25), "'string'\t\\x00\\x01\\x02\\x03");
  // No byte below 32 but the tabs and line ends of the format, and no 127.
  for (char c : stream) EXPECT_TRUE(c == '\t' || c == '\n' || (static_cast<unsigned char>(c) >= 32 && c != 127));
  token_reader in(t, memory_reader(stream));
  for (const token& want : toks) {
    token got;
    ASSERT_TRUE(in.next(got));
    EXPECT_EQ(got.terminal, want.terminal);
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(got.line, want.line);
    EXPECT_EQ(got.column, want.column);
  }
}

// A read that fails is the run-time error of the stream's input, not a
// fault of a line.
TEST_F(TableTest, AFailedReadOfAStreamIsItsRuntimeError) {
  table t = table_of(json_words);
  int calls = 0;
  token_reader in(t, [&calls](char* buf, std::size_t) -> long {
    if (calls++ > 0) return -5;
    std::memcpy(buf, "'{'\n", 4);
    return 4;
  });
  token tok;
  while (in.next(tok) && tok.terminal != 0) {
  }
  EXPECT_EQ(in.error().io_code, 5);
  EXPECT_EQ(in.error().message, "soubor nelze cist (Runtime error 5)");
  token_reader none(t, [](char*, std::size_t) -> long { return -2; });
  EXPECT_FALSE(none.next(tok));
  EXPECT_EQ(none.error().io_code, 2);
}

// A token of no terminal of the table has no line; a reader of a table
// without terminals knows no name.
TEST_F(TableTest, ATokenOfNoTerminalIsNotWritten) {
  table t = table_of(json_words);
  std::string stream = "x";
  for (symbol bad : {0, -1, t.terminals + 1, 9999}) {
    EXPECT_FALSE(write_token(stream, t, {bad, "a", 1, 1})) << bad;
    EXPECT_FALSE(write_token(stream, table{}, {1, "a", 1, 1}));
  }
  EXPECT_EQ(stream, "x");
  EXPECT_EQ(read_all(table{}, "'{'"), (lines{"!1:1 chyba vstupu: neznamy terminal '{'"}));
  EXPECT_EQ(read_all(t, ""), (lines{"end 1:1"}));
}

// The tokens of the built-in lexer and of its token stream parse alike.
TEST_F(TableTest, ALexersTokenStreamParsesLikeTheText) {
  table t = table_of("s => 'begin' l 'end' # l => 'ident' ':=' 'unsigned_int' m # m => ';' l | #");
  std::string text = "begin\n  a := 1; b := 2;\nend";
  lexer lex(make_lexicon(t, {}), memory_reader(text));
  std::string stream;
  token tok;
  while (lex.next(tok) && tok.terminal != 0) write_token(stream, t, tok);
  EXPECT_EQ(stream.substr(0, 30), "'begin'\tbegin\t1\t1\n'ident'\ta\t2\t");
  for (bool as_stream : {false, true}) {
    parser p(t);
    lex_error fault;
    lexer again(make_lexicon(t, {}), memory_reader(text));
    token_reader in(t, memory_reader(stream));
    status s = as_stream ? parse(in, p, fault) : parse(again, p, fault);
    EXPECT_EQ(s, status::rejected);
    EXPECT_EQ(fault.message, "");
    EXPECT_EQ(p.error().line, 3);
    EXPECT_EQ(p.error().column, 1);
    EXPECT_EQ(describe(t, p.error()), "chyba syntaxe: neocekavany 'end', ocekavano 'ident'");
  }
}

}  // namespace
