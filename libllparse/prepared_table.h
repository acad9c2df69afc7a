#pragma once
// Inside the library: what the loader derives from a table once, for the
// parser: the nullable nonterminals, the right sides reversed, the cells
// packed into slots and the shortcuts.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "libllparse/table.h"

namespace llparse::detail {

/// The table as the parser reads it.
struct prepared_table {
  std::vector<bool> nullable;          ///< per atom: a nonterminal that derives the empty string
  /// Per atom: the fewest terminals a nonterminal derives (no_string for
  /// none, or more than a 32-bit count), and the rule of its first step
  /// (0 for none); the repairs insert these strings.
  struct shortest_strings {
    std::vector<std::uint32_t> length;
    std::vector<std::uint16_t> rule;
  };
  static constexpr std::uint32_t no_string = 0xFFFFFFFF;
  /// The shortest strings of `t`, the table this was derived from: made on
  /// the first call (only a repair asks), once for all the parsers that
  /// share the table.
  const shortest_strings& shortest(const table& t) const;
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
  /// looking ahead (conflict::ahead), its number in the table's conflicts
  /// in bits 0 to 29. The shortcuts of other cells never pass through it.
  static constexpr std::uint32_t shortcut_conflict = 3u << 30;
  static constexpr std::size_t shortcut_length = 1023;       ///< the longest shortcut, in entries
  static constexpr std::size_t shortcut_pool_size = 1u << 20;  ///< the most entries of all shortcuts
  /// Entries a shortcut's copy moves at least; the pool holds as many after its end.
  static constexpr std::size_t shortcut_copy = 8;

 private:
  mutable std::once_flag shortest_made_;
  mutable shortest_strings shortest_;
};

}  // namespace llparse::detail
