#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "libllparse/llparse.h"
#include "libllparse/test_support.h"

using namespace llparse;
using llparse_test::TableTest;
using llparse_test::tokens_of;

namespace {

/// What a parse with repairs reported, as lines ("error ...", "skipped T",
/// "inserted T", "token T"), and the input as the repairs left it.
class repairs_seen : public events {
 public:
  explicit repairs_seen(const table& t) : t_(t) {}
  void token(const llparse::token& tok, std::size_t) override {
    lines.push_back("token " + t_.names[static_cast<std::size_t>(tok.terminal)]);
    if (tok.terminal != 0) repaired.push_back(tok.terminal);
    ended = ended || tok.terminal == 0;
  }
  void inserted(const llparse::token& tok, std::size_t) override {
    lines.push_back("inserted " + t_.names[static_cast<std::size_t>(tok.terminal)]);
    repaired.push_back(tok.terminal);
  }
  void skipped(const llparse::token& tok, std::size_t) override {
    lines.push_back("skipped " + t_.names[static_cast<std::size_t>(tok.terminal)]);
  }
  void error(const syntax_error& e) override {
    lines.push_back("error " + std::to_string(e.column) + ": " + describe(t_, e));
    if (stop_at_error != nullptr) stop_at_error->stop();
  }
  std::vector<std::string> lines;
  std::vector<symbol> repaired;
  bool ended = false;
  parser* stop_at_error = nullptr;  ///< stopped at the first error event

 private:
  const table& t_;
};

/// Feeds every token to p up to the end of the parse; the errors reported
/// as "COLUMN: MESSAGE", in order.
std::vector<std::string> errors_of(parser& p, const table& t, const std::vector<llparse::token>& toks,
                                   status& end) {
  std::vector<std::string> out;
  end = status::more;
  for (const llparse::token& tok : toks) {
    end = p.feed(tok);
    for (const syntax_error& e : p.new_errors()) out.push_back(std::to_string(e.column) + ": " + describe(t, e));
    if (end != status::more) break;
  }
  return out;
}

/// The terminals as tokens, each at its place as column.
std::vector<llparse::token> tokens_at(const std::vector<symbol>& terminals) {
  std::vector<llparse::token> toks;
  for (std::size_t i = 0; i < terminals.size(); ++i) toks.push_back({terminals[i], "", 1, static_cast<long>(i) + 1});
  return toks;
}

const char* const statements =
    "p => s '.' # s => 'while' e 'do' s | 'if' e 'then' s | 'begin' s l 'end' | 'id' ':=' e | # "
    "l => ';' s l | # e => t r # r => '+' t r | '=' t | # t => 'id' | 'num' | '(' e ')' | 'odd' t #";

// Each kind of repair, as the message says it, and the events of the
// repaired input: a terminal put in, tokens left out, both, a missing
// construct by the shortest string of its nonterminal, the rest at the end
// of the input, and a skip to a token that the stack can take.
TEST_F(TableTest, EachKindOfRepairIsReportedAndMade) {
  table t = table_of(statements);
  struct example {
    const char* words;
    const char* error;
  } examples[] = {
      {"while id id := num .",
       "3: chyba syntaxe: neocekavany 'id', ocekavano jedno z '+', '=', 'do', vlozeno 'do'"},
      {"id := num ) .", "4: chyba syntaxe: neocekavany ')', ocekavano jedno z '+', '.', '=', vynechano ')'"},
      {"if id do id := num .",
       "3: chyba syntaxe: neocekavany 'do', ocekavano jedno z '+', '=', 'then', vynechano 'do', vlozeno 'then'"},
      {"if then id := num .",
       "2: chyba syntaxe: neocekavany 'then', ocekavano jedno z '(', 'id', 'num', 'odd', vlozeno 'id'"},
      {"begin id := num", "5: chyba syntaxe: neocekavany konec vstupu, ocekavano jedno z '+', ';', '=', 'end', "
                          "vlozeno 'end' '.'"},
      {"begin id := ( ( num ; id := num end .",
       "7: chyba syntaxe: neocekavany ';', ocekavano jedno z ')', '+', '=', vlozeno ')' ')'"},
  };
  for (const example& e : examples) {
    for (bool with_events : {true, false}) {
      repairs_seen seen(t);
      parser p(t, with_events ? &seen : nullptr);
      p.recover(0);
      std::vector<std::string> texts;
      status end;
      std::vector<std::string> errors = errors_of(p, t, tokens_of(t, e.words, texts), end);
      EXPECT_EQ(end, status::rejected) << e.words;
      EXPECT_EQ(errors, std::vector<std::string>{e.error}) << e.words;
      if (!with_events) continue;
      // The repaired input parses.
      ASSERT_TRUE(seen.ended) << e.words;
      parser plain(t);
      EXPECT_EQ(errors_of(plain, t, tokens_at([&] {
                            std::vector<symbol> r = seen.repaired;
                            r.push_back(0);
                            return r;
                          }()),
                          end),
                std::vector<std::string>{})
          << e.words;
      EXPECT_EQ(end, status::accepted) << e.words;
    }
  }
}

TEST_F(TableTest, AMissingConstructGetsTheShortestStringOfItsNonterminal) {
  // A condition is two tokens at the least: put in whole, it costs less than two terminals.
  table t = table_of("s => 'if' c 'then' 'id' # c => e '=' e | 'odd' e # e => 'id' | '(' e ')' #");
  repairs_seen seen(t);
  parser p(t, &seen);
  p.recover(0);
  std::vector<std::string> texts;
  status end;
  EXPECT_EQ(errors_of(p, t, tokens_of(t, "if then id", texts), end),
            std::vector<std::string>{
                "2: chyba syntaxe: neocekavany 'then', ocekavano jedno z '(', 'id', 'odd', vlozeno 'odd' 'id'"});
  EXPECT_EQ(seen.lines, (std::vector<std::string>{"token 'if'", "error 2: chyba syntaxe: neocekavany 'then', "
                                                  "ocekavano jedno z '(', 'id', 'odd', vlozeno 'odd' 'id'",
                                                  "inserted 'odd'", "inserted 'id'", "token 'then'", "token 'id'",
                                                  "token "}));
}

// The events of a repair come in the order of the input: the error where
// the repair begins, the tokens it leaves out, then the terminals it puts
// in as the derivation takes them. A caller can stop at any error.
TEST_F(TableTest, TheEventsOfARepairComeInTheInputsOrder) {
  table t = table_of(statements);
  struct example {
    const char* words;
    std::vector<std::string> events;
  } examples[] = {
      {"id := num ) ) .",
       {"token 'id'", "token ':='", "token 'num'",
        "error 4: chyba syntaxe: neocekavany ')', ocekavano jedno z '+', '.', '=', vynechano ')' ')'", "skipped ')'",
        "skipped ')'", "token '.'", "token "}},
      {"while id id := num .",
       {"token 'while'", "token 'id'",
        "error 3: chyba syntaxe: neocekavany 'id', ocekavano jedno z '+', '=', 'do', vlozeno 'do'", "inserted 'do'",
        "token 'id'", "token ':='", "token 'num'", "token '.'", "token "}},
  };
  status end;
  for (const example& e : examples) {
    std::vector<std::string> texts;
    repairs_seen seen(t);
    parser p(t, &seen);
    p.recover(0);
    errors_of(p, t, tokens_of(t, e.words, texts), end);
    EXPECT_EQ(seen.lines, e.events) << e.words;
  }
  // Stopped from the first error event, the parse ends there.
  std::vector<std::string> texts;
  repairs_seen first(t);
  parser q(t, &first);
  first.stop_at_error = &q;
  q.recover(0);
  std::vector<std::string> errors = errors_of(q, t, tokens_of(t, "begin id id ; id id ; id id end .", texts), end);
  EXPECT_EQ(end, status::rejected);
  EXPECT_EQ(errors, std::vector<std::string>{"3: chyba syntaxe: neocekavany 'id', ocekavano ':=', vlozeno ':='"});
  EXPECT_EQ(first.lines.back(), "error " + errors[0]);
  EXPECT_EQ(q.error_count(), 1u);
}

/// The words "; id := num" n times, a statement list's clean stretch.
std::string clean(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += " ; id := num";
  return s;
}

/// The place of the first word `w` among the words, as tokens_of numbers them.
long column_of(const std::string& words, const std::string& w) {
  std::istringstream in(words);
  long column = 0;
  for (std::string x; in >> x;)
    if (++column, x == w) return column;
  return 0;
}

// The first error's line is the one the parse without repairs writes, its
// repair after it; --max-errors-like limits end the parse where one more
// would be reported.
TEST_F(TableTest, RecoveryReportsUpToItsLimit) {
  table t = table_of(statements);
  std::string words = "begin while id id := num" + clean(8) + " ; if id do id := num" + clean(8) +
                      " ; id := ( num end .";
  std::vector<std::string> texts;
  std::vector<llparse::token> toks = tokens_of(t, words, texts);
  status end;
  parser once(t);
  std::vector<std::string> alone = errors_of(once, t, toks, end);
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_EQ(alone[0], "4: chyba syntaxe: neocekavany 'id', ocekavano jedno z '+', '=', 'do'");
  EXPECT_FALSE(once.errors_left_out());
  for (std::size_t most : {std::size_t{0}, std::size_t{2}, std::size_t{3}, std::size_t{9}}) {
    parser p(t);
    p.recover(most);
    std::vector<std::string> errors = errors_of(p, t, toks, end);
    EXPECT_EQ(end, status::rejected);
    ASSERT_EQ(errors.size(), most == 2 ? 2u : 3u) << most;
    EXPECT_EQ(errors[0], alone[0] + ", vlozeno 'do'");
    EXPECT_EQ(errors[1], std::to_string(column_of(words, "do")) +
                             ": chyba syntaxe: neocekavany 'do', ocekavano jedno z '+', '=', 'then', vynechano 'do', "
                             "vlozeno 'then'");
    if (most != 2) {
      EXPECT_EQ(errors[2], std::to_string(column_of(words, "end")) +
                               ": chyba syntaxe: neocekavany 'end', ocekavano jedno z ')', '+', '=', vlozeno ')'");
    }
    EXPECT_EQ(p.errors_left_out(), most == 2);
    EXPECT_EQ(p.error_count(), errors.size());
    EXPECT_EQ(describe(t, p.error()), alone[0].substr(3) + ", vlozeno 'do'");
  }
}

// No error is reported before the parse has taken 4 tokens after a repair,
// nor, once two repairs came within 24 tokens of each other (the parse has
// lost its way), before it has taken 24: skipping to a token the stack can
// take (four tokens are more than a repair within a few tokens leaves
// out), the parse finds the next faults 3 and 6 tokens on and repairs them
// without a word; the one after a clean stretch is reported.
TEST_F(TableTest, NoErrorIsReportedRightAfterARepair) {
  table t = table_of(statements);
  std::string words = "begin id := num ) ) ) ) ; id := ; id := num ; id id" + clean(7) + " ; id id end .";
  std::vector<std::string> texts;
  std::vector<llparse::token> toks = tokens_of(t, words, texts);
  repairs_seen seen(t);
  parser p(t, &seen);
  p.recover(0);
  status end;
  EXPECT_EQ(errors_of(p, t, toks, end),
            (std::vector<std::string>{"5: chyba syntaxe: neocekavany ')', ocekavano jedno z '+', ';', '=', 'end', "
                                      "vynechano ')' ')' ')' ')'",
                                      std::to_string(column_of(words, "end") - 1) +
                                          ": chyba syntaxe: neocekavany 'id', ocekavano ':=', vlozeno ':='"}));
  // The faults in between were repaired too: an identifier put in, an assignment made of the two names.
  EXPECT_EQ(std::count(seen.lines.begin(), seen.lines.end(), "inserted 'id'"), 1);
  EXPECT_EQ(std::count(seen.lines.begin(), seen.lines.end(), "inserted ':='"), 2);
  // Every token of the input was taken or left out, in order.
  std::vector<std::string> taken;
  for (const std::string& l : seen.lines)
    if (l.rfind("token '", 0) == 0 || l.rfind("skipped", 0) == 0) taken.push_back(l.substr(l.find(' ') + 1));
  std::vector<std::string> names;
  for (std::size_t i = 0; i + 1 < toks.size(); ++i) names.push_back(t.names[static_cast<std::size_t>(toks[i].terminal)]);
  EXPECT_EQ(taken, names);
}

// The decided derivation is repaired: where every rule of a conflict cell
// fails, the error stands where the last failed, with what any could have
// taken there, and the repair lets one of them go on.
TEST_F(TableTest, ARepairInsideADecisionLetsOneRuleGoOn) {
  table t = table_of("s => a ';' s | # a => 'ident' ':=' 'ident' | 'ident' p # p => '(' 'ident' ')' | #");
  ASSERT_FALSE(t.conflicts.empty());
  std::vector<std::string> texts;
  std::vector<llparse::token> toks = tokens_of(t, "ident ( ident ; ident := ident ; ident ident ; ident ;", texts);
  for (bool with_events : {true, false}) {
    repairs_seen seen(t);
    parser p(t, with_events ? &seen : nullptr);
    p.recover(0);
    status end;
    EXPECT_EQ(errors_of(p, t, toks, end),
              (std::vector<std::string>{
                  "4: chyba syntaxe: neocekavany ';', ocekavano ')', vlozeno ')'",
                  "10: chyba syntaxe: neocekavany 'ident', ocekavano jedno z '(', ':=', ';', vlozeno ':='"}));
    EXPECT_EQ(end, status::rejected);
  }
}

// On random grammars, inputs with random faults: the repairs are the same
// with events and without, the same on a second parse, the first error is
// the one a parse without repairs reports, every token is taken or left
// out in order, and the input as repaired parses with no error.
TEST_F(TableTest, TheInputAsRepairedParses) {
  std::mt19937 rng(23);
  int repaired = 0, several = 0;
  for (int round = 0; round < 300; ++round) {
    table t = table_of(llparse_test::random_rules(rng));
    for (int input = 0; input < 10; ++input) {
      std::vector<symbol> words = llparse_test::random_sentence(t, rng);
      for (int faults = 1 + static_cast<int>(rng() % 3); faults > 0 && words.size() > 1; --faults) {
        std::size_t at = rng() % (words.size() - 1);
        symbol any = 1 + static_cast<symbol>(rng() % static_cast<unsigned>(t.terminals));
        switch (rng() % 3) {
          case 0: words.erase(words.begin() + static_cast<std::ptrdiff_t>(at)); break;
          case 1: words.insert(words.begin() + static_cast<std::ptrdiff_t>(at), any); break;
          default: words[at] = any;
        }
      }
      std::vector<llparse::token> toks = tokens_at(words);
      std::size_t lookahead = rng() % 3 == 0 ? 1 : default_lookahead;
      repairs_seen seen(t);
      parser slow(t, &seen, default_stack_limit, lookahead), fast(t, nullptr, default_stack_limit, lookahead),
          again(t, nullptr, default_stack_limit, lookahead), once(t, nullptr, default_stack_limit, lookahead);
      for (parser* p : {&slow, &fast, &again}) p->recover(0);
      status a, b, c, d;
      std::vector<std::string> errors = errors_of(slow, t, toks, a);
      ASSERT_EQ(errors_of(fast, t, toks, b), errors) << "round " << round << " input " << input;
      ASSERT_EQ(errors_of(again, t, toks, c), errors);
      ASSERT_EQ(a, b);
      std::vector<std::string> first = errors_of(once, t, toks, d);
      if (first.empty()) {
        ASSERT_TRUE(errors.empty());
        continue;
      }
      ASSERT_FALSE(errors.empty());
      ASSERT_EQ(errors[0].substr(0, first[0].size()), first[0]) << "round " << round << " input " << input;
      std::vector<symbol> taken;
      for (const std::string& l : seen.lines) {
        if (l.rfind("token '", 0) == 0 || l.rfind("skipped", 0) == 0)
          taken.push_back(t.find_terminal(l.substr(l.find(' ') + 1)));
      }
      if (!seen.ended) continue;  // a fault repairs cannot help: the stack's limit
      ASSERT_EQ(taken, std::vector<symbol>(words.begin(), words.end() - 1)) << "round " << round;
      std::vector<symbol> fixed = seen.repaired;
      fixed.push_back(0);
      parser plain(t, nullptr, default_stack_limit, lookahead);
      status e;
      ASSERT_EQ(errors_of(plain, t, tokens_at(fixed), e), std::vector<std::string>{})
          << "round " << round << " input " << input;
      ASSERT_EQ(e, status::accepted);
      ++repaired;
      several += errors.size() > 1;
    }
  }
  EXPECT_GT(repaired, 500);
  EXPECT_GT(several, 50);
}

// Random tokens: the parse ends, with at most as many errors reported as
// it may (after the first, the faults come too close to one another to be
// reported), or with every error, repairing each.
TEST_F(TableTest, RandomTokensEndWithinTheLimit) {
  table t = table_of(statements);
  std::mt19937 rng(3);
  for (int round = 0; round < 4; ++round) {
    std::vector<llparse::token> toks;
    for (int i = 0; i < 5000; ++i)
      toks.push_back({1 + static_cast<symbol>(rng() % static_cast<unsigned>(t.terminals)), "", 1, i + 1});
    toks.push_back({0, "", 1, 5001});
    for (std::size_t most : {std::size_t{1}, std::size_t{2}, std::size_t{0}}) {
      repairs_seen seen(t);
      parser p(t, &seen);
      p.recover(most);
      status end;
      std::vector<std::string> errors = errors_of(p, t, toks, end);
      EXPECT_EQ(end, status::rejected);
      EXPECT_GE(errors.size(), 1u);
      if (most != 0) {
        EXPECT_LE(errors.size(), most);
      }
      // Repairing, the parse went to the end of the input.
      if (most != 1 && !p.errors_left_out()) {
        EXPECT_TRUE(seen.ended);
      }
    }
  }
}

}  // namespace
