#pragma once
// What the page shows of the grammar's LL(1) table, NAME.LL1: its
// conflicts, each explained as lltable explains it and placed where it
// arises in the SYN text, the nullable nonterminals, First and Follow,
// and the table itself.

#include <cstdint>
#include <string>
#include <vector>

#include "gramdoc/syn_tree.h"

namespace gramdoc {

/// A place of the SYN text that a conflict is marked on.
struct conflict_place {
  std::size_t rule = 0;  ///< the rule of the text (an index)
  std::string what;      ///< in words: "the way past the option [ 'else' statement ]"
};

/// One conflict of the table.
struct conflict {
  std::string line;                  ///< as lltable writes it: "_h17 -> 'else'"
  std::vector<std::string> explain;  ///< the lines lltable --explain writes under it
  std::string kind;                  ///< "First/First", "First/Follow", "Follow/Follow", or "" when neither
  std::string nonterminal;           ///< the cell's nonterminal
  std::string terminal;              ///< the cell's terminal; "" for the end of the input
  int rule_a = 0, rule_b = 0;        ///< the two rules
  std::vector<conflict_place> places;
  bool reached = false;              ///< a prefix of an input reaches it
  std::vector<std::string> prefix;   ///< the terminals of the shortest such prefix, its first ones when long
  std::uint64_t prefix_length = 0;   ///< how many terminals the whole prefix has
};

/// A set of terminals as the page shows it: its first terminals
/// (indices into the table's terminals), and how many it has in all.
struct shown_set {
  std::vector<std::uint32_t> first;
  std::size_t size = 0;
};

/// Terminals of a set kept for the page; lltable --sets lists them whole.
inline constexpr std::size_t set_shown = 64;

/// One cell of the table: its nonterminal and terminal (indices into the
/// table's lists), its rules, and the conflict it is (0 for none, else
/// its number from 1).
struct cell {
  std::uint32_t row = 0, column = 0;
  std::vector<int> rules;
  int conflict = 0;
};

/// The table of the grammar and what is known from it.
struct analysis {
  enum class state {
    none,     ///< no NAME.LL1 beside NAME.SYN
    refused,  ///< a file that cannot be read as a table
    loaded,
  };
  state st = state::none;
  std::string file;             ///< the LL1 file, as named in the reports
  std::string message;          ///< why it was refused, as lltable says it
  bool older = false;           ///< the table is older than the SYN text
  std::size_t unplaced = 0;     ///< rules of the table that the SYN text does not make
  std::vector<conflict> conflicts;
  std::vector<std::string> nonterminals;  ///< the table's, in its order
  std::vector<std::string> terminals;     ///< the table's, and "" for the end of the input last
  std::vector<bool> nullable;             ///< per nonterminal
  std::vector<shown_set> first, follow;    ///< per nonterminal
  std::vector<cell> cells;                ///< by row, then column
};

struct files;

/// Loads NAME.LL1 when it stands beside the SYN text, finds its conflicts
/// and sets, and marks each conflict on the places of `text` it arises at.
analysis analyse(const files& f, syntax& text);

}  // namespace gramdoc
