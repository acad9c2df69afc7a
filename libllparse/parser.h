#pragma once
// The predictive parser: the stack machine over a table, fed one token at a
// time, with the events it reports, its errors and their words.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <new>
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

/// A token of the input, its text copied.
struct token_copy {
  symbol terminal = 0;
  std::string text;
  long line = 0;
  long column = 0;
};

/// What the parser did to the input to go on after a syntax error: the
/// tokens it left out, from the one it stopped at on, and the terminals it
/// put in before the next token. Empty when it did not go on.
struct repair {
  std::vector<token_copy> deleted;
  std::vector<symbol> inserted;
  bool empty() const { return deleted.empty() && inserted.empty(); }
};

/// How the parser goes on after a syntax error.
enum class recovery {
  least_cost,  ///< the least costly repair within a few tokens, else skipping to a token the stack can take
  panic,       ///< skipping to a token of the Follow set of a symbol on the stack alone (a baseline to measure against)
};

/// A syntax error: what the parser found where, and what it expected.
struct syntax_error {
  error_kind kind = error_kind::unexpected;
  symbol found = 0;          ///< the token's terminal
  std::string text;          ///< the token's text
  long line = 0;
  long column = 0;
  symbol top = 0;            ///< the symbol on top of the stack
  /// The terminals with which the parse could have gone on (0 for the end
  /// of the input), ascending: those the stack can begin with, walking down
  /// it while its symbols can derive the empty string.
  std::vector<symbol> expected;
  std::size_t limit = 0;     ///< the stack limit, for stack_limit
  repair repaired;           ///< what the parser did to go on; empty when the parse ended here
};

/// The error in words, without the place: "chyba syntaxe: neocekavany
/// 'do', ocekavano 'then'", and the repair after it (", vlozeno 'then'",
/// ", vynechano 'do'"). A symbol that `t` lacks is named by its number.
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
  /// A syntax error is found: the parse ends at it, or goes on after the
  /// repair it holds (reported where the repair begins, before the tokens
  /// it leaves out and the terminals it puts in).
  virtual void error(const syntax_error& e);
  /// A terminal that a repair put in is matched, as token() reports a
  /// token: it has no text and the place of the token it stands before.
  virtual void inserted(const llparse::token& tok, std::size_t depth);
  /// A token that a repair left out, at the depth of the node that comes next.
  virtual void skipped(const llparse::token& tok, std::size_t depth);
};

/// What a parse has come to after a token.
enum class status { more, accepted, rejected };

/// The default limit of the parser's stack, in entries.
constexpr std::size_t default_stack_limit = 1'000'000;
/// The default number of tokens the parser looks at to decide a conflict cell.
constexpr std::size_t default_lookahead = 64;

namespace detail {
/// Memory straight from malloc, so that a failed allocation throws
/// std::bad_alloc whatever new handler the program has set: the parser's
/// stack reports it as its limit.
template <class T>
struct plain_allocator {
  using value_type = T;
  plain_allocator() = default;
  template <class U>
  plain_allocator(const plain_allocator<U>&) {}
  T* allocate(std::size_t n) {
    void* p = n <= SIZE_MAX / sizeof(T) ? std::malloc(n * sizeof(T)) : nullptr;
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) noexcept { std::free(p); }
  friend bool operator==(const plain_allocator&, const plain_allocator&) { return true; }
};
}  // namespace detail

/// How often a parse met one conflict cell on the derivation it took, and
/// how the cell was decided.
struct conflict_count {
  std::size_t met = 0;        ///< the cell was met
  std::size_t ahead = 0;      ///< decided by looking ahead: the cell's other rules could not go on
  std::size_t ambiguous = 0;  ///< several rules could go on as far as the parser looked: the policy decided
  std::size_t most = 0;       ///< the most tokens a decision of the cell looked at
};

namespace detail {
struct repair_search;
}  // namespace detail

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
///
/// By default the parse ends at the first syntax error. After recover(),
/// the parser repairs the input at each error (leaves tokens out, puts
/// terminals in), reports the error with its repair, and goes on; a
/// second error is reported only once a few tokens have been matched after
/// a repair, and one found sooner is repaired without a word.
class parser {
 public:
  explicit parser(const table& t, events* ev = nullptr, std::size_t stack_limit = default_stack_limit,
                  std::size_t lookahead = default_lookahead);
  /// Takes the next token; terminal 0 ends the input. While a decision is
  /// open, or a repair is being looked for, the token is held and `more`
  /// comes back. An input with errors ends `rejected`.
  status feed(const llparse::token& tok);
  /// The first error of the input: the one that rejected it, without recover().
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

  /// Goes on after syntax errors from now on, each input until `max_errors`
  /// errors have been reported (0: no limit): the parse ends rejected where
  /// one more would be, and errors_left_out() tells. A `max_errors` of 1
  /// ends the parse at the first error, unrepaired, as without recover().
  void recover(std::size_t max_errors, recovery how = recovery::least_cost);
  /// The errors that the latest feed() reported, in order (each is also
  /// given to the error event): repaired ones, and the one that ended the
  /// parse, if any.
  const std::vector<syntax_error>& new_errors() const { return new_errors_; }
  /// The errors reported since restart().
  std::size_t error_count() const { return errors_; }
  /// The parse ended where one error more than recover() allows was found.
  bool errors_left_out() const { return left_out_; }
  /// Ends the parse, rejected: from the error event, at that error, or
  /// between feeds (where the input ends at a fault of its own). What was
  /// found and not yet reported is reported then, unrepaired.
  void stop();

 private:
  /// The usual case of feed() in few instructions (see parser.cpp).
  struct fast_path;
  /// Takes a lexical description's plain tokens by the fast path, without a token made of each.
  friend status parse(lexer& lex, parser& p, lex_error& lex_fault);
  friend struct detail::repair_search;
  /// feed() past its few instructions for the usual case: apart, so that
  /// they stay few.
  [[gnu::noinline]] status feed_slowly(const llparse::token& tok);
  /// What the stack machine came to on a token.
  enum class step { more, accepted, rejected, decide, repair };
  /// The stack machine one step at a time, up to matching `tok`, a fault,
  /// a conflict cell to decide by looking ahead (its number in conflict_),
  /// or a syntax error to repair.
  template <bool with_events>
  step run(const llparse::token& tok);
  /// Expands nonterminal x on top of the stack by rule r; false at the stack limit.
  template <bool with_events>
  bool expand(symbol x, int r);
  /// Takes the entry on top of the stack off, kept for undo() when it
  /// stood there before the token at hand.
  template <bool with_events>
  void pop_entry();
  /// The stack as it stood when the token at hand came, before any
  /// expansion for it (those wait in pending_ to be reported).
  void undo();
  /// The token at hand is matched: its expansions are reported, and stay.
  template <bool with_events>
  void settle(const llparse::token& tok);
  /// Reports the expansions and markers waiting in pending_.
  void report_pending(const llparse::token& tok);
  /// A syntax error of the stack machine at `tok`, `top` on top: ends the
  /// parse, or (with recover()) sets the stack back and waits for the
  /// tokens to repair it with.
  step unexpected(const llparse::token& tok, symbol top);
  /// An error of `kind` at `tok`, `top` on top of the stack (no terminals expected yet).
  syntax_error error_at(error_kind kind, const llparse::token& tok, symbol top) const;
  /// Ends the parse with an error at `tok`, `top` on top of the stack.
  status fail(error_kind kind, const llparse::token& tok, symbol top);
  /// Ends the parse at error e, the repairs before it reported first; e
  /// too when `reportable`, unless recover()'s limit is reached.
  void end_with(syntax_error e, bool reportable);
  /// The input is matched to its end.
  void finish();
  /// Makes room for `need` entries; false past the limit, or when memory
  /// runs out (then the limit reported is the room there was).
  bool grow(std::size_t need);
  /// The shortcuts allowed again once no token is held.
  void allow_shortcuts();

  /// One way an open decision can go: its stack is the main stack's
  /// entries below `base_ - pops` and `own` above them (the top last).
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
  /// A token held while a decision is open or a repair is looked for, its
  /// text copied to held_text_.
  struct held_token {
    symbol terminal = 0;
    std::size_t from = 0, length = 0;
    long line = 0, column = 0;
    bool inserted = false;       ///< put in by a repair
    std::uint32_t mark = none;   ///< the repair that begins here, in marks_
    /// The token's number among those fed the slow way (an inserted one:
    /// that of the token it stands before).
    std::uint64_t number = 0;
    static constexpr std::uint32_t none = 0xFFFFFFFF;
  };
  /// How following a lineage on a token ended.
  enum class way { matched, died, fork };
  /// Takes the held tokens one at a time, by the open decision, the repair
  /// or the stack machine.
  status drain();
  /// Opens the decision of the conflict on top of the stack at the first held token.
  void open();
  /// Follows every lineage on the next held token, then decides when it can.
  void advance(const llparse::token& tok);
  /// Follows the live lineages on terminal a: those that went on are the
  /// live ones then, a lineage for each rule of a conflict cell met (the
  /// policy's first first; with a lookahead of 1, the policy's rule alone),
  /// one that another covers dropped. The first lineage that fails and the
  /// tops and kinds of all that do go to dead_ and deaths_. False, and none
  /// live, past most_lineages ways at once or most_followed in all.
  bool spread(symbol a);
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
  /// Ends the decision with the rule at place `rank` of the conflict's order.
  void resolve(std::uint32_t rank, bool ambiguous);
  /// Ends the decision when no lineage can go on.
  void fail_decision(const llparse::token& tok);
  void hold(const llparse::token& tok);
  held_token& held_at(std::size_t i) { return queue_[(queue_head_ + i) & (queue_.size() - 1)]; }
  const held_token& held_at(std::size_t i) const { return queue_[(queue_head_ + i) & (queue_.size() - 1)]; }
  /// The end of the input is held (no token comes after it).
  bool end_held() const { return queue_size_ > 0 && held_at(queue_size_ - 1).terminal == 0; }
  /// The i-th held token, its text valid until a token is held again.
  llparse::token held_view(std::size_t i) {
    const held_token& h = held_at(i);
    return {h.terminal, std::string_view(held_text_).substr(h.from, h.length), h.line, h.column};
  }
  void drop_held(std::size_t n);

  // The repairs (repair.cpp).
  /// The terminals that some lineage of `at` can take next, ascending.
  std::vector<symbol> expected_of(std::vector<lineage>& at);
  /// The same for the stack as the token at hand found it.
  std::vector<symbol> expected_before_token();
  /// The lineages that the open decision had before its held token `k`.
  std::vector<lineage> decision_before(std::size_t k);
  /// Begins a repair of the error at held token `k` with the lineages
  /// before it, `top` on top: the error as the message has it, and the
  /// tokens to look at awaited.
  void begin_repair(std::size_t k, std::vector<lineage> at, const llparse::token& tok, symbol top);
  /// Repairs the input once enough tokens are held (or the input's end):
  /// the edit found, the error reported, the held tokens edited.
  void make_repair();
  /// Reports the repairs that begin at held token `i`, when it is taken.
  void fire_mark(held_token& h);
  /// The fewest tokens that `x` derives, as terminals in order (none for
  /// a symbol that derives no string, or more than `most`).
  bool shortest(symbol x, std::size_t most, std::vector<symbol>& out) const;

  const table& t_;
  const detail::prepared_table* pt_ = nullptr;  ///< the table's own for the parser, when it has it
  events* ev_;
  std::size_t limit_;
  std::size_t reached_;  ///< the limit reported: limit_, or the room there was when memory ran out
  std::vector<std::uint16_t, detail::plain_allocator<std::uint16_t>> stack_;
  std::vector<std::size_t, detail::plain_allocator<std::size_t>> depth_;
  std::size_t size_ = 0;
  /// The largest stack size at which any shortcut fits the stack's room (its
  /// size, or its limit); 0 while no shortcut may be taken (with events, or
  /// once the parse has ended).
  std::size_t fast_top_ = 0;
  status state_ = status::more;
  syntax_error error_;

  /// The entries that the expansions for the token at hand took off the
  /// stack from low_ down, the deepest last, and their depths; and with
  /// events, the expansions and markers not yet reported (a rule of 0 is
  /// a marker).
  std::vector<std::uint16_t> undo_;
  std::vector<std::size_t> undo_depth_;
  std::size_t low_ = 0;
  struct pending_event {
    symbol x;
    int rule;
    std::size_t depth;
  };
  std::vector<pending_event> pending_;
  bool sure_ = false;  ///< the token at hand will be matched: its expansions are reported at once
  std::vector<std::uint32_t> counted_;  ///< the conflict cells counted as met for the token at hand (a look-ahead of 1)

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
  static constexpr std::size_t most_followed = 64 * most_lineages;  ///< lineages followed for one token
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

  // The recovery.
  std::size_t max_errors_ = 1;
  recovery how_ = recovery::least_cost;
  std::size_t errors_ = 0;
  bool left_out_ = false;
  std::vector<syntax_error> new_errors_;
  std::uint64_t fed_ = 0;  ///< the tokens fed the slow way so far
  /// A repair being looked for: the error at held token error_at_, with
  /// the lineages before it (on the main stack below base_), waiting for
  /// `awaited_` held tokens or the end of the input.
  bool repairing_ = false;
  std::size_t error_at_ = 0;
  std::vector<lineage> before_;
  syntax_error found_;
  std::size_t awaited_ = 0;
  bool local_tried_ = false;  ///< no repair within a few tokens: skipping to a token the stack can take
  /// The input's token at which the parse went on after the last repair
  /// (none: no repair yet). An error within quiet_tokens after it is not
  /// reported, nor, with the repairs (not in panic mode), one within
  /// burst_tokens when the last repair itself came that soon after the one
  /// before (`lost_`: the parse has lost its way, and its errors are the
  /// last repairs' guesses). The tokens up to burst_tokens after it are
  /// numbered (fed the slow way).
  static constexpr std::uint64_t no_repair = ~std::uint64_t{0};
  static constexpr std::uint64_t quiet_tokens = 4;
  static constexpr std::uint64_t burst_tokens = 24;
  std::uint64_t resumed_ = no_repair;
  bool lost_ = false;
  /// An error at the input's token `number` is reported.
  bool reportable(std::uint64_t number) const {
    if (resumed_ == no_repair) return true;
    std::uint64_t d = number - resumed_;
    return d >= quiet_tokens && !(lost_ && d < burst_tokens);
  }
  /// The repairs whose reports wait for the held token they begin at, in
  /// order; marks_first_ numbers the first (a held token's mark).
  struct mark {
    syntax_error error;
    bool reported;
    bool fired = false;
  };
  std::deque<mark> marks_;
  std::uint32_t marks_first_ = 0;
  bool taking_inserted_ = false;  ///< the token at hand was put in by a repair
  bool feeding_ = false;          ///< within feed()
  std::vector<std::vector<std::uint64_t>> follow_sets_;  ///< per nonterminal, for recovery::panic
};

/// Parses all of `in` with the lexer's tokens: each token goes to `p`
/// until the input ends or is rejected. A lexical fault comes back in
/// `lex_fault` with status rejected; the parse stops there (p.stop()).
/// After recover(), it comes back `more` from a token whose feed()
/// reported errors (new_errors()), so that they can be taken in order;
/// called again, it goes on. With a lexical description and no events,
/// the tokens that the scanner found ahead go to the parser without a
/// token made of each.
status parse(lexer& lex, parser& p, lex_error& lex_fault);
/// The same with the tokens of a token stream.
status parse(token_reader& in, parser& p, lex_error& lex_fault);

}  // namespace llparse
