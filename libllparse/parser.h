#pragma once
// The predictive parser: the stack machine over a table, fed one token at a
// time, with the events it reports, its errors and their words.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lexer.h"
#include "table.h"
#include "token_stream.h"

namespace llparse {

/// The five markers a grammar can hold, and any other special.
enum class marker_kind { comma, greater, semicolon, tilde, less, other };
/// The marker of a special's word: "[,]" comma, "[>]" greater, "[n]"
/// semicolon, "[~]" tilde, "[<]" less.
marker_kind marker_of(std::string_view special_name);

/// Why the parser stopped at a token.
enum class error_kind {
  unexpected,        ///< the token does not fit: the table has no rule, or another terminal is due
  stack_limit,       ///< the stack would grow past its limit (or past the memory there is)
  table_loop,        ///< the table would expand for ever without reading the token
  unknown_terminal,  ///< the token's terminal is none of the table's
  no_table,          ///< the table has no rules: load_table did not fill it
};

/// A syntax error: what the parser found where, and what it expected.
struct syntax_error {
  error_kind kind = error_kind::unexpected;
  symbol found = 0;          ///< the token's terminal
  std::string text;          ///< the token's text
  long line = 0;
  long column = 0;
  symbol top = 0;            ///< the symbol on top of the stack
  std::vector<symbol> expected;  ///< the terminals the table has for `top`, or `top` itself
  std::size_t limit = 0;     ///< the stack limit, for stack_limit
};

/// The error in words, without the place: "chyba syntaxe: neocekavany
/// 'do', ocekavano 'then'". A symbol that `t` lacks is named by its number.
std::string describe(const table& t, const syntax_error& e);

/// What the parser reports as it goes; every function does nothing unless
/// overridden. `depth` is the node's depth in the parse tree (the start
/// symbol at 0).
class events {
 public:
  virtual ~events() = default;
  /// Nonterminal `nonterminal` is expanded by rule `rule` (as in NAME.TXT).
  virtual void rule(symbol nonterminal, int rule, std::size_t depth);
  /// The token is matched; at the end of the input too, the last event of
  /// an input that is accepted: terminal 0 as fed (the lexer gives it no
  /// text), at depth 0.
  virtual void token(const llparse::token& tok, std::size_t depth);
  /// Special `special` of a right side is reached, with the look-ahead token at `at`.
  virtual void marker(symbol special, marker_kind kind, const llparse::token& at, std::size_t depth);
  /// The parse ends at a syntax error.
  virtual void error(const syntax_error& e);
};

/// What a parse has come to after a token.
enum class status { more, accepted, rejected };

/// The default limit of the parser's stack, in entries.
constexpr std::size_t default_stack_limit = 1'000'000;

/// The predictive LL(1) parser: the stack machine over the table, fed one
/// token at a time. The table and the events must outlive it, and the table
/// stay as it is while the parser uses it. A table that load_table did not
/// fill (an empty one) refuses every input.
class parser {
 public:
  explicit parser(const table& t, events* ev = nullptr, std::size_t stack_limit = default_stack_limit);
  /// Takes the next token; terminal 0 ends the input.
  status feed(const llparse::token& tok);
  /// The error that rejected the input.
  const syntax_error& error() const { return error_; }
  /// Starts a new input.
  void restart();

 private:
  /// The stack machine one step at a time, up to matching `tok` or a fault.
  template <bool with_events>
  status run(const llparse::token& tok);
  /// Ends the parse with an error at `tok`, `top` on top of the stack.
  status fail(error_kind kind, const llparse::token& tok, symbol top);
  /// Makes room for `need` entries; false past the limit, or when memory
  /// runs out (then the limit reported is the room there was).
  bool grow(std::size_t need);

  const table& t_;
  events* ev_;
  std::size_t limit_;
  std::size_t reached_;  ///< the limit reported: limit_, or the room there was when memory ran out
  std::vector<std::uint16_t> stack_;
  std::vector<std::size_t> depth_;
  std::size_t size_ = 0;
  /// The largest stack size at which any shortcut fits the stack's room (its
  /// size, or its limit); 0 while no shortcut may be taken (with events, or
  /// once the parse has ended).
  std::size_t fast_top_ = 0;
  status state_ = status::more;
  syntax_error error_;
};

/// Parses all of `in` with the lexer's tokens: each token goes to `p`
/// until the input ends or is rejected. A lexical fault comes back in
/// `lex_fault` with status rejected and no syntax error.
status parse(lexer& lex, parser& p, lex_error& lex_fault);
/// The same with the tokens of a token stream.
status parse(token_reader& in, parser& p, lex_error& lex_fault);

}  // namespace llparse
