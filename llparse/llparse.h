#pragma once
// llparse: parses text with an LL(1) table that lltable made (a NAME.LL1
// file). The one header of the library: the table (table.cpp), the built-in
// lexer of the Pascal family (lexer.cpp) and the readers of its input
// (reader.cpp), the token-stream format for other lexers (token_stream.cpp)
// and the predictive parser (parser.cpp).
//
// Symbols are the atom numbers of the file: 0 is the end of the input,
// 1 .. terminals the terminals, then the specials (the markers [,] [>] [n]
// [~] [<]), then the nonterminals. Rules are numbered as in NAME.TXT.
// Nothing here ends the process: every failure comes back as a value, save
// a failed allocation, which throws std::bad_alloc as the standard library
// does (the parser's stack reports it as reaching its limit). A table is
// one that load_table filled, or an empty one, which the parser takes as
// refusing every input.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace llparse {

/// An atom number of the table's grammar; 0 is the end of the input.
using symbol = int;

/// One entry of the table as the file holds it: expand `nonterminal` by
/// `rule` when `terminal` comes next.
struct entry {
  symbol nonterminal = 0;
  symbol terminal = 0;
  int rule = 0;
};

/// A cell of the table that holds several rules, and the one the conflict
/// policy takes.
struct conflict {
  symbol nonterminal = 0;
  symbol terminal = 0;
  std::vector<int> rules;  ///< the distinct rules of the cell, ascending
  int chosen = 0;          ///< the rule the policy takes: order.front()
  /// The rules in the order the policy prefers them: those whose right
  /// side can begin with the terminal, then the others, each ascending.
  std::vector<int> order;
};

/// A table loaded from an LL1 file: the grammar and the table as the file
/// holds them, and what the parser derives from them once.
struct table {
  std::vector<std::string> names;  ///< names[a]: the word of atom a ("'begin'", "[n]", "block"); names[0] is ""
  int terminals = 0;
  int specials = 0;
  int nonterminals = 0;
  std::vector<symbol> left;        ///< left[r]: the left side of rule r (left[0] is 0)
  std::vector<int> right_start;    ///< rule r's right side is right[right_start[r]] .. right[right_start[r + 1] - 1]
  std::vector<symbol> right;       ///< all right sides, one after the other (right[0] is 0)
  std::vector<entry> entries;      ///< the table, in the file's order
  std::vector<conflict> conflicts; ///< the cells with several rules, by nonterminal and terminal

  // Derived once by the loader, read by the parser.
  std::vector<bool> nullable;          ///< per atom: a nonterminal that derives the empty string
  std::vector<std::uint16_t> reversed; ///< every right side reversed, as the parser pushes it
  std::vector<std::uint32_t> reversed_start;  ///< rule r: reversed[reversed_start[r]] .. reversed[reversed_start[r + 1] - 1]

  /// One place of the packed table: the nonterminal whose cell it holds (0
  /// for none), the cell's rule (the conflict policy applied; loop_cell for
  /// a loop) and its shortcut.
  struct slot {
    std::uint16_t owner = 0;
    std::uint16_t rule = 0;
    std::uint32_t shortcut = 0;
  };
  /// The cells with a rule, the rows of the nonterminals laid over one
  /// another where their cells miss: the cell of nonterminal n for terminal
  /// t is slots[row_start[n] + t] when that slot's owner is n, else it has
  /// no rule. So the table takes a slot per cell and little more, however
  /// many nonterminals and terminals the grammar has.
  std::vector<std::uint32_t> row_start;  ///< per atom; 0 for all but nonterminals
  std::vector<slot> slots;               ///< row_start[n] + terminals is a slot for every n

  /// A cell whose expansion would go on for ever without reading a token.
  static constexpr std::uint16_t loop_cell = 0xFFFF;

  /// A slot's shortcut: what the parser does in one step for a cell when it
  /// reports nothing: every expansion from the cell on up to matching the
  /// look-ahead, or until the nonterminal has derived the empty string. 0
  /// for none (expand step by step); else the kind (shortcut_matches or
  /// shortcut_vanishes), the length of what stays on the stack in bits 20
  /// to 29 and its start in shortcut_pool in bits 0 to 19, the top last. A
  /// cell whose entries would not fit those bits gets none.
  std::vector<std::uint16_t> shortcut_pool;
  std::size_t shortcut_peak = 0;  ///< the most entries any shortcut's expansions hold at a time
  static constexpr std::uint32_t shortcut_matches = 1u << 30;
  static constexpr std::uint32_t shortcut_vanishes = 2u << 30;
  /// In place of a shortcut: a conflict cell that the parser decides by
  /// looking ahead, its number in `conflicts` in bits 0 to 29. A cell
  /// that its rules' expansions can come back to before reading a token
  /// (a left recursion) is not tagged: the policy decides it alone.
  static constexpr std::uint32_t shortcut_conflict = 3u << 30;
  static constexpr std::size_t shortcut_length = 1023;       ///< the longest shortcut, in entries
  static constexpr std::size_t shortcut_pool_size = 1u << 20;  ///< the most entries of all shortcuts
  /// Entries a shortcut's copy moves at least; the pool holds as many after its end.
  static constexpr std::size_t shortcut_copy = 8;

  int rules() const { return left.empty() ? 0 : static_cast<int>(left.size()) - 1; }
  /// The start symbol, the left side of rule 1; 0 for a table without rules.
  symbol start() const { return left.size() > 1 ? left[1] : 0; }
  symbol first_nonterminal() const { return terminals + specials + 1; }
  bool is_terminal(symbol a) const { return a >= 0 && a <= terminals; }
  bool is_special(symbol a) const { return a > terminals && a <= terminals + specials; }
  bool is_nonterminal(symbol a) const {
    return a > terminals + specials && a < static_cast<symbol>(names.size());
  }
  /// The right side of rule r; empty for a number that is no rule.
  std::span<const symbol> right_side(int r) const {
    if (r < 1 || static_cast<std::size_t>(r) + 1 >= right_start.size()) return {};
    int from = right_start[static_cast<std::size_t>(r)], to = right_start[static_cast<std::size_t>(r) + 1];
    if (from < 0 || from > to || static_cast<std::size_t>(to) > right.size()) return {};
    return {right.data() + from, right.data() + to};
  }
  /// The rule the parser takes for nonterminal n before terminal t (the
  /// conflict policy applied): 0 for none, loop_cell for a loop.
  std::uint16_t cell(symbol n, symbol t) const {
    if (!is_nonterminal(n) || !is_terminal(t) || static_cast<std::size_t>(n) >= row_start.size()) return 0;
    std::size_t at = row_start[static_cast<std::size_t>(n)] + static_cast<std::size_t>(t);
    return at < slots.size() && slots[at].owner == n ? slots[at].rule : 0;
  }
  /// The terminal named `name` as in NAME.TXT ("'begin'") or without its
  /// quotes ("begin"), else in any case of letters ("BEGIN"); 0 when the
  /// grammar has none of that name.
  symbol find_terminal(std::string_view name) const;
};

/// A terminal's word without its quotes: "begin" for "'begin'".
std::string_view bare(std::string_view terminal_name);

/// Why a table cannot be used: `code` is 0 for a file of the wrong form
/// (then the program's exit code is 2), else the run-time error number that
/// lltable ends with for the same file; `message` is the line lltable
/// writes ("Spatny tvar souboru LL1", "Runtime error 2 at ...").
struct load_error {
  int code = 0;
  std::string message;
};

/// Loads the LL1 file `path` with every check of lltable's reader; false,
/// with `error` filled, when the table cannot be used.
bool load_table(const std::string& path, table& out, load_error& error);
/// The same for the bytes of an LL1 file.
bool load_table_bytes(std::string_view bytes, table& out, load_error& error);

/// A token: the terminal it stands for (0 at the end of the input), its
/// text as it stands in the input, and where it begins (both from 1).
struct token {
  symbol terminal = 0;
  std::string_view text;
  long line = 1;
  long column = 1;
};

/// A fault of the input that the lexer or the token-stream reader found.
struct lex_error {
  long line = 0;
  long column = 0;
  std::string message;  ///< "chyba lexikalni: ...", without the place
  int io_code = 0;      ///< the run-time error number when reading failed, else 0
};

/// Where a lexer reads its input: fills up to n bytes of buf and returns
/// how many (0 at the end); a negative number -N is run-time error N, a
/// count past n run-time error 100. An empty function reads as no bytes.
using reader = std::function<long(char* buf, std::size_t n)>;

/// A reader over bytes held in memory (they must outlive it).
reader memory_reader(std::string_view bytes);
/// A reader of the open descriptor fd (0 for standard input), block by
/// block as the lexer asks; the caller closes fd after the last read.
reader file_reader(int fd);
/// A reader of the file at `path`, opened now and closed with the last copy
/// of the reader. A file that cannot be opened fails at the first read, by
/// its run-time error (2 no such file, 3 no such folder, 5 access denied).
reader file_reader(const std::string& path);

/// How the built-in lexer is set up beside the table's terminals.
struct lexer_options {
  /// The terminals of the lexical classes, named as in NAME.TXT or without
  /// quotes; an empty name, or one that the grammar lacks, turns the class off.
  std::string ident = "ident";
  std::string unsigned_int = "unsigned_int";
  std::string unsigned_real = "unsigned_real";
  std::string string = "string";
  /// Comment brackets; empty for Pascal's { } and (* *), either opener
  /// closed by either closer.
  std::vector<std::pair<std::string, std::string>> comments;
  /// Openers of comments that run to the end of the line.
  std::vector<std::string> line_comments;
};

/// The lexical rules derived from a table's terminals and the options.
struct lexicon;
/// Builds the lexicon of `t`; it refers to nothing of `t` afterwards.
std::shared_ptr<const lexicon> make_lexicon(const table& t, const lexer_options& options);

/// The built-in lexer of the Pascal family: reads tokens from `in` one at a
/// time. Without a lexicon (a null one) it knows no terminal.
class lexer {
 public:
  lexer(std::shared_ptr<const lexicon> lex, reader in);
  ~lexer();
  lexer(const lexer&) = delete;
  lexer& operator=(const lexer&) = delete;
  /// The next token (terminal 0 at the end); false at a fault, see error().
  /// The token's text lasts until the next call.
  bool next(token& t);
  const lex_error& error() const;

 private:
  /// The lexer's state: its lexicon and its input.
  struct impl;
  std::unique_ptr<impl> p_;
};

/// Reads a token stream: one token a line, the terminal's name (as in
/// NAME.TXT, or without its quotes), optionally a tab and its text (with \t,
/// \n, \r and \\ for a tab, a line end, a carriage return and a backslash),
/// and optionally a tab, its line, a tab and its column. Empty lines are
/// skipped; a token without a place gets the stream's line and column 1.
class token_reader {
 public:
  token_reader(const table& t, reader in);
  ~token_reader();
  token_reader(const token_reader&) = delete;
  token_reader& operator=(const token_reader&) = delete;
  /// The next token (terminal 0 at the end); false at a fault, see error().
  bool next(token& t);
  const lex_error& error() const;

 private:
  /// The reader's state: the terminals by name and its input.
  struct impl;
  std::unique_ptr<impl> p_;
};

/// Appends `text` as the token-stream format writes a token's text: \t,
/// \n, \r and \\ for a tab, a line end, a carriage return and a backslash.
void escape_text(std::string& out, std::string_view text);

/// Appends the line of `tok` in the token-stream format, its place included;
/// false, and nothing appended, when its terminal is none of the table's.
bool write_token(std::string& out, const table& t, const token& tok);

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
/// outlive the parser, and the table stay as it is while the parser uses it.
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
    std::uint64_t hash = 0;
  };
  /// A token held while a decision is open, its text copied.
  struct held_token {
    symbol terminal = 0;
    std::string text;
    long line = 0, column = 0;
    llparse::token view() const { return {terminal, text, line, column}; }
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
  /// Ends the decision with the rule at place `rank` of the conflict's order.
  void resolve(std::uint32_t rank, bool ambiguous);
  /// Ends the decision when no lineage can go on.
  void fail_decision(const llparse::token& tok);
  void hold(const llparse::token& tok);
  held_token& held_at(std::size_t i) { return queue_[(queue_head_ + i) % queue_.size()]; }
  void drop_held(std::size_t n);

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

  std::size_t lookahead_;
  bool counting_ = false;
  std::vector<conflict_count> counts_;
  bool replay_;  ///< a decided rule is taken again on the held tokens (events, counts), not its lineage's stack
  std::vector<held_token> queue_;  ///< a ring: the open decision's tokens first, then those still to take
  std::size_t queue_head_ = 0, queue_size_ = 0;
  bool deciding_ = false;
  std::size_t held_ = 0;    ///< the tokens the open decision has taken
  std::size_t base_ = 0;    ///< the main stack's size when the decision opened
  std::uint32_t conflict_ = 0;
  bool ambiguous_ = false;  ///< two lineages of different rules came to the same stack
  std::vector<lineage> lineages_, next_;
  std::vector<std::pair<lineage, int>> work_;  ///< lineages to follow, with a rule to expand first (0: none)
  /// The first lineage that failed on the latest token, and the tops and
  /// kinds of all that did.
  lineage dead_;
  std::vector<std::pair<symbol, error_kind>> deaths_;
  /// While the derivation of a failed decision is taken again: the
  /// terminals its rules could have taken, for the error.
  bool failing_ = false;
  std::vector<symbol> failure_expected_;
};

/// Parses all of `in` with the lexer's tokens: each token goes to `p`
/// until the input ends or is rejected. A lexical fault comes back in
/// `lex_fault` with status rejected and no syntax error.
status parse(lexer& lex, parser& p, lex_error& lex_fault);
/// The same with the tokens of a token stream.
status parse(token_reader& in, parser& p, lex_error& lex_fault);

}  // namespace llparse
