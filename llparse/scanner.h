#pragma once
// Inside the library: the scanner of a lexical description, which reads
// tokens from a lexer's input with the description's automaton.

#include "llparse/automaton.h"
#include "llparse/input.h"

namespace llparse::detail {

/// The next token of `in` (terminal 0 at the end): the longest text that
/// the automaton accepts, its skips and comments stepped over. False at a
/// lexical fault, which `fault` gets. Every case: the bytes read on, a
/// walk back to the last accepting state, skips, comments and line ends.
bool scan_slow(const automaton& a, input& in, token& t, lex_error& fault);

/// The same, inline for the common case: blanks, then a token that ends
/// where the automaton dies, within the bytes at hand, in a state that
/// accepts a terminal, its text on one line. Anything else goes to scan_slow.
inline bool scan(const automaton& a, input& in, token& t, lex_error& fault) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(in.buf.data());
  const std::uint32_t* next = a.next.data();
  const std::uint8_t* classes = a.classes.data();
  std::size_t p = in.pos, e = in.end;
  // Most tokens stand one blank apart: no branch for that one (a byte 0 stands at e).
  p += a.blank[b[p]] && b[p] == ' ';
  if (a.blank[b[p]]) [[unlikely]] {
    while (p < e && a.blank[b[p]]) {
      if (b[p] <= '\r') [[unlikely]]
        in.count_lines(p, p + 1);
      ++p;
    }
  }
  std::size_t from = p;
  std::uint32_t s = a.start;
  while (p < e) {
    std::uint32_t n = next[s + classes[b[p]]];
    if (n == 0) break;
    s = n;
    ++p;
  }
  std::uint32_t accepted = next[s + a.width - 1];
  in.pos = from;
  if (p >= e || accepted >= automaton::not_plain) [[unlikely]]
    return scan_slow(a, in, t, fault);
  symbol terminal = static_cast<symbol>(accepted);
  in.keep = from;
  in.pos = p;
  t.terminal = terminal;
  t.text = std::string_view(in.buf.data() + from, p - from);
  t.line = in.line;
  t.column = in.column(from);
  return true;
}

}  // namespace llparse::detail
