#include "gramdoc/syn_tree.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "gramdoc/test_support.h"
#include "rulexpand/test_support.h"

using namespace gramdoc;
using gramdoc_test::tree_of;
using rulexpand_test::fresh_dir;

namespace {

std::string shown(const std::vector<alternative>& alts);

/// An item as "'x'", "b", "[,]", "(_k1: ...)", "[_h1: ...]" or "{_s1/_k2: ...}".
std::string shown(const item& it) {
  switch (it.k) {
    case kind::group: return "(" + generated_name(it.k, it.number) + ": " + shown(it.alternatives) + ")";
    case kind::option: return "[" + generated_name(it.k, it.number) + ": " + shown(it.alternatives) + "]";
    case kind::repetition:
      return "{" + generated_name(it.k, it.number) + "/" + generated_name(kind::group, it.body_number) + ": " +
             shown(it.alternatives) + "}";
    default: return it.text;
  }
}

/// Alternatives joined by " | ", items by blanks.
std::string shown(const std::vector<alternative>& alts) {
  std::string s;
  for (const alternative& a : alts) {
    if (&a != &alts.front()) s += " | ";
    for (const item& it : a.items) s += (&it == &a.items.front() ? "" : " ") + shown(it);
  }
  return s;
}

/// Every rule as "NAME@LINE-LAST: alternatives", one a line.
std::string shown(const syntax& s) {
  std::string out;
  for (const rule& r : s.rules)
    out += r.name + "@" + std::to_string(r.at.radek) + "-" + std::to_string(r.last_line) + ": " +
           shown(r.alternatives) + "\n";
  return out;
}

TEST(SynTree, EveryConstructAndRulexpandsNumbers) {
  syntax s = tree_of(
      "e = t { ( '+' / '-' ) t } , .\r\n"
      "t = [ '-' ] 'id' / ( ) / ; [ [ 'x' ] / 'y' ] .\r\n"
      "u =\r\n  { { 'a' } }\r\n  .\r\n");
  EXPECT_EQ(shown(s),
            "e@1-1: t {_s1/_k2: (_k4: '+' | '-') t} [,]\n"
            "t@2-2: [_h1: '-'] 'id' | (_k1: ) | [n] [_h2: [_h3: 'x'] | 'y']\n"
            "u@3-5: {_s2/_k3: {_s3/_k5: 'a'}}\n");
  EXPECT_FALSE(s.faulty);
  EXPECT_TRUE(s.findings.empty());
  EXPECT_EQ(s.lines.size(), 5u);
  EXPECT_EQ(s.lines[3], "  { { 'a' } }");
}

TEST(SynTree, AFaultyTextIsDrawnAsFarAsItCanBeRead) {
  struct row {
    const char* text;
    const char* rules;
  };
  const row rows[] = {
      {"a = ( b . c = d .", "a@1-1: (_k1: b)\nc@1-1: d\n"},             // a "." inside brackets
      {"a = b c = d .", "a@1-1: b\nc@1-1: d\n"},                        // a "." missing
      {"a = ( b ] c ) .", "a@1-1: (_k1: b c)\n"},                       // a stray closing bracket
      {"a = ( [ b ) c .", "a@1-1: (_k1: [_h1: b]) c\n"},                // crossed
      {"'x' = y . a = b = c .", "a@1-1: b\n"},                          // no name; "b =" begins a rule
      {"a = { b", "a@1-1: {_s1/_k1: b}\n"},                             // the end inside a bracket
      {"a = b * / .\r\n", "a@1-1: b * | \n"},                           // a character of no meaning
  };
  for (const row& r : rows) {
    syntax s = tree_of(r.text);
    if (std::string(r.text) == "'x' = y . a = b = c .") {
      EXPECT_EQ(shown(s), "a@1-1: \nb@1-1: c\n") << r.text;
      continue;
    }
    EXPECT_EQ(shown(s), r.rules) << r.text;
  }
}

/// The lines that rulexpand writes between its totals and the SNT file's
/// name: the faults of the text.
std::string rulexpand_findings(const std::string& text) {
  std::string dir = fresh_dir("faults");
  rulexpand_test::result r = rulexpand_test::expand(text, dir);
  std::size_t from = r.out.find('\n', r.out.find("[] ")) + 1;
  std::size_t to = r.out.find("Pisi syntaxi");
  std::string lines = r.out.substr(from, to - from);
  // The file is named by its full path there, g.syn here.
  for (std::size_t at; (at = lines.find(dir)) != std::string::npos;) lines.erase(at, dir.size());
  return lines;
}

TEST(SynTree, ReportsTheFaultsOfRandomTextsAsRulexpandDoes) {
  // Quotes left open among them, short and near the reader's limits, which
  // later passes read on into.
  const std::string q230 = "'" + std::string(230, 'q'), q245 = "'" + std::string(245, 'q');
  const std::string pieces[] = {"(", ")", "[", "]", "{", "}", "a", "_k1", "'x'", "'y", "''", ".", "=", "/", ",",
                                "*", "\t", " ", "\r\n", "\n", q230, q245};
  std::mt19937 rng(19);
  for (int round = 0; round < 400; ++round) {
    std::string text = round % 3 == 0 ? "" : "r = ";
    int n = int(rng() % 30);
    for (int i = 0; i < n; ++i) text += pieces[rng() % std::size(pieces)] + " ";
    syntax s = tree_of(text);
    std::string ours;
    for (const std::string& line : s.findings) ours += line + "\n";
    EXPECT_EQ(ours, rulexpand_findings(text)) << text;
  }
}

TEST(SynTree, ATextNestedTooDeepStopsWhereRulexpandStops) {
  std::string text = "a = b .\nc = " + std::string(101, '(') + " d .";
  syntax s = tree_of(text);
  EXPECT_EQ(s.findings, std::vector<std::string>{"g.syn:2:105: zavorky vnoreny hloubeji nez 100 urovni"});
  EXPECT_TRUE(s.faulty);
  ASSERT_EQ(s.rules.size(), 2u);
  EXPECT_EQ(s.rules[0].name, "a");
}

TEST(SynTree, SplitsLinesAsTheReaderCountsThem) {
  EXPECT_EQ(split_lines("a\nb\r\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(split_lines("a\n\nb\n"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(split_lines("a\nb\x1a" "c\nd"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(split_lines("").empty());
}

}  // namespace
