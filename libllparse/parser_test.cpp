#include <gtest/gtest.h>

#include <random>

#include "common/capacity.h"
#include "libllparse/llparse.h"
#include "libllparse/test_support.h"

using namespace llparse;
using llparse_test::TableTest;
using llparse_test::tokens_of;

namespace {

/// Every event as a line of text: "rule N r depth", "token T text depth",
/// "marker M kind depth", "error ...".
class recorder : public events {
 public:
  explicit recorder(const table& t) : t_(t) {}
  void rule(symbol n, int r, std::size_t depth) override {
    lines.push_back("rule " + t_.names[static_cast<std::size_t>(n)] + " " + std::to_string(r) + " " +
                    std::to_string(depth));
  }
  void token(const llparse::token& tok, std::size_t depth) override {
    lines.push_back("token " + t_.names[static_cast<std::size_t>(tok.terminal)] + " " + std::string(tok.text) +
                    " " + std::to_string(depth));
  }
  void marker(symbol s, marker_kind kind, const llparse::token& at, std::size_t depth) override {
    lines.push_back("marker " + t_.names[static_cast<std::size_t>(s)] + " " + std::to_string(int(kind)) + " at " +
                    std::to_string(at.column) + " " + std::to_string(depth));
  }
  void error(const syntax_error& e) override { lines.push_back("error " + describe(t_, e)); }
  std::vector<std::string> lines;

 private:
  const table& t_;
};

/// Feeds the words to p; the status after the last token fed.
status feed_all(parser& p, const std::vector<llparse::token>& toks) {
  status s = status::more;
  for (const llparse::token& tok : toks) {
    s = p.feed(tok);
    if (s != status::more) break;
  }
  return s;
}

const char* const expression_grammar =
    "e => t r # r => '+' t r | # t => f u # u => '*' f u | # f => '(' e ')' | 'id' #";

TEST_F(TableTest, ReportsTheLeftmostDerivationTokensAndMarkersInOrder) {
  table t = table_of("s => 'a' [,] b [n] 'c' # b => [<] 'b' | #");
  recorder r(t);
  parser p(t, &r);
  std::vector<std::string> texts;
  EXPECT_EQ(feed_all(p, tokens_of(t, "a b c", texts)), status::accepted);
  EXPECT_EQ(r.lines, (std::vector<std::string>{
                         "rule s 1 0", "token 'a' a 1", "marker [,] 0 at 2 1", "rule b 2 1",
                         "marker [<] 4 at 2 2", "token 'b' b 2", "marker [n] 2 at 3 1", "token 'c' c 1",
                         "token   0"}));
  r.lines.clear();
  p.restart();
  EXPECT_EQ(feed_all(p, tokens_of(t, "a c", texts)), status::accepted);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"rule s 1 0", "token 'a' a 1", "marker [,] 0 at 2 1",
                                               "rule b 3 1", "marker [n] 2 at 2 1", "token 'c' c 1",
                                               "token   0"}));
}

TEST_F(TableTest, ASyntaxErrorNamesTheTokenAndWhatTheTableHas) {
  table t = table_of(expression_grammar);
  struct row {
    const char* words;
    long column;
    const char* message;
  } rows[] = {
      {"id + * id", 3, "chyba syntaxe: neocekavany '*', ocekavano jedno z '(', 'id'"},
      // u and r derive the empty string: what can begin them, then the ')'
      // below them, not the end of the input that may follow them elsewhere
      {"( id id", 3, "chyba syntaxe: neocekavany 'id', ocekavano jedno z ')', '*', '+'"},
      // the stack as the token found it, before u and r vanished for it
      {"( id", 3, "chyba syntaxe: neocekavany konec vstupu, ocekavano jedno z ')', '*', '+'"},
      // the whole stack can vanish: the end of the input
      {"id )", 2, "chyba syntaxe: neocekavany ')', ocekavano jedno z konec vstupu, '*', '+'"},
      {"", 1, "chyba syntaxe: neocekavany konec vstupu, ocekavano jedno z '(', 'id'"},
  };
  for (const row& w : rows) {
    for (bool with_events : {false, true}) {
      recorder r(t);
      parser p(t, with_events ? &r : nullptr);
      std::vector<std::string> texts;
      EXPECT_EQ(feed_all(p, tokens_of(t, w.words, texts)), status::rejected) << w.words;
      EXPECT_EQ(p.error().column, w.column) << w.words;
      EXPECT_EQ(describe(t, p.error()), w.message) << w.words;
      if (with_events) {
        EXPECT_EQ(r.lines.back(), std::string("error ") + w.message);
      }
    }
  }
  // A terminal on top expects itself; a token's text is named when it says more.
  table g = table_of("s => 'begin' 'ident' 'end' #");
  parser p(g);
  std::vector<std::string> texts;
  EXPECT_EQ(feed_all(p, tokens_of(g, "begin@BEGIN ident@x ident@y", texts)), status::rejected);
  EXPECT_EQ(describe(g, p.error()), "chyba syntaxe: neocekavany 'ident' y, ocekavano 'end'");
  EXPECT_EQ(p.error().expected, (std::vector<symbol>{g.find_terminal("end")}));
  // The text as a token stream writes it: the message stays one line.
  parser q(g);
  EXPECT_EQ(q.feed({g.find_terminal("begin"), "begin", 1, 1}), status::more);
  EXPECT_EQ(q.feed({g.find_terminal("begin"), "a\nb\tc", 1, 7}), status::rejected);
  EXPECT_EQ(describe(g, q.error()), "chyba syntaxe: neocekavany 'begin' a\\nb\\tc, ocekavano 'ident'");
  // Every byte below 32 escaped, and a long text cut after 60 bytes.
  std::string raw = std::string("\0\x1a", 2) + std::string(10000, 'z');
  parser r(g);
  EXPECT_EQ(r.feed({g.find_terminal("end"), raw, 1, 1}), status::rejected);
  EXPECT_EQ(describe(g, r.error()),
            "chyba syntaxe: neocekavany 'end' \\x00\\x1A" + std::string(58, 'z') + "..., ocekavano 'begin'");
  // After the end nothing more is taken.
  EXPECT_EQ(p.feed({g.find_terminal("end"), "end", 1, 9}), status::rejected);
}

// What the caller hands in is checked, not trusted: a token of no terminal
// of the table, an error of symbols the table lacks, a table never loaded.
TEST_F(TableTest, WhatTheCallerGivesComesBackAsAValue) {
  table t = table_of(expression_grammar);
  for (bool with_events : {false, true}) {
    for (symbol bad : {9999, t.terminals + 1, -1}) {
      recorder r(t);
      parser p(t, with_events ? &r : nullptr);
      EXPECT_EQ(p.feed({t.find_terminal("id"), "id", 1, 1}), status::more);
      EXPECT_EQ(p.feed({bad, "?", 1, 4}), status::rejected);
      EXPECT_EQ(p.error().kind, error_kind::unknown_terminal);
      EXPECT_EQ(p.error().column, 4);
      EXPECT_EQ(describe(t, p.error()), "chyba vstupu: neznamy terminal " + std::to_string(bad));
    }
  }
  // An error made by the caller, of symbols past the table's.
  syntax_error e;
  e.found = 9999;
  e.text = "x";
  e.top = -3;
  e.expected = {0, 70000, t.find_terminal("id")};
  EXPECT_EQ(describe(t, e), "chyba syntaxe: neocekavany symbol 9999, ocekavano jedno z konec vstupu, symbol 70000, 'id'");
  e.kind = error_kind::table_loop;
  EXPECT_EQ(describe(t, e), "chyba tabulky: rozklad symbol -3 se zacykli u symbol 9999");
  e.kind = error_kind::stack_limit;
  EXPECT_EQ(describe(table{}, e), "chyba syntaxe: zasobnik prekrocil mez 0 polozek u symbol 9999");

  // A table that load_table did not fill has no rules: every input is refused.
  table none;
  EXPECT_EQ(none.rules(), 0);
  EXPECT_EQ(none.start(), 0);
  EXPECT_TRUE(none.right_side(1).empty());
  EXPECT_EQ(none.cell(1, 0), 0);
  EXPECT_EQ(none.find_terminal("id"), 0);
  for (bool with_events : {false, true}) {
    recorder r(none);
    parser p(none, with_events ? &r : nullptr);
    EXPECT_EQ(p.feed({0, "", 1, 1}), status::rejected);
    EXPECT_EQ(p.error().kind, error_kind::no_table);
    EXPECT_EQ(describe(none, p.error()), "chyba tabulky: tabulka nema zadne pravidlo");
    p.restart();
    EXPECT_EQ(p.feed({1, "", 1, 1}), status::rejected);
  }
  // Rule numbers past the table's have no right side.
  EXPECT_TRUE(t.right_side(0).empty());
  EXPECT_TRUE(t.right_side(t.rules() + 1).empty());
  EXPECT_EQ(t.right_side(1).size(), 2u);
}

// The stack grows as the input nests, up to its limit: past it the token at
// which it would grow is refused, with or without events.
TEST_F(TableTest, TheStackGrowsUpToItsLimit) {
  table t = table_of("s => '(' s ')' | 'x' #");
  std::string words;
  for (int i = 0; i < 60; ++i) words += "( ";
  words += "x";
  for (int i = 0; i < 60; ++i) words += " )";
  std::vector<std::string> texts;
  std::vector<llparse::token> toks = tokens_of(t, words, texts);
  for (bool with_events : {false, true}) {
    recorder r(t);
    parser big(t, with_events ? &r : nullptr);
    EXPECT_EQ(feed_all(big, toks), status::accepted);
    // Before the 41st '(' the end mark, 40 ')' and s fill 42 entries;
    // '(' s ')' in place of s makes 44.
    parser small(t, with_events ? &r : nullptr, 43);
    EXPECT_EQ(feed_all(small, toks), status::rejected);
    EXPECT_EQ(small.error().kind, error_kind::stack_limit);
    EXPECT_EQ(small.error().column, 41);
    EXPECT_EQ(describe(t, small.error()), "chyba syntaxe: zasobnik prekrocil mez 43 polozek u '('");
    parser tiny(t, nullptr, 1);
    EXPECT_EQ(feed_all(tiny, toks), status::rejected);
    EXPECT_EQ(tiny.error().kind, error_kind::stack_limit);
  }
}

TEST_F(TableTest, ALoopingCellIsAnErrorNotAHang) {
  table t = load(bytes_with("s => s 'x' | 'y' #", {{"s", "'y'", 1}, {"s", "'x'", 2}}));
  for (bool with_events : {false, true}) {
    recorder r(t);
    parser p(t, with_events ? &r : nullptr);
    std::vector<std::string> texts;
    EXPECT_EQ(feed_all(p, tokens_of(t, "y", texts)), status::rejected);
    EXPECT_EQ(p.error().kind, error_kind::table_loop);
    EXPECT_EQ(describe(t, p.error()), "chyba tabulky: rozklad s se zacykli u 'y'");
  }
}

// The parser without events takes whole chains of expansions at once; with
// events it goes step by step. On any input both come to the same end at
// the same token, also near the stack's limit.
TEST_F(TableTest, ShortcutsEndLikeSingleSteps) {
  table t = table_of("s => st m # m => ';' st m | # st => 'if' e 'then' st el | 'id' ':=' e | 'begin' s 'end' | # "
                     "el => | 'else' st # e => t r # r => '+' t r | # t => f u # u => '*' f u | # "
                     "f => '(' e ')' | 'id' #");
  const char* words[] = {"if", "then", "else", "id", ":=", "begin", "end", ";", "+", "*", "(", ")"};
  std::mt19937 rng(7);
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    int n = static_cast<int>(rng() % 30);
    for (int i = 0; i < n; ++i) text += std::string(words[rng() % 12]) + " ";
    if (round % 3 == 0) text = "begin begin id := ( ( id ) ) ; if id then id := id else ; end end";
    std::vector<std::string> texts;
    std::vector<llparse::token> toks = tokens_of(t, text, texts);
    std::size_t limit = 8 + rng() % 30;
    recorder r(t);
    parser fast(t, nullptr, limit), slow(t, &r, limit);
    status a = feed_all(fast, toks), b = feed_all(slow, toks);
    ASSERT_EQ(a, b) << text << " limit " << limit;
    accepted += a == status::accepted;
    if (a == status::rejected) {
      ASSERT_EQ(fast.error().column, slow.error().column) << text;
      ASSERT_EQ(describe(t, fast.error()), describe(t, slow.error())) << text;
    }
  }
  EXPECT_GT(accepted, 100);
  // Expansions that hold more entries on the way than they leave: the
  // shortcut is taken only where the steps would stay within the limit.
  table deep = table_of("s => v1 'x' # v1 => v2 w w w w w w w w w w # v2 => v3 w w w w w w w w w w # "
                        "v3 => w w w w w w w w w w # w => #");
  std::vector<std::string> texts;
  std::vector<llparse::token> toks = tokens_of(deep, "x", texts);
  int refused = 0;
  for (std::size_t limit = 1; limit < 60; ++limit) {
    recorder r(deep);
    parser fast(deep, nullptr, limit), slow(deep, &r, limit);
    status a = feed_all(fast, toks), b = feed_all(slow, toks);
    ASSERT_EQ(a, b) << "limit " << limit;
    refused += a == status::rejected;
  }
  EXPECT_GT(refused, 20);
}

// The same on random grammars, with cells of several rules, where
// shortcuts end in the shortcuts of other cells.
TEST_F(TableTest, ShortcutsEndLikeSingleStepsOnRandomTables) {
  std::mt19937 rng(5);
  int accepted = 0, rejected = 0, deep = 0;
  for (int round = 0; round < 120; ++round) {
    table t = table_of(llparse_test::random_rules(rng));
    for (int input = 0; input < 20; ++input) {
      // Mostly tokens that the parse takes (one of a few that the table
      // has where it stopped), now and then any.
      std::vector<llparse::token> toks;
      for (int i = 0, n = static_cast<int>(rng() % 16); i < n; ++i) {
        toks.push_back({1 + static_cast<symbol>(rng() % static_cast<unsigned>(t.terminals)), "", 1, i + 1});
        parser probe(t);
        if (rng() % 8 == 0 || feed_all(probe, toks) != status::rejected) continue;
        std::vector<symbol> next = probe.error().expected;
        for (int tries = 0; tries < 4 && !next.empty(); ++tries) {
          toks.back().terminal = next[rng() % next.size()];
          parser again(t);
          if (toks.back().terminal != 0 && feed_all(again, toks) == status::more) break;
        }
        if (toks.back().terminal == 0) toks.back().terminal = 1;
      }
      toks.push_back({0, "", 1, static_cast<long>(toks.size()) + 1});
      std::size_t limit = rng() % 2 == 0 ? default_stack_limit : 2 + rng() % 40;
      recorder r(t);
      parser fast(t, nullptr, limit), slow(t, &r, limit);
      status a = feed_all(fast, toks), b = feed_all(slow, toks);
      ASSERT_EQ(a, b) << "round " << round << " input " << input;
      if (a == status::rejected) {
        ASSERT_EQ(fast.error().column, slow.error().column) << "round " << round << " input " << input;
        ASSERT_EQ(describe(t, fast.error()), describe(t, slow.error())) << "round " << round;
      }
      ++(a == status::accepted ? accepted : rejected);
      deep += a == status::accepted ? toks.size() > 4 : slow.error().column > 4;
    }
  }
  EXPECT_GT(accepted, 100);
  EXPECT_GT(rejected, 100);
  EXPECT_GT(deep, 300);  // past the fourth token
}

// On a table of many nonterminals and terminals every step takes its own
// cell, with events and without: x0 .. x(n-2) by their first rules and
// x(n-1) by its second is the derivation of its sentence, and a terminal
// that xj has no cell for is refused at its place, naming xj's two.
TEST_F(TableTest, AWideTableParsesByItsOwnCells) {
  const int n = capacity::velky_sklad ? 20000 : 300, terminals = capacity::velky_sklad ? 20000 : 390;
  table t = load(llparse_test::wide_image(n, terminals).bytes());
  std::vector<llparse::token> toks;
  for (int i = 0; i < n; ++i) {
    auto [a, b] = llparse_test::wide_heads(i, terminals);
    toks.push_back({i + 1 < n ? a : b, "", 1, i + 1});
  }
  toks.push_back({0, "", 1, n + 1});
  /// The rules applied, in order.
  struct rules_seen : events {
    std::vector<int> rules;
    void rule(symbol, int r, std::size_t) override { rules.push_back(r); }
  } seen;
  std::vector<int> derivation;
  for (int i = 0; i < n; ++i) derivation.push_back(i + 1 < n ? 2 * i + 1 : 2 * i + 2);
  const int j = n / 2;
  auto [a, b] = llparse_test::wide_heads(j, terminals);
  symbol stranger = 1;
  while (stranger == a || stranger == b) ++stranger;
  for (events* ev : {static_cast<events*>(nullptr), static_cast<events*>(&seen)}) {
    parser p(t, ev);
    EXPECT_EQ(feed_all(p, toks), status::accepted);
    if (ev != nullptr) {
      EXPECT_EQ(seen.rules, derivation);
    }
    std::vector<llparse::token> wrong = toks;
    wrong[static_cast<std::size_t>(j)].terminal = stranger;
    p.restart();
    EXPECT_EQ(feed_all(p, wrong), status::rejected);
    EXPECT_EQ(p.error().column, j + 1);
    EXPECT_EQ(p.error().top, terminals + 1 + j);
    EXPECT_EQ(p.error().expected, (std::vector<symbol>{std::min(a, b), std::max(a, b)}));
  }
}

}  // namespace

namespace {

/// The rules and markers of the events, as reference_parse's derivation holds them.
class derivation : public events {
 public:
  void rule(symbol, int r, std::size_t) override { steps.push_back(r); }
  void marker(symbol s, marker_kind, const llparse::token&, std::size_t) override { steps.push_back(-s); }
  std::vector<int> steps;
};

/// Tokens of the terminals, each with its place as text.
std::vector<llparse::token> tokens_at(const std::vector<symbol>& terminals) {
  std::vector<llparse::token> toks;
  for (std::size_t i = 0; i < terminals.size(); ++i) toks.push_back({terminals[i], "", 1, static_cast<long>(i) + 1});
  return toks;
}

}  // namespace

// The cells that are not LL(1), each decided by the tokens that follow:
// the rule that can go on is taken, the events tell only that derivation,
// and when none can, the error stands where the last of them failed.
TEST_F(TableTest, AConflictCellIsDecidedByTheTokensThatFollow) {
  struct example {
    const char* what;
    const char* grammar;
    const char* words;
    std::size_t lookahead;
    const char* outcome;  ///< the rules taken, or the error's column and message
  };
  const example examples[] = {
      {"an Oberon qualident: a name alone", "t => q | 'array' 'of' t # q => h 'ident' # h => 'ident' '.' | #",
       "ident", 64, "1 3 5"},
      {"a qualified name", "t => q | 'array' 'of' t # q => h 'ident' # h => 'ident' '.' | #",
       "array of ident . ident", 64, "2 1 3 4"},
      {"an assignment", "s => a | c # a => 'ident' ':=' 'ident' # c => 'ident' p # p => '(' 'ident' ')' | #",
       "ident := ident", 64, "1 3"},
      {"a call", "s => a | c # a => 'ident' ':=' 'ident' # c => 'ident' p # p => '(' 'ident' ')' | #",
       "ident ( ident )", 64, "2 4 5"},
      {"neither: the terminals of both", "s => a | c # a => 'ident' ':=' 'ident' # c => 'ident' p # p => '(' 'ident' ')' | #",
       "ident ident", 64, "2: chyba syntaxe: neocekavany 'ident', ocekavano jedno z konec vstupu, '(', ':='"},
      {"a repetition whose exit looks like its body", "s => l 'x' 'y' # l => 'x' 'z' l | #", "x z x z x y", 64,
       "1 2 2 3"},
      {"a cell of three rules", "s => 'a' 'b' | 'a' 'c' 'd' | 'a' 'c' 'e' #", "a c e", 64, "3"},
      {"the last two rules fail at the same token", "s => 'a' 'b' | 'a' 'c' 'd' | 'a' 'c' 'e' #", "a c b", 64,
       "3: chyba syntaxe: neocekavany 'b', ocekavano jedno z 'd', 'e'"},
      {"more tokens than it may look at: the policy", "s => 'a' 'a' 'a' 'b' | 'a' 'a' 'a' 'c' #", "a a a c", 3,
       "4: chyba syntaxe: neocekavany 'c', ocekavano 'b'"},
      {"as many as it needs", "s => 'a' 'a' 'a' 'b' | 'a' 'a' 'a' 'c' #", "a a a c", 4, "2"},
      {"an ambiguity: the policy", "s => a | b # a => 'x' # b => 'x' #", "x", 64, "1 3"},
      {"the dangling else binds to the nearest if", "s => 'if' 'ident' 'then' s e | 'ident' # e => 'else' s | #",
       "if ident then if ident then ident else ident", 64, "1 1 2 3 2 4"},
      {"the policy alone", "s => a | c # a => 'ident' ':=' 'ident' # c => 'ident' p # p => '(' 'ident' ')' | #",
       "ident ( ident )", 1, "2: chyba syntaxe: neocekavany '(', ocekavano ':='"},
  };
  for (const example& e : examples) {
    table t = table_of(e.grammar);
    for (bool with_events : {true, false}) {
      derivation d;
      parser p(t, with_events ? &d : nullptr, default_stack_limit, e.lookahead);
      std::vector<std::string> texts;
      status s = feed_all(p, tokens_of(t, e.words, texts));
      std::string got;
      if (s == status::accepted) {
        for (int r : d.steps) got += (got.empty() ? "" : " ") + std::to_string(r);
        if (!with_events) got = std::string(e.outcome).find(':') == std::string::npos ? e.outcome : "accepted";
      } else {
        got = std::to_string(p.error().column) + ": " + describe(t, p.error());
      }
      EXPECT_EQ(got, e.outcome) << e.what << (with_events ? " (events)" : "");
    }
  }
}

// A cell whose expansions pass through a conflict cell that is decided by
// looking ahead has no shortcut, whatever rules the conflict's cell holds:
// here x's cell holds y's rules, as a table written by hand may. A
// shortcut of s that took the policy's rule for x would refuse "a c"
// without events, which the parse with events accepts.
TEST_F(TableTest, NoShortcutPassesACellDecidedByLookingAhead) {
  table t = load(bytes_with("s => x # x => y # y => 'a' 'b' | 'a' 'c' #",
                            {{"s", "'a'", 1}, {"x", "'a'", 3}, {"x", "'a'", 4}, {"y", "'a'", 3}}));
  ASSERT_EQ(t.conflicts.size(), 1u);
  ASSERT_TRUE(t.conflicts[0].ahead);
  for (auto [words, rules] : {std::pair("a b", "1 3"), std::pair("a c", "1 4")}) {
    for (bool with_events : {true, false}) {
      derivation d;
      parser p(t, with_events ? &d : nullptr);
      std::vector<std::string> texts;
      status s = feed_all(p, tokens_of(t, words, texts));
      EXPECT_EQ(s, status::accepted) << words << (with_events ? " (events)" : "") << ": " << describe(t, p.error());
      std::string got;
      for (int r : d.steps) got += (got.empty() ? "" : " ") + std::to_string(r);
      if (with_events) {
        EXPECT_EQ(got, rules) << words;
      }
    }
  }
}

// Tokens are held while a decision is open and given back as it closes:
// the parse ends at the same token whatever the caller feeds after it.
TEST_F(TableTest, TheCallerFeedsOneTokenAtATime) {
  table t = table_of("s => a ';' s | # a => 'ident' ':=' 'ident' | 'ident' #");
  recorder r(t);
  parser p(t, &r);
  std::vector<std::string> texts;
  std::vector<llparse::token> toks = tokens_of(t, "ident@x := ident@y ; ident@z ;", texts);
  std::vector<status> seen;
  for (const llparse::token& tok : toks) seen.push_back(p.feed(tok));
  EXPECT_EQ(seen.back(), status::accepted);
  // The tokens' texts reach the events though the caller's were views.
  EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "token 'ident' x 2"), 1);
  EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "token 'ident' z 3"), 1);
  EXPECT_EQ(std::count_if(r.lines.begin(), r.lines.end(), [](const std::string& l) { return l.rfind("rule a", 0) == 0; }), 2);
}

TEST_F(TableTest, TheParserCountsHowEachConflictWasDecided) {
  table t = table_of("s => 'if' 'ident' 'then' s e | 'ident' # e => 'else' s | #");
  ASSERT_EQ(t.conflicts.size(), 1u);
  for (std::size_t k : {std::size_t{64}, std::size_t{3}, std::size_t{1}}) {
    parser p(t, nullptr, default_stack_limit, k);
    p.count_conflicts();
    std::vector<std::string> texts;
    // The else of the only if: the empty rule cannot go on.
    EXPECT_EQ(feed_all(p, tokens_of(t, "if ident then ident else ident", texts)), status::accepted);
    p.restart();
    // The dangling else: the rule of the inner if can go on wherever the
    // empty rule can (its stack is the other's with the outer if's option
    // left), so the policy decides at the else.
    EXPECT_EQ(feed_all(p, tokens_of(t, "if ident then if ident then ident else ident", texts)), status::accepted);
    const conflict_count& c = p.conflict_counts()[0];
    EXPECT_EQ(c.met, 2u) << k;
    EXPECT_EQ(c.ahead, k > 1 ? 1u : 0u) << k;
    EXPECT_EQ(c.ambiguous, k > 1 ? 1u : 0u) << k;
    EXPECT_EQ(c.most, k > 1 ? 1u : 0u) << k;
  }
}

// On generated grammars with conflicts, the parser looking as far ahead as
// the input goes takes exactly the derivation that the backtracking
// reference takes, with events and without; and one that may look at K
// tokens does the same wherever no decision needed more.
TEST_F(TableTest, LookingAheadParsesAsBacktrackingDoes) {
  std::mt19937 rng(17);
  int accepted = 0, rejected = 0, decided_later = 0, within = 0;
  for (int round = 0; round < 300; ++round) {
    table t = table_of(llparse_test::random_rules(rng));
    if (t.conflicts.empty()) continue;
    for (int input = 0; input < 12; ++input) {
      std::vector<symbol> words = llparse_test::random_sentence(t, rng);
      if (rng() % 4 == 0 && words.size() > 1) words[rng() % (words.size() - 1)] = 1 + static_cast<symbol>(rng() % static_cast<unsigned>(t.terminals));
      llparse_test::reference_parse want = llparse_test::backtrack(t, words);
      if (want.gave_up) continue;
      std::vector<llparse::token> toks = tokens_at(words);
      derivation d;
      parser far(t, &d, default_stack_limit, 1000), plain(t, nullptr, default_stack_limit, 1000);
      far.count_conflicts();
      status s = feed_all(far, toks);
      ASSERT_EQ(s == status::accepted, want.accepted) << "round " << round << " input " << input;
      if (want.accepted) {
        ASSERT_EQ(d.steps, want.derivation) << "round " << round << " input " << input;
      }
      ASSERT_EQ(feed_all(plain, toks), s) << "round " << round << " input " << input;
      if (s == status::rejected) {
        ASSERT_EQ(plain.error().column, far.error().column) << "round " << round << " input " << input;
        ASSERT_EQ(describe(t, plain.error()), describe(t, far.error())) << "round " << round;
      }
      ++(want.accepted ? accepted : rejected);
      std::size_t needed = 0;
      for (const conflict_count& c : far.conflict_counts()) needed = std::max(needed, c.most);
      decided_later += needed > 1;
      for (std::size_t k : {std::size_t{2}, std::size_t{3}}) {
        if (needed > k) continue;
        ++within;
        derivation dk;
        parser near(t, &dk, default_stack_limit, k);
        ASSERT_EQ(feed_all(near, toks), s) << "round " << round << " input " << input << " k " << k;
        ASSERT_EQ(dk.steps, d.steps) << "round " << round << " input " << input << " k " << k;
        if (s == status::rejected) {
          ASSERT_EQ(describe(t, near.error()), describe(t, far.error()));
        }
      }
    }
  }
  EXPECT_GT(accepted, 300);
  EXPECT_GT(rejected, 100);
  EXPECT_GT(decided_later, 100);  // decisions that looked past the conflict's own token
  EXPECT_GT(within, 500);
}

// parse() takes a lexical description's plain tokens straight from the
// scanner's run into the parser's fast path: it ends as the parse with
// events of the same text read a byte at a time (each token by the
// scanner's slow path, one by one) does, at the same place, over inputs of
// many of the scanner's blocks, with faults, dangling elses and stacks near
// their limit.
TEST_F(TableTest, AParseOfADescriptionsTokensEndsAsTheTokensFedOneByOne) {
  table t = table_of("s => st m # m => ';' st m | # st => 'if' e 'then' st el | 'id' ':=' e | 'begin' s 'end' | # "
                     "el => | 'else' st # e => t r # r => '+' t r | # t => f u # u => '*' f u | # "
                     "f => '(' e ')' | 'id' | 'num' #");
  std::vector<description_fault> faults;
  auto lexicon = make_lexicon(t, "id [a-z]+\nnum [0-9]+\n%line-comment --", faults);
  ASSERT_NE(lexicon, nullptr);
  const char* statement[] = {"x := a + b * ( c + 12 ) ;\n", "if a then if b then y := 1 else y := 2 ;\n",
                             "begin z := ( ( a ) ) * 3 end ;\n", "  -- a comment\n", " ; ", "\r\n"};
  std::mt19937 rng(16);
  int accepted = 0;
  for (int round = 0; round < 60; ++round) {
    std::string text = "begin\n";
    std::size_t n = round % 4 == 0 ? 4000 : rng() % 40;
    for (std::size_t i = 0; i < n; ++i) text += statement[rng() % std::size(statement)];
    text += "x := 0 end";
    // A token out of place, a byte that begins none, or none of them.
    std::size_t at = rng() % text.size();
    if (round % 3 == 1) text.insert(at, " then ");
    if (round % 5 == 2) text.insert(at, " ? ");
    std::size_t limit = round % 7 == 3 ? 12 + rng() % 20 : default_stack_limit;
    std::size_t chunk = round % 2 ? 0 : 2 + rng() % 9000;
    auto run = [&](events* ev, lex_error& fault) {
      parser p(t, ev, limit);
      lexer in(lexicon, llparse_test::chunked_reader(text, ev != nullptr ? 1 : chunk));
      status s = parse(in, p, fault);
      std::string end = std::to_string(static_cast<int>(s)) + " " + fault.message + " " + std::to_string(fault.line) +
                        ":" + std::to_string(fault.column);
      if (s == status::rejected && fault.message.empty())
        end += describe(t, p.error()) + " " + std::to_string(p.error().line) + ":" + std::to_string(p.error().column);
      return end;
    };
    recorder r(t);
    lex_error fast_fault, slow_fault;
    std::string fast = run(nullptr, fast_fault), slow = run(&r, slow_fault);
    ASSERT_EQ(fast, slow) << "round " << round;
    accepted += fast[0] == '1';
  }
  EXPECT_GT(accepted, 10);
}
