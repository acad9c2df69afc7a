#pragma once
// Shared by the llparse fuzz targets: the table of the bundled Pascal
// grammar, loaded once (for the targets that the build gives it), and the
// parse of one token source twice, with and without events, which must end
// alike: without events the parser takes shortcuts and, at a conflict cell,
// the stack of the one way left; with them it takes every step and the
// decided rule again on the held tokens.

#include <cstdio>
#include <cstdlib>
#include <memory>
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

/// Counts what a parse reports, so that every event runs.
struct counter : llparse::events {
  long seen = 0;
  void rule(llparse::symbol, int, std::size_t) override { ++seen; }
  void token(const llparse::token&, std::size_t) override { ++seen; }
  void marker(llparse::symbol, llparse::marker_kind, const llparse::token&, std::size_t) override { ++seen; }
};

/// The look-ahead a fuzz input picks with one of its bytes: the policy
/// alone, a token or two ahead, or the default.
inline std::size_t lookahead_of(unsigned byte) {
  constexpr std::size_t choices[] = {1, 2, 3, llparse::default_lookahead};
  return choices[byte % 4];
}

/// Parses twice with table `t` and `run` (which feeds a parser and fills a
/// lexical fault), with a stack limit of `limit` and a look-ahead of
/// `lookahead`: with events (step by step) and without (shortcuts); both
/// must come to the same end at the same token.
template <class parse_with>
void parse_twice(parse_with run, std::size_t limit, const llparse::table& t, std::size_t lookahead) {
  counter c;
  llparse::parser slow(t, &c, limit, lookahead), fast(t, nullptr, limit, lookahead);
  llparse::lex_error fault_slow, fault_fast;
  llparse::status a = run(slow, fault_slow);
  llparse::status b = run(fast, fault_fast);
  if (a != b || fault_slow.message != fault_fast.message) std::abort();
  if (a == llparse::status::rejected && fault_slow.message.empty() &&
      (slow.error().line != fast.error().line || slow.error().column != fast.error().column ||
       llparse::describe(t, slow.error()) != llparse::describe(t, fast.error())))
    std::abort();
}

/// Parses the list of tokens `list` twice with table `t`, as parse_twice does.
inline void parse_list_twice(const std::vector<llparse::token>& list, std::size_t limit,
                             const llparse::table& t, std::size_t lookahead) {
  parse_twice(
      [&](llparse::parser& p, llparse::lex_error& fault) {
        fault = {};
        for (const llparse::token& tok : list)
          if (llparse::status s = p.feed(tok); s != llparse::status::more) return s;
        return llparse::status::more;
      },
      limit, t, lookahead);
}

}  // namespace llparse_fuzz
