#pragma once
// Inside the library: the scanner of a lexical description, which reads
// tokens from a lexer's input with the description's automaton.

#include "libllparse/automaton.h"
#include "libllparse/input.h"

namespace llparse::detail {

/// The next token of `in` (terminal 0 at the end): the longest text that
/// the automaton accepts, its skips and comments stepped over. False at a
/// lexical fault, which `fault` gets. Every case: the bytes read on, a
/// walk back to the last accepting state, skips, comments and line ends.
bool scan_slow(const automaton& a, input& in, token& t, lex_error& fault);

/// Where the tokens of the bytes at hand end, found ahead of the parser by
/// the automaton run as a transducer over a block of them: each entry is
/// what ended, as the high half of the move of automaton::restart that
/// ended it, and the index in the buffer of the byte after it. Valid only
/// while the buffer does not move.
struct lookahead {
  /// Bytes run through the transducer at a time.
  static constexpr std::size_t block = 1 << 14;
  std::vector<std::uint64_t> ends = std::vector<std::uint64_t>(block + 2);
  /// The ends found by the second and the third of the transducer's three runs.
  std::vector<std::uint64_t> second = std::vector<std::uint64_t>(block / 3 + 2);
  std::vector<std::uint64_t> third = std::vector<std::uint64_t>(block / 3 + 2);
  std::size_t next = 0;   ///< the entry of the token at `in.pos`
  std::size_t count = 0;  ///< the entries found
  long long base = 0;     ///< the input's offset of the buffer when they were found

  /// The entry of a move of automaton::restart that ended a token before index `at`.
  static std::uint64_t entry(std::uint64_t move, std::size_t at) {
    return (move & ~std::uint64_t{0xFFFFFFFF}) | static_cast<std::uint32_t>(at);
  }
  static bool skip_of(std::uint64_t e) { return (e >> 61) & 1; }
  /// The terminal of a plain token's entry.
  static symbol terminal_of(std::uint64_t e) { return static_cast<symbol>((e >> 32) & 0x1FFFFFFF); }
};

/// What a lexer's scanner reads with, for parse() to take its plain tokens
/// straight from what the transducer found: no automaton unless the lexer
/// is a lexical description's and has read its first token.
struct scanner_parts {
  const automaton* a = nullptr;
  input* in = nullptr;
  lookahead* ahead = nullptr;
};

/// Runs the transducer over the bytes at hand from `in.pos` (at most
/// lookahead::block of them): true when it found a token's end.
bool look_ahead(const automaton& a, const input& in, lookahead& ahead);

/// A token that the transducer cannot decide (a walk back to the last
/// accepting state, a comment, a token over lines, a fault) read by
/// scan_slow; what was found ahead stays where it meets the token's end
/// (a token's end there makes every end after it the same).
bool scan_aside(const automaton& a, input& in, lookahead& ahead, token& t, lex_error& fault);

/// Gives the token of `terminal` from `from` to `to` in the buffer, which
/// the input then stands after; true.
inline bool give(input& in, token& t, symbol terminal, std::size_t from, std::size_t to) {
  in.keep = from;
  in.pos = to;
  t.terminal = terminal;
  t.text = std::string_view(in.buf.data() + from, to - from);
  t.line = in.line;
  t.column = in.column(from);
  return true;
}

/// The tokens and skips that the transducer found, any number of them.
bool scan_found(const automaton& a, input& in, lookahead& ahead, token& t, lex_error& fault);

/// The plain tokens (their text on one line) that the transducer found,
/// each maybe after a skip, in turn, with no branch on whether there is
/// one: each goes to `take(terminal)` while it takes them (returns true),
/// with no token made of it. True, with the token given in `t`, at the
/// first that `take` does not take; false when the run meets anything
/// else, which stays to be read.
template <class taker>
inline bool scan_plain(input& in, lookahead& ahead, token& t, taker&& take) {
  const std::uint64_t* ends = ahead.ends.data();
  const char* buf = in.buf.data();
  std::size_t i = ahead.next, count = ahead.count, pos = in.pos;
  while (i + 2 <= count) {
    std::uint64_t e = ends[i];
    // A skip's entry is passed over: the token is the next one.
    std::size_t skip = lookahead::skip_of(e);
    std::size_t from = pos + ((static_cast<std::uint32_t>(e) - pos) & (0 - skip));
    e = ends[i + skip];
    if (e & automaton::ended_other) [[unlikely]]
      break;
    symbol terminal = lookahead::terminal_of(e);
    i += skip + 1;
    // The skipped bytes, most often one blank or none: no branch for those.
    std::size_t gap = from - pos;
    if ((gap > 1) | ((gap == 1) & (buf[pos] != ' '))) [[unlikely]]
      in.count_lines(pos, from);
    pos = static_cast<std::uint32_t>(e);
    if (!take(terminal)) {
      ahead.next = i;
      return give(in, t, terminal, from, pos);
    }
  }
  ahead.next = i;
  in.keep = in.pos = pos;
  return false;
}

/// The same as scan_slow, inline for the common case: a plain token that
/// the transducer found. Anything else goes to scan_found.
inline bool scan(const automaton& a, input& in, lookahead& ahead, token& t, lex_error& fault) {
  if (scan_plain(in, ahead, t, [](symbol) { return false; })) return true;
  return scan_found(a, in, ahead, t, fault);
}

}  // namespace llparse::detail
