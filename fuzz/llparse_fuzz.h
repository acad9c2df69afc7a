#pragma once
// Shared by the llparse fuzz targets: the table of the bundled Pascal
// grammar, loaded once (for the targets that the build gives it), and the
// parse of one token source twice, with and without events, which must end
// alike and report the same errors with the same repairs: without events
// the parser takes shortcuts and, at a conflict cell, the stack of the one
// way left; with them it takes every step and the decided rule again on
// the held tokens. The input as the repairs left it must parse. A lexer's
// tokens go without events by parse(), the way llparse takes them.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "libllparse/llparse.h"

namespace llparse_fuzz {

#ifdef LLPARSE_FUZZ_TABLE
/// The table the build made from examples/PASCAL.SYN (or $LLPARSE_FUZZ_TABLE).
inline const llparse::table& pascal() {
  static const llparse::table t = [] {
    const char* path = std::getenv("LLPARSE_FUZZ_TABLE");
    llparse::table loaded;
    llparse::load_error e;
    if (!llparse::load_table(path != nullptr ? path : LLPARSE_FUZZ_TABLE, loaded, e)) {
      std::fprintf(stderr, "%s\n", e.message.c_str());
      std::abort();
    }
    return loaded;
  }();
  return t;
}
#endif

/// Counts what a parse reports, so that every event runs, and keeps the
/// input as the parse repaired it: the tokens matched and the terminals put
/// in, in order.
struct counter : llparse::events {
  long seen = 0;
  std::vector<llparse::symbol> repaired;
  bool ended = false;  ///< the end of the input was matched
  void rule(llparse::symbol, int, std::size_t) override { ++seen; }
  void token(const llparse::token& tok, std::size_t) override {
    ++seen;
    if (tok.terminal == 0) ended = true;
    else repaired.push_back(tok.terminal);
  }
  void marker(llparse::symbol, llparse::marker_kind, const llparse::token&, std::size_t) override { ++seen; }
  void inserted(const llparse::token& tok, std::size_t) override { repaired.push_back(tok.terminal); }
  void skipped(const llparse::token&, std::size_t) override { ++seen; }
};

/// The look-ahead a fuzz input picks with one of its bytes: the policy
/// alone, a token or two ahead, or the default.
inline std::size_t lookahead_of(unsigned byte) {
  constexpr std::size_t choices[] = {1, 2, 3, llparse::default_lookahead};
  return choices[byte % 4];
}

/// The errors a fuzz input lets a parse report with one of its bytes: the
/// first alone (no repairs), a few, or all.
inline std::size_t max_errors_of(unsigned byte) {
  constexpr std::size_t choices[] = {1, 3, 0, 0};
  return choices[(byte >> 2) % 4];
}

/// A list of tokens as a token source.
struct token_list {
  explicit token_list(const std::vector<llparse::token>& tokens) : list(tokens) {}
  const std::vector<llparse::token>& list;
  std::size_t at = 0;
  llparse::lex_error none;
  bool next(llparse::token& tok) {
    if (at == list.size()) return false;
    tok = list[at++];
    return true;
  }
  const llparse::lex_error& error() const { return none; }
};

/// How one parse of a token source went: its end, its lexical fault, and
/// each error reported (place and words, as llparse writes them).
struct outcome {
  llparse::status end = llparse::status::more;
  std::string fault;
  std::vector<std::string> errors;
  bool left_out = false;
};

/// Keeps in o the errors that p's latest feed() reported, as llparse writes them.
inline void keep_errors(outcome& o, const llparse::parser& p, const llparse::table& t) {
  for (const llparse::syntax_error& e : p.new_errors())
    o.errors.push_back(std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + llparse::describe(t, e));
}

/// Feeds p the tokens of `in` until the parse ends, or the source fails
/// (then the parse is stopped there), keeping what p reports.
template <class source>
outcome feed_all(source& in, llparse::parser& p, const llparse::table& t) {
  outcome o;
  llparse::token tok;
  while (o.end == llparse::status::more) {
    if (!in.next(tok)) {
      o.fault = in.error().message;
      p.stop();
      keep_errors(o, p, t);
      o.end = llparse::status::rejected;
      break;
    }
    o.end = p.feed(tok);
    keep_errors(o, p, t);
  }
  o.left_out = p.errors_left_out();
  return o;
}

/// The same as feed_all with parse(), for a lexer: without events the
/// plain tokens of a lexical description go to the parser's fast path
/// straight from the scanner's run.
inline outcome parse_all(llparse::lexer& in, llparse::parser& p, const llparse::table& t) {
  outcome o;
  llparse::lex_error fault;
  do {
    o.end = llparse::parse(in, p, fault);
    keep_errors(o, p, t);
  } while (o.end == llparse::status::more);
  o.fault = fault.message;
  o.left_out = p.errors_left_out();
  return o;
}

/// Parses the source that `make` gives twice with table `t`, a stack limit
/// of `limit`, a look-ahead of `lookahead` and up to `max_errors` errors
/// reported (1: none repaired): with events (step by step) and without
/// (shortcuts); both must report the same errors and come to the same end.
/// With events, a parse that repaired its way to the end of the input must
/// have repaired it into one that a parser without repairs accepts.
template <class make_source>
void parse_twice(make_source make, std::size_t limit, const llparse::table& t, std::size_t lookahead,
                 std::size_t max_errors) {
  counter c;
  llparse::parser slow(t, &c, limit, lookahead), fast(t, nullptr, limit, lookahead);
  slow.recover(max_errors);
  fast.recover(max_errors);
  auto in_slow = make();
  outcome a = feed_all(in_slow, slow, t);
  auto in_fast = make();
  outcome b;
  if constexpr (std::is_same_v<decltype(in_fast), llparse::lexer>)
    b = parse_all(in_fast, fast, t);
  else
    b = feed_all(in_fast, fast, t);
  if (a.end != b.end || a.fault != b.fault || a.errors != b.errors || a.left_out != b.left_out) std::abort();
  if (a.end == llparse::status::rejected && a.fault.empty() && a.errors.empty()) std::abort();
  if (!c.ended || slow.error_count() == 0) return;
  std::vector<llparse::token> repaired;
  for (llparse::symbol x : c.repaired) repaired.push_back({x, {}, 1, static_cast<long>(repaired.size()) + 1});
  repaired.push_back({0, {}, 1, static_cast<long>(repaired.size()) + 1});
  llparse::parser plain(t, nullptr, limit, lookahead);
  token_list list(repaired);
  if (feed_all(list, plain, t).end != llparse::status::accepted) std::abort();
}

/// Parses the list of tokens `list` twice with table `t`, as parse_twice does.
inline void parse_list_twice(const std::vector<llparse::token>& list, std::size_t limit,
                             const llparse::table& t, std::size_t lookahead, std::size_t max_errors) {
  parse_twice([&] { return token_list(list); }, limit, t, lookahead, max_errors);
}

}  // namespace llparse_fuzz
