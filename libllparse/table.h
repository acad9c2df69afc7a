#pragma once
// The table as a user sees it: an LL1 file that lltable wrote, loaded with
// every check of lltable's reader, holding the grammar's names and rules,
// the table's entries as the file has them, the cells with several rules,
// and the rule of any cell by lookup. What the loader derives from it for
// the parser (the cells packed, the shortcuts) is the library's own.
//
// Symbols are the atom numbers of the file: 0 is the end of the input,
// 1 .. terminals the terminals, then the specials (the markers [,] [>] [n]
// [~] [<]), then the nonterminals. Rules are numbered as in NAME.TXT.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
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
  /// The parser decides the cell by looking ahead. Not so for a cell that
  /// the expansions of its rules can come back to before a token is read
  /// (a left recursion, which lltable refuses): the policy decides it alone.
  bool ahead = false;
};

namespace detail {
/// What the loader derives from a table for the parser (the library's own).
struct prepared_table;
}  // namespace detail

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

  /// The parser's own, derived by the loader from the rest: none in a table
  /// that load_table did not fill. Shared by the copies of a table.
  std::shared_ptr<const detail::prepared_table> prepared;

  /// A cell whose expansion would go on for ever without reading a token.
  static constexpr std::uint16_t loop_cell = 0xFFFF;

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
  std::uint16_t cell(symbol n, symbol t) const;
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

}  // namespace llparse
