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
  /// The moves of `next` for the scanner's transducer: a move to the dead
  /// state is the start state's move on the byte instead, with not_plain
  /// set: a token ends before the byte, which begins the next; and with
  /// skipped when what ended is a skip.
  std::vector<std::uint32_t> restart;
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
