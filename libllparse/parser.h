#pragma once
// The predictive parser: the stack machine over a table, fed one token at a
// time, with the events it reports, its errors and their words.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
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
/// The default number of tokens the parser looks at to decide a conflict cell.
constexpr std::size_t default_lookahead = 64;

/// How often a parse met one conflict cell on the derivation it took, and
/// how the cell was decided.
struct conflict_count {
  std::size_t met = 0;        ///< the cell was met
  std::size_t ahead = 0;      ///< decided by looking ahead: the cell's other rules could not go on
  std::size_t ambiguous = 0;  ///< several rules could go on as far as the parser looked: the policy decided
  std::size_t most = 0;       ///< the most tokens a decision of the cell looked at
};

/// The predictive parser: the stack machine over the table, fed one token
/// at a time. A cell of several rules (a conflict) is decided by looking
/// ahead: the parser follows each rule on the tokens to come, holding them,
/// and takes the one rule that can still go on once the others have failed;
/// when several still can after `lookahead` tokens, or come to the same
/// stack, or to the end of the input, the conflict policy decides among
/// them. Events report only the derivation taken. A lookahead of 1 lets
/// the policy decide every cell at once. The table and the events must
/// outlive the parser, and the table stay as it is while the parser uses
/// it. A table that load_table did not fill (an empty one) refuses every
/// input.
class parser {
 public:
  explicit parser(const table& t, events* ev = nullptr, std::size_t stack_limit = default_stack_limit,
                  std::size_t lookahead = default_lookahead);
  /// Takes the next token; terminal 0 ends the input. While a decision is
  /// open the token is held, and `more` comes back.
  status feed(const llparse::token& tok);
  /// The error that rejected the input.
  const syntax_error& error() const { return error_; }
  /// Starts a new input.
  void restart();
  /// Counts, from now on, how each conflict cell met was decided.
  void count_conflicts() {
    counting_ = replay_ = true;
    counts_.resize(t_.conflicts.size());
  }
  /// Per entry of the table's `conflicts`: how the parses since
  /// count_conflicts() decided it (empty before).
  const std::vector<conflict_count>& conflict_counts() const { return counts_; }

 private:
  /// feed() past its few instructions for the usual case: apart, so that
  /// they stay few.
  [[gnu::noinline]] status feed_slowly(const llparse::token& tok);
  /// What the stack machine came to on a token.
  enum class step { more, accepted, rejected, decide };
  /// The stack machine one step at a time, up to matching `tok`, a fault,
  /// or a conflict cell to decide by looking ahead (its number in conflict_).
  template <bool with_events>
  step run(const llparse::token& tok);
  /// Expands nonterminal x on top of the stack by rule r; false at the stack limit.
  template <bool with_events>
  bool expand(symbol x, int r);
  /// Ends the parse with an error at `tok`, `top` on top of the stack.
  status fail(error_kind kind, const llparse::token& tok, symbol top);
  /// Makes room for `need` entries; false past the limit, or when memory
  /// runs out (then the limit reported is the room there was).
  bool grow(std::size_t need);
  /// The shortcuts allowed again once no token is held.
  void allow_shortcuts();

  /// One way an open decision can go: its stack is the main stack's
  /// entries below `size_ - pops` and `own` above them (the top last).
  struct lineage {
    std::size_t pops = 0;
    std::vector<std::uint16_t> own;
    std::uint32_t first = 0;  ///< the decision's rule it follows, as a place in the conflict's order
    std::uint64_t hash = 0;   ///< of pops and own, once the token is taken
    std::vector<std::uint16_t> path;  ///< the places in their conflicts' orders of the rules it took at forks since
    friend void swap(lineage& a, lineage& b) noexcept {
      std::swap(a.pops, b.pops);
      a.own.swap(b.own);
      std::swap(a.first, b.first);
      std::swap(a.hash, b.hash);
      a.path.swap(b.path);
    }
  };
  /// A token held while a decision is open, its text copied to held_text_.
  struct held_token {
    symbol terminal = 0;
    std::size_t from = 0, length = 0;
    long line = 0, column = 0;
  };
  /// How following a lineage on a token ended.
  enum class way { matched, died, fork };
  /// Takes the held tokens one at a time, by the open decision or the stack machine.
  status drain();
  /// Opens the decision of the conflict on top of the stack at the first held token.
  void open();
  /// Follows every lineage on the next held token, then decides when it can.
  void advance(const llparse::token& tok);
  /// Follows lineage l on terminal a up to matching it, a fault (kind and
  /// top in `why` and `top`), or a conflict cell (its number in `cell`).
  way follow(lineage& l, symbol a, error_kind& why, symbol& top, std::uint32_t& cell);
  /// True when lineage b's stack is a's without some symbols that derive
  /// the empty string (or the same): b can go on with nothing a cannot.
  bool covers(const lineage& a, const lineage& b) const;
  static std::uint64_t stack_hash(const lineage& l);
  /// Puts lineage l's stack in place of the main stack's; false, with the
  /// stack limit's error at `at`, when there is no room for it.
  bool install(const lineage& l, const llparse::token& at);
  /// Ends the decision with `rule` expanding the conflict's nonterminal, the
  /// held tokens to be taken again from the first: with `path`, the
  /// conflicts met on the way take its rules in turn, else each is decided
  /// anew.
  void take_again(int rule, const std::vector<std::uint16_t>* path);
  /// The terminals that the table has for each symbol of `tops` (itself
  /// for a terminal), ascending.
  std::vector<symbol> expected_at(const std::vector<symbol>& tops) const;
  /// Ends the decision with the rule at place `rank` of the conflict's order.
  void resolve(std::uint32_t rank, bool ambiguous);
  /// Ends the decision when no lineage can go on.
  void fail_decision(const llparse::token& tok);
  void hold(const llparse::token& tok);
  held_token& held_at(std::size_t i) { return queue_[(queue_head_ + i) & (queue_.size() - 1)]; }
  /// The i-th held token, its text valid until a token is held again.
  llparse::token held_view(std::size_t i) {
    const held_token& h = held_at(i);
    return {h.terminal, std::string_view(held_text_).substr(h.from, h.length), h.line, h.column};
  }
  void drop_held(std::size_t n);

  const table& t_;
  const detail::prepared_table* pt_ = nullptr;  ///< the table's own for the parser, when it has it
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

  std::size_t lookahead_;
  bool counting_ = false;
  std::vector<conflict_count> counts_;
  bool replay_;  ///< a decided rule is taken again on the held tokens (events, counts), not its lineage's stack
  std::vector<held_token> queue_;  ///< a ring of 2^n places: the open decision's tokens first, then those still to take
  std::size_t queue_head_ = 0, queue_size_ = 0;
  std::string held_text_;  ///< the texts of the held tokens, one after the other
  bool deciding_ = false;
  std::size_t held_ = 0;    ///< the tokens the open decision has taken
  std::size_t base_ = 0;    ///< the main stack's size when the decision opened
  std::uint32_t conflict_ = 0;
  bool ambiguous_ = false;  ///< two lineages of different rules came to the same stack
  /// The lineages of the open decision in the policy's order (the first
  /// live_ of lineages_), those that went on (next_), those still to follow
  /// on the token (the first work_live_ of work_, each with a rule to
  /// expand first or 0) and one that forks. Places past the live ones keep
  /// their room for the next.
  std::vector<lineage> lineages_, next_, work_;
  static constexpr std::size_t most_lineages = 256;
  /// The earlier lineages that covers() compares a lineage with; the rest
  /// only for the same stack.
  static constexpr std::size_t compared_whole = 8;
  std::size_t live_ = 0, work_live_ = 0;
  std::vector<int> work_rules_;
  lineage forking_;
  /// The first lineage that failed on the latest token, and the tops and
  /// kinds of all that did.
  lineage dead_;
  std::vector<std::pair<symbol, error_kind>> deaths_;
  /// While the derivation of a failed decision is taken again: the
  /// terminals its rules could have taken, for the error.
  bool failing_ = false;
  std::vector<symbol> failure_expected_;
  /// While a lineage's way is taken again: the places of the rules it took
  /// at forks, the next one, and the tokens its decision looked at.
  std::vector<std::uint16_t> forced_;
  std::size_t forced_at_ = 0, forced_held_ = 0;
};

/// Parses all of `in` with the lexer's tokens: each token goes to `p`
/// until the input ends or is rejected. A lexical fault comes back in
/// `lex_fault` with status rejected and no syntax error.
status parse(lexer& lex, parser& p, lex_error& lex_fault);
/// The same with the tokens of a token stream.
status parse(token_reader& in, parser& p, lex_error& lex_fault);

}  // namespace llparse
