// The patterns of a lexical description: regular expressions over bytes
// with literal characters, ".", [...] and [^...] with ranges, ( ), |, *,
// +, ?, {m}, {m,}, {m,n} and escapes. A pattern ends at the end of its
// text or at a blank outside brackets and parentheses.

#include "libllparse/pattern.h"

#include <cctype>

#include "common/ascii.h"
#include "libllparse/input.h"

namespace llparse::detail {

namespace {

/// How deep parentheses may nest.
constexpr int max_depth = 200;

/// A byte in a message: itself in double quotes when printable, else #code.
std::string shown(unsigned char b) { return byte_words(b, '"'); }

/// The recursive-descent reader of one pattern.
struct pattern_reader {
  std::string_view s;
  pattern_pool& pool;
  // Both are the caller's objects. Tree nodes are referred to by index, since adding to the pool
  // can move its vector.
  pattern_fault& fault;
  std::size_t i = 0;
  // Parentheses open at i. While it is above 0 a blank is an ordinary byte, so "(a b)" is one
  // pattern but "a b" ends after "a".
  int depth = 0;

  bool fail(std::size_t at, std::string message) {
    fault = {at, std::move(message)};
    return false;
  }
  bool at_end() const { return i >= s.size() || (depth == 0 && is_blank(s[i])); }

  /// One byte of the text, an escape decoded: its value in `b`.
  bool byte(unsigned char& b) {
    if (s[i] != '\\') {
      b = static_cast<unsigned char>(s[i++]);
      return true;
    }
    std::size_t n = 0;
    if (!parse_escape(s.substr(i), b, n, fault)) {
      // parse_escape counts from the backslash it was given; adding i makes the offset one into
      // the whole pattern.
      fault.at += i;
      return false;
    }
    i += n;
    return true;
  }

  /// choice: sequence ( "|" sequence )*
  bool choice(int& out) {
    pattern_node n;
    n.kind = pattern_node::choice;
    while (true) {
      int seq;
      if (!sequence(seq)) return false;
      n.children.push_back(seq);
      if (at_end() || s[i] != '|') break;
      ++i;
    }
    // A lone alternative is passed on without a node of its own, so plain groups add no level to
    // the tree.
    out = n.children.size() == 1 ? n.children[0] : pool.add(std::move(n));
    return true;
  }

  /// sequence: item*, up to "|", ")" or the end.
  bool sequence(int& out) {
    pattern_node n;
    n.kind = pattern_node::sequence;
    // Stops on "|" or ")" without taking it; choice, atom or parse_pattern decides what it means
    // there.
    while (!at_end() && s[i] != '|' && s[i] != ')') {
      int item;
      if (!repeated(item)) return false;
      n.children.push_back(item);
    }
    // No items, as in "()" or after the bar of "a|", gives a sequence without children, which
    // matches the empty text.
    out = n.children.size() == 1 ? n.children[0] : pool.add(std::move(n));
    return true;
  }

  /// A number of a bound at i, at most max_bound; -1 for none.
  int bound() {
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return -1;
    long v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      // Saturates one above the limit, so a long number cannot overflow yet is still seen as too
      // large: 5000 goes 5, 50, 500, 1001.
      v = std::min<long>(v * 10 + (s[i] - '0'), max_bound + 1);
      ++i;
    }
    return static_cast<int>(v);
  }

  /// item: atom, then any of * + ? {m} {m,} {m,n}.
  bool repeated(int& out) {
    if (!atom(out)) return false;
    for (int count = 0; !at_end(); ++count) {
      char c = s[i];
      pattern_node n;
      n.kind = pattern_node::repeat;
      std::size_t from = i;
      if (c == '*' || c == '+' || c == '?') {
        n.min = c == '+' ? 1 : 0;
        n.max = c == '?' ? 1 : -1;
        ++i;
      } else if (c == '{') {
        ++i;
        n.min = bound();
        // "{3}" keeps min and max both 3. With a comma max is read anew, and the -1 that bound
        // gives for no digits doubles as "no bound", so "{3,}" is 3 and -1.
        n.max = n.min;
        if (i < s.size() && s[i] == ',') {
          ++i;
          n.max = bound();
        }
        // Min has no such default: "{,5}" leaves it at -1 and fails here.
        if (n.min < 0 || i >= s.size() || s[i] != '}')
          return fail(from, "spatne opakovani: chce {m}, {m,} nebo {m,n}");
        ++i;
        if (n.min > max_bound || n.max > max_bound)
          return fail(from, "opakovani vetsi nez " + std::to_string(max_bound));
        if (n.max >= 0 && n.max < n.min) return fail(from, "opakovani {m,n} s n mensim nez m");
      } else {
        return true;
      }
      // Each repetition in a row wraps the one before in another tree level, and the functions
      // that walk the tree recurse per level, so their number is limited.
      if (count == max_depth) return fail(from, "vic nez " + std::to_string(max_depth) + " opakovani za sebou");
      // The item so far becomes the child and the new node takes its place in `out`: in "a+?" the
      // "?" node holds the "+" node.
      n.children.push_back(out);
      out = pool.add(std::move(n));
    }
    return true;
  }

  /// atom: a byte, ".", a class or a group.
  bool atom(int& out) {
    char c = s[i];
    // "]" and "}" are not refused here; outside a class they stand for themselves.
    if (c == '*' || c == '+' || c == '?' || c == '{')
      return fail(i, std::string("nic k opakovani pred \"") + c + "\"");
    if (c == '(') {
      std::size_t open = i++;
      if (++depth > max_depth) return fail(open, "zavorky vnoreny hloubeji nez " + std::to_string(max_depth) + " urovni");
      if (!choice(out)) return false;
      if (i >= s.size() || s[i] != ')') return fail(open, "chybi \")\"");
      ++i;
      // Lowered only after the ")" is taken, so a blank right after the group ends the pattern
      // again.
      --depth;
      return true;
    }
    pattern_node n;
    if (c == '.') {
      n.set.set();
      n.set.reset('\n');
      ++i;
    } else if (c == '[') {
      if (!byte_class(n.set)) return false;
    } else {
      unsigned char b;
      if (!byte(b)) return false;
      n.set.set(b);
    }
    out = pool.add(std::move(n));
    return true;
  }

  /// A class [...] or [^...] at i: its set of bytes.
  bool byte_class(byte_set& set) {
    std::size_t open = i++;
    bool negated = i < s.size() && s[i] == '^';
    if (negated) ++i;
    bool any = false;
    while (true) {
      if (i >= s.size()) return fail(open, "chybi \"]\"");
      // Tested before a byte is read, so "]" directly after "[" closes an empty class; a literal
      // one is written "\]".
      if (s[i] == ']') break;
      std::size_t from = i;
      unsigned char lo, hi;
      if (!byte(lo)) return false;
      hi = lo;
      // A "-" just before "]" is a literal: "[a-]" holds "a" and "-". So is one after a complete
      // range: "[a-c-e]" is a to c, "-" and "e".
      if (i + 1 < s.size() && s[i] == '-' && s[i + 1] != ']') {
        ++i;
        if (!byte(hi)) return false;
        if (hi < lo) return fail(from, "obraceny rozsah " + shown(lo) + "-" + shown(hi));
      }
      // The counter is an int because an unsigned char could never pass 255 and the loop for a
      // range up to \xFF would not end.
      for (int b = lo; b <= hi; ++b) set.set(static_cast<std::size_t>(b));
      any = true;
    }
    ++i;
    if (!any) return fail(open, "prazdna trida []");
    // The complement is over all 256 bytes, so "[^a]" matches a newline, which "." does not.
    if (negated) set.flip();
    return true;
  }
};

}  // namespace

bool parse_escape(std::string_view text, unsigned char& byte, std::size_t& length, pattern_fault& fault) {
  if (text.size() < 2) {
    fault = {0, "\\ na konci vzoru"};
    return false;
  }
  char e = text[1];
  length = 2;
  switch (e) {
    case 'n': byte = '\n'; return true;
    case 'r': byte = '\r'; return true;
    case 't': byte = '\t'; return true;
    case 'f': byte = '\f'; return true;
    case 'v': byte = '\v'; return true;
    case 'x': {
      // The sizes are checked before each digit is read, a missing one counting as -1. "\x4F"
      // gives 4 * 16 + 15 = 79.
      int h = text.size() > 2 ? ascii::hex_value(text[2]) : -1, l = text.size() > 3 ? ascii::hex_value(text[3]) : -1;
      if (h < 0 || l < 0) {
        fault = {0, "\\x chce dve sestnactkove cislice"};
        return false;
      }
      byte = static_cast<unsigned char>(h * 16 + l);
      length = 4;
      return true;
    }
    default:
      // An unknown letter or digit is an error instead of standing for itself.
      if (e == ' ' || std::ispunct(static_cast<unsigned char>(e))) {
        byte = static_cast<unsigned char>(e);
        return true;
      }
      fault = {0, "nezname escape \\" + (static_cast<unsigned char>(e) > 32 && static_cast<unsigned char>(e) < 127
                                            ? std::string(1, e)
                                            : shown(static_cast<unsigned char>(e)))};
      return false;
  }
}

bool parse_pattern(std::string_view text, pattern_pool& pool, int& root, std::size_t& length, pattern_fault& fault) {
  pattern_reader r{text, pool, fault};
  if (r.at_end()) return r.fail(0, "chybi vzor");
  if (!r.choice(root)) return false;
  // At depth 0 choice returns before the end only on a ")" that no group took. Nodes already added
  // stay in the pool on failure.
  if (!r.at_end()) return r.fail(r.i, "\")\" bez \"(\"");
  length = r.i;
  return true;
}

int literal(pattern_pool& pool, std::string_view text, byte_set (*fold)(unsigned char)) {
  pattern_node seq;
  seq.kind = pattern_node::sequence;
  for (char c : text) {
    pattern_node n;
    unsigned char b = static_cast<unsigned char>(c);
    if (fold != nullptr)
      n.set = fold(b);
    else
      n.set.set(b);
    seq.children.push_back(pool.add(std::move(n)));
  }
  // A sequence node is made even for one byte or an empty text; the latter has no children and
  // matches the empty text.
  return pool.add(std::move(seq));
}

bool matches_empty(const pattern_pool& pool, int root) {
  const pattern_node& n = pool.nodes[static_cast<std::size_t>(root)];
  switch (n.kind) {
    case pattern_node::bytes: return false;
    case pattern_node::sequence:
      for (int c : n.children)
        if (!matches_empty(pool, c)) return false;
      return true;
    case pattern_node::choice:
      for (int c : n.children)
        if (matches_empty(pool, c)) return true;
      return false;
    // With min above 0 every required round must be empty: "(a?){2}" matches the empty text
    // because "a?" does.
    case pattern_node::repeat: return n.min == 0 || matches_empty(pool, n.children[0]);
  }
  return false;
}

bool may_hold(const pattern_pool& pool, int root, const byte_set& bytes) {
  const pattern_node& n = pool.nodes[static_cast<std::size_t>(root)];
  if (n.kind == pattern_node::bytes) return (n.set & bytes).any();
  // "x{0}" matches only the empty text, so the bytes under it never count.
  if (n.kind == pattern_node::repeat && n.max == 0) return false;
  for (int c : n.children)
    if (may_hold(pool, c, bytes)) return true;
  return false;
}

}  // namespace llparse::detail
