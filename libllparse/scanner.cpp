// The scanner of a lexical description. A token is found by moving through
// the automaton one table lookup a byte until it dies; the state it stood
// in then names the token, and only when that state accepts nothing is the
// text walked again for the last place that did accept. Blanks that only a
// skip of such bytes begins are stepped over without the automaton. The
// input is read only when the bytes at hand are used up, so a fault is
// reported as soon as the bytes that show it are there.

#include "libllparse/scanner.h"

#include <algorithm>

#include "libllparse/letters.h"

namespace llparse::detail {

namespace {

/// Records a fault at the token's place; false.
[[gnu::noinline]] bool fail(lex_error& fault, const token& t, std::string message) {
  fault = {t.line, t.column, std::move(message), 0};
  return false;
}

/// The fault of a text at pos that begins no token: a word, or its first byte.
[[gnu::noinline]] bool no_token(input& in, const token& t, lex_error& fault) {
  int c = in.peek();
  if (is_letter(c)) {
    std::size_t n = 0;
    for (int b; (b = in.peek(n)) >= 0 && (is_letter(b) || is_digit(b) || b == '_') && n < shown_text + 1;)
      ++n;
    std::string message = "chyba lexikalni: nezname slovo ";
    append_shown(message, std::string_view(in.buf.data() + in.pos, n));
    return fail(fault, t, std::move(message));
  }
  std::string message = "chyba lexikalni: nepripustny znak ";
  if (c > 32 && c < 127)
    message += std::string("'") + static_cast<char>(c) + "'";
  else
    message += "#" + std::to_string(c);
  return fail(fault, t, std::move(message));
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

}  // namespace

namespace {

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
      if (act == automaton::not_plain) return no_token(in, t, fault);
    }
    action plain;
    plain.terminal = static_cast<symbol>(act);
    const action& what = act & automaton::not_plain ? a.actions[act & ~automaton::not_plain] : plain;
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

/// The transducer from `from` on, over at most `to - from` bytes and `room`
/// tokens: one lookup a byte and no branch. A move that dies restarts from
/// the start state with the flag set; the entry written is kept when the
/// flag is set and the state that ended is not a skip's.
std::size_t transduce(const automaton& a, const input& in, std::size_t from, std::size_t to,
                      lookahead::entry* out, std::size_t room) {
  const std::uint32_t* moves = a.restart.data();
  const std::uint8_t* classes = a.classes.data();
  const std::uint8_t* kept = a.kept.data();
  const unsigned char* b = reinterpret_cast<const unsigned char*>(in.buf.data());
  std::size_t k = 0;
  std::uint32_t s = a.start, last = static_cast<std::uint32_t>(from);
  for (std::size_t p = from; p < to && k < room; ++p) {
    std::uint32_t x = moves[s + classes[b[p]]];
    std::uint32_t ended = x >> 31;
    out[k] = {last, static_cast<std::uint32_t>(p), s, 0};
    k += ended & kept[s];
    last ^= (last ^ static_cast<std::uint32_t>(p)) & (0u - ended);
    s = x & ~automaton::not_plain;
  }
  // A token that ends the bytes at hand ends there when its state has no move.
  if (to == in.end && k < room && a.closed[s / a.width] && kept[s])
    out[k++] = {last, static_cast<std::uint32_t>(to), s, 0};
  return k;
}

}  // namespace

bool look_ahead(const automaton& a, const input& in, lookahead& ahead) {
  std::size_t to = std::min(in.end, in.pos + lookahead::block);
  ahead.count = transduce(a, in, in.pos, to, ahead.ends.data(), lookahead::block + 1);
  ahead.next = 0;
  ahead.base = in.base;
  return ahead.count > 0;
}

bool scan_aside(const automaton& a, input& in, lookahead& ahead, token& t, lex_error& fault) {
  std::size_t j = ahead.next;
  bool ok = scan_slow(a, in, t, fault);
  if (ok && in.base == ahead.base) {
    // The entries from the token's end on stay where the transducer, run
    // from there, meets one of their starts or ends: every token after such
    // a place is the same. The entries before it are written anew.
    std::size_t q = in.pos;
    lookahead::entry fresh[64];
    std::size_t m = transduce(a, in, q, std::min(in.end, q + 4096), fresh, 64);
    std::size_t limit = m == 0 ? q : fresh[m - 1].end;
    for (std::size_t i = 0; j < ahead.count && ahead.ends[j].start <= limit; ++j) {
      std::size_t at = ahead.ends[j].start;
      if (at < q) continue;
      // Is the start of entry j a place where a token of the fresh run starts or ends?
      while (i < m && fresh[i].end < at) ++i;
      std::size_t before = at == q ? 0 : i < m && fresh[i].start == at ? i : i < m && fresh[i].end == at ? i + 1 : m + 1;
      if (before > m) continue;
      if (before > j) break;
      std::copy(fresh, fresh + before, ahead.ends.begin() + static_cast<std::ptrdiff_t>(j - before));
      ahead.next = j - before;
      return ok;
    }
  }
  ahead.next = ahead.count = 0;
  return ok;
}

bool scan_slow(const automaton& a, input& in, token& t, lex_error& fault) {
  bool ok = scan_any(a, in, t, fault);
  if (in.io_code == 0) return ok;
  fault = {in.line, in.column(in.pos), read_fault(in.io_code), in.io_code};
  return false;
}

}  // namespace llparse::detail
