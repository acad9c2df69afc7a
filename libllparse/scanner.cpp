// The scanner of a lexical description. Ahead of the parser, the
// automaton runs as a transducer over a block of the bytes at hand: a move
// that dies restarts from the start state and marks where a token ended,
// with what it ended as, so a byte costs one table lookup and no branch
// (three runs at once, each joined to the one before where both end a
// token). The parser's token is then the next entry. The slow path reads one token by itself: it moves
// until the automaton dies and, when that state accepts nothing, walks the
// text again for the last place that did; it steps over blanks without the
// automaton, over comments, and reads on when the bytes at hand are used
// up, only then, so a fault is reported as soon as the bytes that show it
// are there.

#include "libllparse/scanner.h"

#include <algorithm>

#include "common/ascii.h"

namespace llparse::detail {

namespace {

/// Records a fault at the token's place; false.
[[gnu::noinline]] bool fail(lex_error& fault, const token& t, std::string message) {
  fault = {t.line, t.column, std::move(message), 0};
  return false;
}

/// The fault of a text at pos that begins no token: a word, or its first byte.
[[gnu::noinline]] bool no_token(const automaton& a, input& in, const token& t, lex_error& fault) {
  int c = in.peek();
  if (c >= 0 && ascii::is_letter(static_cast<char>(c))) {
    std::size_t n = 0;
    for (int b; (b = in.peek(n)) >= 0 && ascii::is_word_char(static_cast<char>(b)) && n < shown_text + 1;)
      ++n;
    std::string message = "chyba lexikalni: nezname slovo ";
    append_shown(message, std::string_view(in.buf.data() + in.pos, n));
    return fail(fault, t, std::move(message));
  }
  return fail(fault, t, not_allowed(c, c >= 0 ? a.marker[static_cast<unsigned char>(c)] : std::string_view()));
}

/// Steps over the body of the comment whose opener ends at pos, up to and
/// with its closer; false when the input ends first.
[[gnu::noinline]] bool skip_comment(const action& c, input& in) {
  const std::string& close = c.close;
  const std::string& open = c.open;
  long depth = 1;
  while (true) {
    in.keep = in.pos;
    if (!in.has()) return false;
    char b = in.buf[in.pos];
    auto at = [&](const std::string& s) {
      if (b != s[0]) return false;
      for (std::size_t k = 1; k < s.size(); ++k)
        if (in.peek(k) != static_cast<unsigned char>(s[k])) return false;
      return true;
    };
    if (at(close)) {
      in.count_lines(in.pos, in.pos + close.size());
      in.pos += close.size();
      if (--depth == 0) return true;
    } else if (c.nested && at(open)) {
      in.count_lines(in.pos, in.pos + open.size());
      in.pos += open.size();
      ++depth;
    } else {
      in.count_lines(in.pos, in.pos + 1);
      ++in.pos;
    }
  }
}

/// scan_slow without the check of a failed read.
bool scan_any(const automaton& a, input& in, token& t, lex_error& fault) {
  const std::uint32_t* next = a.next.data();
  const std::uint8_t* classes = a.classes.data();
  const std::uint32_t accept_column = a.width - 1;
  while (true) {
    // Blanks, counting line ends.
    while (true) {
      const unsigned char* b = reinterpret_cast<const unsigned char*>(in.buf.data());
      std::size_t p = in.pos, e = in.end;
      while (p < e && a.blank[b[p]]) {
        if (b[p] <= '\r') [[unlikely]] in.count_lines(p, p + 1);
        ++p;
      }
      in.pos = p;
      if (p < e) break;
      in.keep = p;
      if (!in.more()) break;
    }
    in.keep = in.pos;
    t.line = in.line;
    t.column = in.column(in.pos);
    if (in.pos == in.end && !in.has()) {
      t.terminal = 0;
      t.text = {};
      return true;
    }
    // The automaton up to where it dies or the input ends.
    std::uint32_t s = a.start;
    std::size_t p = in.pos;
    while (true) {
      const unsigned char* b = reinterpret_cast<const unsigned char*>(in.buf.data());
      std::size_t e = in.end;
      while (p < e) {
        std::uint32_t n = next[s + classes[b[p]]];
        if (n == 0) break;
        s = n;
        ++p;
      }
      // A state without moves takes no more: nothing is read to see that.
      if (p < e || a.closed[s / a.width]) break;
      // Reading on moves the bytes from `keep` to the front of the buffer.
      std::size_t taken = p - in.keep;
      bool more = in.more();
      p = in.keep + taken;
      if (!more) break;
    }
    std::uint32_t act = next[s + accept_column];
    if (act == automaton::not_plain) {
      // Back to the last place where a state accepted.
      const unsigned char* b = reinterpret_cast<const unsigned char*>(in.buf.data());
      std::size_t end = p;
      s = a.start;
      p = in.pos;
      for (std::size_t q = in.pos; q < end; ++q) {
        s = next[s + classes[b[q]]];
        if (std::uint32_t k = next[s + accept_column]; k != automaton::not_plain) {
          act = k;
          p = q + 1;
        }
      }
      if (act == automaton::not_plain) return no_token(a, in, t, fault);
    }
    action plain;
    plain.terminal = static_cast<symbol>(act);
    const action& what = act & automaton::not_plain ? a.actions[automaton::action_of(act)] : plain;
    std::size_t from = in.pos;
    in.pos = p;
    if (what.line_ends) in.count_lines(from, p);
    switch (what.kind) {
      case action::token:
        t.terminal = what.terminal;
        t.text = std::string_view(in.buf.data() + from, p - from);
        return true;
      case action::skip:
        break;
      case action::comment:
        if (!skip_comment(what, in)) return fail(fault, t, "chyba lexikalni: neukonceny komentar");
        break;
      case action::line_comment:
        while (in.has() && in.buf[in.pos] != '\n' && in.buf[in.pos] != '\r') {
          ++in.pos;
          in.keep = in.pos;
        }
        break;
    }
  }
}

}  // namespace

namespace {

/// Goes on with a run of the transducer in state s from index p, its ends
/// appended to ends[k ..], up to `stop`: when it ends a token where a later
/// run (its ends later[0 .. n), that run begun at p as if a token began
/// there) did too, the two are the same from there on, so the later run's
/// ends after that one are appended, s becomes the state it ended in,
/// later_s, and true comes back. Else false, s the state at `stop`.
bool meet(const automaton& a, const unsigned char* b, std::uint64_t* ends, std::size_t& k, std::uint32_t& s,
          std::size_t p, std::size_t stop, const std::uint64_t* later, std::size_t n, std::uint32_t later_s) {
  const std::uint64_t* moves = a.restart.data();
  std::size_t j = 0;
  for (; p < stop; ++p) {
    std::uint64_t x = moves[s + a.classes[b[p]]];
    s = static_cast<std::uint32_t>(x);
    if (x & automaton::ended) {
      ends[k++] = lookahead::entry(x, p);
      while (j < n && static_cast<std::uint32_t>(later[j]) < p) ++j;
      if (j < n && static_cast<std::uint32_t>(later[j]) == p) {
        std::copy(later + j + 1, later + n, ends + k);
        k += n - (j + 1);
        s = later_s;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

bool look_ahead(const automaton& a, const input& in, lookahead& ahead) {
  const std::uint64_t* moves = a.restart.data();
  const std::uint8_t* classes = a.classes.data();
  const unsigned char* b = reinterpret_cast<const unsigned char*>(in.buf.data());
  std::uint64_t* ends = ahead.ends.data();
  std::uint64_t* second = ahead.second.data();
  std::uint64_t* third = ahead.third.data();
  std::size_t from = in.pos, to = std::min(in.end, from + lookahead::block);
  // The entries hold indexes of 32 bits: a buffer longer than that (a token
  // of gigabytes) is read by the slow path alone.
  if (to >= UINT32_MAX) {
    ahead.next = ahead.count = 0;
    return false;
  }
  // Three runs at once, so that the lookups of each wait while the others'
  // go on: the first from `from`, the second from a third of the way and
  // the third from two thirds, each as if a token began there. One lookup
  // a byte and no branch: a move that dies restarts from the start state
  // with the flag set, and the entry written is kept only then.
  std::size_t part = (to - from) / 3, m1 = from + part, m2 = m1 + part, m3 = m2 + part;
  std::size_t k = 0, k1 = 0, k2 = 0;
  std::uint32_t s = a.start, s1 = a.start, s2 = a.start;
  for (std::size_t i = 0; i < part; ++i) {
    std::size_t p = from + i, p1 = m1 + i, p2 = m2 + i;
    std::uint64_t x = moves[s + classes[b[p]]];
    std::uint64_t x1 = moves[s1 + classes[b[p1]]];
    std::uint64_t x2 = moves[s2 + classes[b[p2]]];
    ends[k] = lookahead::entry(x, p);
    second[k1] = lookahead::entry(x1, p1);
    third[k2] = lookahead::entry(x2, p2);
    k += x >> 63;
    k1 += x1 >> 63;
    k2 += x2 >> 63;
    s = static_cast<std::uint32_t>(x);
    s1 = static_cast<std::uint32_t>(x1);
    s2 = static_cast<std::uint32_t>(x2);
  }
  // The first run goes on until it ends a token where the second did too,
  // and takes the second's ends from there; then on the same way into the
  // third's part (a run that meets neither goes on alone).
  meet(a, b, ends, k, s, m1, m2, second, k1, s1);
  meet(a, b, ends, k, s, m2, m3, third, k2, s2);
  for (std::size_t p = m3; p < to; ++p) {
    std::uint64_t x = moves[s + classes[b[p]]];
    ends[k] = lookahead::entry(x, p);
    k += x >> 63;
    s = static_cast<std::uint32_t>(x);
  }
  // A token that ends the bytes at hand ends there when its state has no move.
  if (to == in.end && a.closed[s / a.width]) ends[k++] = lookahead::entry(automaton::ending(a.accepts(s)), to);
  ahead.next = 0;
  ahead.count = k;
  ahead.base = in.base;
  return k > 0;
}

bool scan_aside(const automaton& a, input& in, lookahead& ahead, token& t, lex_error& fault) {
  std::size_t j = ahead.next;
  bool ok = scan_slow(a, in, t, fault);
  auto end_of = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<std::uint32_t>(ahead.ends[i])); };
  if (ok && in.base == ahead.base) {
    std::size_t q = in.pos;
    while (j < ahead.count && end_of(j) < q) ++j;
    if (j < ahead.count && end_of(j) == q) {
      ahead.next = j + 1;
      return ok;
    }
    // The transducer from the token's end on, until one of its ends meets
    // one found before: the entries up to there (all of them behind) are
    // written anew, the later ones stay.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(in.buf.data());
    std::uint64_t fresh[64];
    std::size_t m = 0;
    std::uint32_t s = a.start;
    for (std::size_t p = q; p < in.end && m < 64; ++p) {
      std::uint64_t x = a.restart[s + a.classes[b[p]]];
      if (x & automaton::ended) {
        while (j < ahead.count && end_of(j) < p) ++j;
        if (j == ahead.count) break;
        fresh[m++] = lookahead::entry(x, p);
        if (end_of(j) == p) {
          if (j + 1 < m) break;
          std::copy(fresh, fresh + m, ahead.ends.begin() + static_cast<std::ptrdiff_t>(j + 1 - m));
          ahead.next = j + 1 - m;
          return ok;
        }
      }
      s = static_cast<std::uint32_t>(x);
    }
  }
  ahead.next = ahead.count = 0;
  return ok;
}

bool scan_found(const automaton& a, input& in, lookahead& ahead, token& t, lex_error& fault) {
  while (true) {
    if (ahead.next == ahead.count && !look_ahead(a, in, ahead)) break;
    while (ahead.next < ahead.count) {
      std::uint64_t e = ahead.ends[ahead.next];
      std::size_t from = in.pos, to = static_cast<std::uint32_t>(e);
      std::uint32_t accepted = automaton::what_ended(e);
      if (accepted < automaton::not_plain) {
        ++ahead.next;
        return give(in, t, static_cast<symbol>(accepted), from, to);
      }
      if (!(accepted & automaton::skipped)) return scan_aside(a, in, ahead, t, fault);
      ++ahead.next;
      if (a.actions[automaton::action_of(accepted)].line_ends) in.count_lines(from, to);
      in.pos = to;
    }
  }
  ahead.next = ahead.count = 0;
  return scan_slow(a, in, t, fault);
}

bool scan_slow(const automaton& a, input& in, token& t, lex_error& fault) {
  bool ok = scan_any(a, in, t, fault);
  if (in.io_code == 0) return ok;
  fault = {in.line, in.column(in.pos), read_fault(in.io_code), in.io_code};
  return false;
}

}  // namespace llparse::detail
