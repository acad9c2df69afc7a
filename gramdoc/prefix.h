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

/// A prefix found: its first terminals, and how many it has in all.
struct found_prefix {
  std::vector<std::int32_t> terminals;  ///< at most as many as asked for
  std::uint64_t length = 0;             ///< the whole prefix's, which `terminals` may be cut from
};

/// The shortest prefixes of a grammar's conflicts. The cheapest way to
/// each nonterminal is found once; a conflict whose terminal must follow
/// its nonterminal is searched from that nonterminal up, through the rules
/// that let the terminal follow, to where it comes from.
class prefixes {
 public:
  explicit prefixes(const prefix_grammar& g);

  /// The shortest terminals read before the parser stands at nonterminal
  /// `n` with terminal `t` next (0: the end of the input), where both rules
  /// `r1` and `r2` of `n` can go on: each begins with t, or derives the
  /// empty string and t follows there. None when no input gets there. A
  /// prefix longer than `most` is cut to its first `most` terminals.
  std::optional<found_prefix> shortest(std::int32_t n, std::int32_t t, int r1, int r2, std::size_t most = 200);

 private:
  /// An occurrence of a nonterminal: the rule and the position in its right side.
  struct step {
    std::int32_t rule = 0, at = 0;
  };

  /// True when t can begin the right side of `rule` from position `from`.
  bool begins(std::int32_t rule, std::size_t from, std::int32_t t) const;
  /// True when the right side of `rule` from position `from` can vanish.
  bool vanishes(std::int32_t rule, std::size_t from) const;
  /// Appends the shortest string of terminals that `x` derives.
  void append_shortest(std::int32_t x, std::vector<std::int32_t>& out, std::size_t most) const;
  /// Appends what is read before taking step `s`: the shortest strings of
  /// the symbols before its position.
  void append_before(step s, std::vector<std::int32_t>& out, std::size_t most) const;
  /// Appends the steps from the start to nonterminal `x` by the cheapest way.
  void append_way_to(std::int32_t x, std::vector<step>& out) const;

  const prefix_grammar& g_;
  std::vector<std::uint64_t> length_;  ///< per atom: the length of the shortest string it derives
  std::vector<std::int32_t> best_;     ///< per nonterminal: the rule of that string
  std::vector<std::vector<step>> uses_;  ///< per atom: where it stands in right sides
  std::vector<std::uint64_t> before_;  ///< per rule and position (at right_start_): the length read before it
  std::vector<std::size_t> right_start_;  ///< per rule: its first position in before_
  std::vector<std::uint64_t> reach_;   ///< per nonterminal: the least read before it stands on top
  std::vector<step> reached_by_;       ///< the step that reaches it so
  // The search from a conflict's nonterminal up, kept between searches.
  std::vector<std::uint64_t> up_cost_;
  std::vector<step> up_by_;
  std::vector<std::uint32_t> up_seen_;
  std::uint32_t up_round_ = 0;
};

}  // namespace gramdoc
