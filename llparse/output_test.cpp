/*
 * Parses short token sequences against small grammars and compares, line by line, what the tree
 * and rule writers leave in a sink. Each test ties one writer to one sink, and written() runs the
 * parse, splits the held text and empties the sink for the next call.
 */
#include "llparse/output.h"

#include <gtest/gtest.h>

#include "libllparse/test_support.h"

using namespace llparse;
using llparse_test::TableTest;

namespace {

/// What the events of parsing `words` write with `ev`, by line.
std::vector<std::string> written(const table& t, events& ev, output::sink& out, const std::string& words) {
  parser p(t, &ev);
  std::vector<std::string> texts;
  for (const token& tok : llparse_test::tokens_of(t, words, texts))
    if (p.feed(tok) != status::more) break;
  // The loop also ends on a fault, so the empty error text is what tells a finished parse from a
  // failed one.
  EXPECT_EQ(p.error().text, "");
  std::vector<std::string> lines;
  std::istringstream in(out.text());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Without this a second call on the same sink would return the earlier lines too.
  out.text().clear();
  return lines;
}

TEST_F(TableTest, TheTreeDrawsTheTailOfAListBesideItsItems) {
  table t = table_of("s => 'begin' l [n] 'end' # l => i l | # i => 'x' | 'y' #");
  output::sink out;
  output::tree_lines tree(t, out);
  EXPECT_EQ(written(t, tree, out, "begin x y@Y x end"),
            (std::vector<std::string>{"s", "  'begin' begin", "  l", "    i", "      'x' x", "    i",
                                      "      'y' Y", "    i", "      'x' x", "  [n]", "  'end' end"}));
  // However long the list, the tree grows no deeper.
  std::string words = "begin";
  // At 18 bytes an item the list takes about 36000 bytes, below the 65536 at which maybe_flush()
  // would empty the sink.
  for (int i = 0; i < 2000; ++i) words += " x";
  std::vector<std::string> lines = written(t, tree, out, words + " end");
  // Three lines come before the items (s, 'begin', l), two per item, then [n] and 'end'.
  ASSERT_EQ(lines.size(), 3u + 2 * 2000 + 2);
  EXPECT_EQ(lines[lines.size() - 4], "    i");
  EXPECT_EQ(lines[lines.size() - 3], "      'x' x");
}

// A token without text, as a token stream may give it, is its terminal alone.
TEST_F(TableTest, TheTreeDrawsATokenWithoutTextByItsTerminal) {
  table t = table_of("s => 'begin' 'x' 'end' #");
  output::sink out;
  output::tree_lines tree(t, out);
  EXPECT_EQ(written(t, tree, out, "begin@ x end@"), (std::vector<std::string>{"s", "  'begin'", "  'x' x", "  'end'"}));
}

TEST_F(TableTest, TheRulesAreNumbersAndMarkers) {
  table t = table_of("s => 'begin' l [n] 'end' # l => i l | # i => 'x' | 'y' #");
  output::sink out;
  output::rule_lines rules(t, out);
  // Alternatives count separately: 5 is i => 'y', and 3 is the empty l that ends the list.
  EXPECT_EQ(written(t, rules, out, "begin y end"),
            (std::vector<std::string>{"1", "2", "5", "3", "[n]"}));
}

}  // namespace
