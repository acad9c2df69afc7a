#pragma once
// Inside the library: the deterministic automaton of a lexical
// description, minimised, over byte classes. A state is the offset of its
// row in `next`: a row holds a column per byte class, the next state (0
// is the dead state, which every row's missing moves lead to), then one
// more column, what the state accepts: the terminal of a token whose text
// holds no line end, else not_plain plus the number of the action (and
// skipped for a skip's; not_plain alone for none). So the scanner moves by
// one table lookup a byte, and finds the common token's terminal by one more.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "libllparse/description.h"
#include "libllparse/input.h"
#include "libllparse/lexer.h"

namespace llparse::detail {

/// What the text of an accepting state is.
struct action {
  enum kind_t : std::uint8_t { token, skip, comment, line_comment };
  kind_t kind = token;
  bool line_ends = false;  ///< its text can hold a CR or an LF
  symbol terminal = 0;     ///< token: the terminal
  std::string close;       ///< comment: the closer
  std::string open;        ///< comment: the opener, counted when nested
  bool nested = false;
};

/// The compiled description.
struct automaton {
  std::array<std::uint8_t, 256> classes{};  ///< the class of every byte
  std::uint32_t width = 0;                  ///< columns of a row: the classes and the action
  std::uint32_t start = 0;                  ///< the start state's row
  std::vector<std::uint32_t> next;          ///< the rows; row 0 is the dead state
  std::vector<action> actions;              ///< actions[0] is none
  /// The moves of `next` for the scanner's transducer, by 64 bits, the next
  /// state in the low half. A move to the dead state is the start state's
  /// move on the byte instead, and its high half says that a token ended
  /// before the byte, which begins the next: ending() of what the state it
  /// ended in accepts. So the transducer needs no mask for the state, and
  /// the scanner no lookup for what ended.
  std::vector<std::uint64_t> restart;
  /// The marks of a move of `restart` that ends a token: always `ended`;
  /// `ended_other` when it is not a plain token, and `ended_skip` too when
  /// it is a skip's; the terminal or the action's number in the bits from
  /// 32 (what_ended).
  static constexpr std::uint64_t ended = 1ull << 63, ended_other = 1ull << 62, ended_skip = 1ull << 61;
  /// The high half of a move that ends a token in a state whose accepting column is `column`.
  static std::uint64_t ending(std::uint32_t column) {
    std::uint64_t what = column & ~(not_plain | skipped);
    return ended | (column & not_plain ? ended_other : 0) | (column & skipped ? ended_skip : 0) | what << 32;
  }
  /// The accepting column of what a move (or an entry) of ending() ended.
  static std::uint32_t what_ended(std::uint64_t e) {
    std::uint32_t what = static_cast<std::uint32_t>(e >> 32) & 0x1FFFFFFFu;
    return what | (e & ended_other ? not_plain : 0) | (e & ended_skip ? skipped : 0);
  }
  /// Per state (its row over width): it has no move but to the dead state.
  std::vector<bool> closed;
  /// The accepting column's mark of an action that is not a plain token.
  static constexpr std::uint32_t not_plain = 0x80000000u;
  /// With not_plain, the mark of a skip's action.
  static constexpr std::uint32_t skipped = 0x40000000u;
  /// The number of the action of an accepting column that has not_plain.
  static std::uint32_t action_of(std::uint32_t column) { return column & ~(not_plain | skipped); }
  /// Bytes that begin only a skip that runs on over such bytes alone: the
  /// scanner steps over them without the automaton.
  std::array<bool, 256> blank{};
  /// The grammar's markers, by their bare characters, for the fault of a
  /// byte that begins no token.
  marker_map marker{};

  std::uint32_t move(std::uint32_t state, unsigned char b) const { return next[state + classes[b]]; }
  /// The accepting column of `state`.
  std::uint32_t accepts(std::uint32_t state) const { return next[state + width - 1]; }
  std::size_t states() const { return width == 0 ? 0 : next.size() / width; }
};

/// The most states the automaton may have before minimising.
constexpr std::size_t max_states = 100000;
/// The most states the patterns' nondeterministic automaton may have.
constexpr std::size_t max_nfa_states = 2000000;

/// Adds a fault for every class line of `d` whose terminal `t` lacks (the
/// description belongs to the grammar); true when there is none.
bool check_terminals(const table& t, const description& d, std::vector<description_fault>& faults);

/// Compiles `d` against the terminals of `t`: every class line's terminal
/// must be one of `t`'s (as check_terminals says); every other terminal
/// matches its own text. False, with faults added at the lines they
/// concern, when it cannot be compiled.
bool compile(const table& t, const description& d, automaton& out, std::vector<description_fault>& faults);

}  // namespace llparse::detail
