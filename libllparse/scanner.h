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

/// The tokens of the bytes at hand, found ahead of the parser by the
/// automaton run as a transducer over a block of them: each entry is a
/// token's start and end (indexes in the buffer) and the state it ended in.
/// Skips are left out: the bytes between two entries are skipped. Valid
/// only while the buffer does not move.
struct lookahead {
  /// Bytes run through the transducer at a time.
  static constexpr std::size_t block = 1 << 14;
  struct entry {
    std::uint32_t start, end, state, unused;
  };
  std::vector<entry> ends = std::vector<entry>(block + 1);
  std::size_t next = 0;   ///< the entry of the next token after `in.pos`
  std::size_t count = 0;  ///< the entries found
  long long base = 0;     ///< the input's offset of the buffer when they were found
};

/// Runs the transducer over the bytes at hand from `in.pos` (at most
/// lookahead::block of them): true when it found a token's end.
bool look_ahead(const automaton& a, const input& in, lookahead& ahead);

/// A token that the transducer cannot decide (a walk back to the last
/// accepting state, a comment, a token over lines, a fault) read by
/// scan_slow; what was found ahead stays where it meets the token's end
/// (a token's end there makes every end after it the same).
bool scan_aside(const automaton& a, input& in, lookahead& ahead, token& t, lex_error& fault);

/// The same as scan_slow, inline for the common case: a token that the
/// transducer found, a plain one (its text on one line), after bytes that
/// it skipped. Anything else goes to scan_slow.
inline bool scan(const automaton& a, input& in, lookahead& ahead, token& t, lex_error& fault) {
  if (ahead.next == ahead.count && !look_ahead(a, in, ahead)) [[unlikely]]
    return scan_slow(a, in, t, fault);
  const lookahead::entry& e = ahead.ends[ahead.next];
  std::uint32_t accepted = a.next[e.state + a.width - 1];
  if (accepted >= automaton::not_plain) [[unlikely]]
    return scan_aside(a, in, ahead, t, fault);
  ++ahead.next;
  // The skipped bytes before the token: most often one blank.
  std::size_t from = e.start;
  if (from != in.pos && (from - in.pos != 1 || in.buf[in.pos] != ' ')) in.count_lines(in.pos, from);
  in.keep = from;
  in.pos = e.end;
  t.terminal = static_cast<symbol>(accepted);
  t.text = std::string_view(in.buf.data() + from, e.end - from);
  t.line = in.line;
  t.column = in.column(from);
  return true;
}

}  // namespace llparse::detail
