#pragma once
// The shortest beginning of an input that brings an LL(1) parser to a
// conflict: the terminals read before it, when the nonterminal of the
// cell stands on top of the stack, the cell's terminal comes next, and
// either of its two rules could go on from there.

#include <cstdint>
#include <optional>
#include <vector>

namespace gramdoc {

/// A grammar as the search needs it: rules 1 .. P by number (index 0 is
/// none), atoms by number, atom 0 the end of the input.
struct prefix_grammar {
  std::vector<std::int32_t> left;                ///< per rule: its left side
  std::vector<std::vector<std::int32_t>> right;  ///< per rule: its right side
  std::vector<bool> terminal;                    ///< per atom (0 included)
  std::vector<bool> special;                     ///< per atom: a marker, which every walk steps over
  std::vector<bool> nullable;                    ///< per atom: derives the empty string
  std::vector<std::vector<std::uint16_t>> first;  ///< per atom: the terminals it can begin with, ascending
  std::int32_t start = 0;                        ///< the start symbol
};

/// The shortest prefixes of a grammar's conflicts. What does not depend on
/// the conflict is found once.
class prefixes {
 public:
  explicit prefixes(const prefix_grammar& g);

  /// The shortest terminals read before the parser stands at nonterminal
  /// `n` with terminal `t` next (0: the end of the input), where both rules
  /// `r1` and `r2` of `n` can go on: each begins with t, or derives the
  /// empty string and t follows there. None when no input gets there. A
  /// prefix longer than `most` is cut to its first `most` terminals.
  std::optional<std::vector<std::int32_t>> shortest(std::int32_t n, std::int32_t t, int r1, int r2,
                                                    std::size_t most = 200);

 private:
  /// The least cost of reaching each nonterminal on top of the stack, with
  /// the way there, for one condition on what lies below it.
  struct reach {
    std::vector<std::uint64_t> cost;  ///< per (atom, below) state; "none" when not reached
    std::vector<std::int64_t> from;   ///< the state before, -1 at the start
    std::vector<std::int32_t> by;     ///< the rule taken there
    std::vector<std::int32_t> at;     ///< the position in its right side
  };

  bool begins(const std::vector<std::int32_t>& symbols, std::size_t from, std::int32_t t) const;
  bool vanishes(const std::vector<std::int32_t>& symbols, std::size_t from) const;
  /// Dijkstra's search from the start over the states (a nonterminal on
  /// top, whether t can begin what lies below it).
  reach search(std::int32_t t) const;
  void append_shortest(std::int32_t x, std::vector<std::int32_t>& out, std::size_t most) const;

  const prefix_grammar& g_;
  std::vector<std::uint64_t> length_;  ///< per atom: the length of the shortest string it derives
  std::vector<std::int32_t> best_;     ///< per nonterminal: the rule of that string
  std::vector<std::vector<std::int32_t>> rules_of_;  ///< per atom: the rules it is the left side of
  std::vector<std::pair<std::int32_t, reach>> searched_;  ///< the last search made, with its terminal
};

}  // namespace gramdoc
