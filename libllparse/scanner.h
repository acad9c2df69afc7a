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
/// the state a token ended in (high half) and the index in the buffer of
/// the byte after it. Valid only while the buffer does not move.
struct lookahead {
  /// Bytes run through the transducer at a time.
  static constexpr std::size_t block = 1 << 14;
  std::vector<std::uint64_t> ends = std::vector<std::uint64_t>(block + 2);
  /// The ends found by the second of the transducer's two runs.
  std::vector<std::uint64_t> second = std::vector<std::uint64_t>(block / 2 + 2);
  std::size_t next = 0;   ///< the entry of the token at `in.pos`
  std::size_t count = 0;  ///< the entries found
  long long base = 0;     ///< the input's offset of the buffer when they were found

  /// An entry: the state, with automaton::skipped when it is a skip's, and the index.
  static std::uint64_t entry(std::uint32_t state, std::size_t at) {
    return static_cast<std::uint64_t>(state) << 32 | static_cast<std::uint32_t>(at);
  }
  static std::uint32_t state_of(std::uint64_t e) {
    return static_cast<std::uint32_t>(e >> 32) & ~automaton::skipped;
  }
  static bool skip_of(std::uint64_t e) { return (e >> 32) & automaton::skipped; }
};

/// Runs the transducer over the bytes at hand from `in.pos` (at most
/// lookahead::block of them): true when it found a token's end.
bool look_ahead(const automaton& a, const input& in, lookahead& ahead);

/// A token that the transducer cannot decide (a walk back to the last
/// accepting state, a comment, a token over lines, a fault) read by
/// scan_slow; what was found ahead stays where it meets the token's end
/// (a token's end there makes every end after it the same).
bool scan_aside(const automaton& a, input& in, lookahead& ahead, token& t, lex_error& fault);

/// The same as scan_slow, inline for the common case: tokens and skips
/// whose ends the transducer found, and which are plain tokens (their text
/// on one line) or skips. Anything else goes to scan_slow.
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

/// The same as scan_slow, inline for the common case: a plain token (its
/// text on one line) that the transducer found, maybe after a skip, with
/// no branch on whether there is one. Anything else goes to scan_found.
inline bool scan(const automaton& a, input& in, lookahead& ahead, token& t, lex_error& fault) {
  if (ahead.next + 2 > ahead.count) [[unlikely]]
    return scan_found(a, in, ahead, t, fault);
  const std::uint32_t* next = a.next.data();
  const std::uint32_t accepting = a.width - 1;
  std::uint64_t e = ahead.ends[ahead.next];
  // A skip's entry is passed over: the token is the next one.
  std::size_t skip = lookahead::skip_of(e);
  std::size_t from = in.pos + ((static_cast<std::uint32_t>(e) - in.pos) & (0 - skip));
  e = ahead.ends[ahead.next + skip];
  std::uint32_t accepted = next[lookahead::state_of(e) + accepting];
  if (accepted >= automaton::not_plain) [[unlikely]]
    return scan_found(a, in, ahead, t, fault);
  ahead.next += skip + 1;
  // The skipped bytes, most often one blank or none: no branch for those.
  std::size_t gap = from - in.pos;
  if ((gap > 1) | ((gap == 1) & (in.buf[in.pos] != ' '))) [[unlikely]]
    in.count_lines(in.pos, from);
  return give(in, t, static_cast<symbol>(accepted), from, static_cast<std::uint32_t>(e));
}

}  // namespace llparse::detail
