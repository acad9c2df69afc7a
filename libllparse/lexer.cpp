// The lexer and its lexicon: a lexical description's automaton, which
// scanner.cpp runs, or the built-in lexer of the Pascal family, here. The
// built-in lexer's words come from the table's terminals: a word of letters, digits and "_" that begins with a letter is
// a keyword (matched regardless of case), the lexical classes are named
// terminals, every other terminal is a symbol (the longest one wins). The
// classes follow ISO 7185: identifiers, unsigned integers and reals,
// strings in quotes with '' for a quote; comments in { } and (* *), where
// either opener may be closed by either closer.

#include <algorithm>
#include <array>
#include <bit>

#include "common/ascii.h"
#include "common/markers.h"
#include "libllparse/automaton.h"
#include "libllparse/input.h"
#include "libllparse/lexer.h"
#include "libllparse/scanner.h"

namespace llparse {

namespace {

/// What a byte can begin.
enum byte_class : std::uint8_t { other, letter, digit, blank, line_end, quote };

/// The class of every byte.
constexpr std::array<std::uint8_t, 256> byte_classes = [] {
  std::array<std::uint8_t, 256> c{};
  for (int b = 'a'; b <= 'z'; ++b) c[b] = letter;
  for (int b = 'A'; b <= 'Z'; ++b) c[b] = letter;
  for (int b = '0'; b <= '9'; ++b) c[b] = digit;
  c[' '] = c['\t'] = c['\f'] = c['\v'] = blank;
  c['\n'] = c['\r'] = line_end;
  c['\''] = quote;
  return c;
}();

/// Eight bytes from s, the first in the lowest byte.
std::uint64_t load8(const char* s) {
  std::uint64_t v;
  std::memcpy(&v, s, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

constexpr std::uint64_t ones = 0x0101010101010101ull;
constexpr std::uint64_t highs = 0x8080808080808080ull;

/// Bit 7 of every byte of v that is not a byte of a word: a letter, a
/// digit, or "_" when `underscore` (every byte tested on its own).
std::uint64_t non_word_bytes(std::uint64_t v, bool underscore) {
  std::uint64_t x = v & ~highs;
  std::uint64_t l = x | 0x20 * ones;  // letters in lower case
  std::uint64_t letter = ((l + (0x80 - 'a') * ones) & ~(l + (0x80 - 'z' - 1) * ones)) & highs;
  std::uint64_t digit = ((x + (0x80 - '0') * ones) & ~(x + (0x80 - '9' - 1) * ones)) & highs;
  std::uint64_t word = letter | digit;
  if (underscore) {
    std::uint64_t t = x ^ ('_' * ones);
    word |= ~(((t & ~highs) + ~highs) | t) & highs;
  }
  return (~word | v) & highs;  // a byte above 127 is no byte of a word
}

/// The key of a word of n bytes at s: its first eight bytes (none past its
/// end), each with bit 5 set, which lowers a letter and keeps a digit.
std::uint64_t word_key(const char* s, std::size_t n) {
  std::uint64_t mask = n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
  return (load8(s) | 0x20 * ones) & mask;
}

/// The slot of a word's key among 2^bits.
std::size_t key_slot(std::uint64_t key, std::size_t n, int bits) {
  return static_cast<std::size_t>(((key + n) * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

/// True when s is a letter, then letters, digits and "_".
bool is_word(std::string_view s) {
  if (s.empty() || byte_classes[static_cast<unsigned char>(s[0])] != letter) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    std::uint8_t k = byte_classes[static_cast<unsigned char>(c)];
    return k == letter || k == digit || c == '_';
  });
}

/// The grammar's markers: its specials that a bare character of the SYN
/// text became, by that character.
detail::marker_map markers_of(const table& t) {
  detail::marker_map m{};
  symbol last = std::min<symbol>(t.terminals + t.specials, static_cast<symbol>(t.names.size()) - 1);
  for (symbol a = std::max<symbol>(t.terminals, 0) + 1; a <= last; ++a)
    for (const markers::znacka& z : markers::znacky)
      if (t.names[static_cast<std::size_t>(a)] == z.specialni) m[static_cast<unsigned char>(z.znak)] = z.specialni;
  return m;
}

}  // namespace

struct lexicon {
  /// The automaton of a lexical description; null for the built-in lexer.
  std::unique_ptr<const detail::automaton> automaton;

  symbol ident = 0, unsigned_int = 0, unsigned_real = 0, string = 0;

  /// Keywords in lower case, by the slots of their keys with open
  /// addressing; 2^slot_bits slots, at most a quarter of them used.
  struct slot {
    std::uint64_t key = 0;
    std::size_t length = 0;
    symbol terminal = 0;
    std::string rest;  ///< the bytes after the first eight
  };
  std::vector<slot> keywords;
  int slot_bits = 2;
  std::size_t longest_keyword = 0;
  bool underscore = false;  ///< some keyword holds "_"
  std::array<bool, 256> in_word{};  ///< letters, digits, and "_" when a keyword holds one
  detail::marker_map marker{};  ///< the grammar's markers, by their bare characters

  /// Symbols by their first byte: of one byte, and longer ones, the longest
  /// first (those of two bytes are in pair_table too).
  std::array<symbol, 256> single{};
  std::array<std::vector<std::pair<std::string, symbol>>, 256> longer;

  bool pascal_comments = true;
  std::vector<std::pair<std::string, std::string>> comments;
  std::vector<std::string> line_comments;
  std::array<bool, 256> opens_comment{};  ///< the first byte of some comment opener
  /// What a byte between tokens is: 0 the start of a token, 1 a blank, 2 a
  /// line feed, 3 a carriage return or the first byte of a comment opener.
  std::array<std::uint8_t, 256> between{};

  /// The keyword spelt s[0..n) in any case, or 0; eight bytes from s can be read.
  symbol keyword(const char* s, std::size_t n) const {
    if (n > longest_keyword) return 0;
    std::uint64_t key = word_key(s, n);
    std::size_t mask = keywords.size() - 1;
    for (std::size_t i = key_slot(key, n, slot_bits);; i = (i + 1) & mask) {
      const slot& k = keywords[i];
      if (k.terminal == 0) return 0;
      if (k.key == key && k.length == n &&
          (n <= 8 || std::equal(s + 8, s + n, k.rest.begin(), [](char a, char b) { return ascii::lower(a) == b; })))
        return k.terminal;
    }
  }

  /// Two-byte symbols: the row of a first byte (0 for none), then by the second.
  std::array<std::uint16_t, 256> pair_row{};
  std::vector<symbol> pair_table;
};

std::shared_ptr<const lexicon> make_lexicon(const table& t, const lexer_options& o) {
  auto lex = std::make_shared<lexicon>();
  auto class_of = [&](const std::string& name) { return name.empty() ? 0 : t.find_terminal(bare(name)); };
  lex->ident = class_of(o.ident);
  lex->unsigned_int = class_of(o.unsigned_int);
  lex->unsigned_real = class_of(o.unsigned_real);
  lex->string = class_of(o.string);

  std::vector<std::pair<std::string, symbol>> words, symbols, pairs;
  symbol last = std::min<symbol>(t.terminals, static_cast<symbol>(t.names.size()) - 1);
  for (symbol a = 1; a <= last; ++a) {
    if (a == lex->ident || a == lex->unsigned_int || a == lex->unsigned_real || a == lex->string) continue;
    std::string w(bare(t.names[static_cast<std::size_t>(a)]));
    if (w.empty()) continue;
    if (is_word(w)) {
      std::transform(w.begin(), w.end(), w.begin(), ascii::lower);
      lex->underscore |= w.find('_') != std::string::npos;
      lex->longest_keyword = std::max(lex->longest_keyword, w.size());
      words.emplace_back(w, a);
    } else {
      symbols.emplace_back(w, a);
    }
  }
  lex->marker = markers_of(t);
  for (int b = 0; b < 256; ++b)
    lex->in_word[b] = byte_classes[b] == letter || byte_classes[b] == digit || (b == '_' && lex->underscore);
  while ((std::size_t{1} << lex->slot_bits) < 4 * words.size()) ++lex->slot_bits;
  lex->keywords.resize(std::size_t{1} << lex->slot_bits);
  for (const auto& [w, a] : words) {
    std::string padded = w + std::string(8, '\0');
    std::uint64_t key = word_key(padded.data(), w.size());
    std::size_t mask = lex->keywords.size() - 1;
    std::size_t i = key_slot(key, w.size(), lex->slot_bits);
    while (lex->keywords[i].terminal != 0 && (lex->keywords[i].key != key || lex->keywords[i].length != w.size()))
      i = (i + 1) & mask;
    if (lex->keywords[i].terminal == 0)
      lex->keywords[i] = {key, w.size(), a, w.size() > 8 ? w.substr(8) : std::string()};
  }

  // ISO 7185's alternatives: "(." for "[", ".)" for "]", "@" for "^".
  const std::pair<std::string, const char*> alternatives[] = {{"(.", "["}, {".)", "]"}, {"@", "^"}};
  for (const auto& [alt, sym] : alternatives) {
    symbol a = t.find_terminal(sym);
    if (a != 0 && t.find_terminal(alt) == 0) symbols.emplace_back(alt, a);
  }
  for (const auto& [w, a] : symbols) {
    unsigned char first = static_cast<unsigned char>(w[0]);
    if (w.size() == 1)
      lex->single[first] = a;
    else if (w.size() == 2)
      pairs.emplace_back(w, a);
    else
      lex->longer[first].emplace_back(w, a);
  }
  lex->pair_table.assign(256, 0);
  for (const auto& [w, a] : pairs) {
    std::uint16_t& row = lex->pair_row[static_cast<unsigned char>(w[0])];
    if (row == 0) {
      row = static_cast<std::uint16_t>(lex->pair_table.size() / 256);
      lex->pair_table.resize(lex->pair_table.size() + 256, 0);
    }
    lex->pair_table[row * std::size_t{256} + static_cast<unsigned char>(w[1])] = a;
  }
  for (auto& list : lex->longer)
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& x, const auto& y) { return x.first.size() > y.first.size(); });

  lex->pascal_comments = o.comments.empty();
  for (const auto& [open, close] : o.comments)
    if (!open.empty() && !close.empty()) lex->comments.emplace_back(open, close);
  for (const std::string& open : o.line_comments)
    if (!open.empty()) lex->line_comments.push_back(open);
  if (lex->pascal_comments) lex->opens_comment['{'] = lex->opens_comment['('] = true;
  for (const auto& c : lex->comments) lex->opens_comment[static_cast<unsigned char>(c.first[0])] = true;
  for (const auto& c : lex->line_comments) lex->opens_comment[static_cast<unsigned char>(c[0])] = true;
  for (int b = 0; b < 256; ++b)
    lex->between[b] = byte_classes[b] == blank ? 1 : b == '\n' ? 2 : b == '\r' || lex->opens_comment[b] ? 3 : 0;
  return lex;
}

std::shared_ptr<const lexicon> make_lexicon(const table& t, std::string_view description,
                                            std::vector<description_fault>& faults) {
  std::size_t before = faults.size();
  detail::description d;
  // Every fault at once, in the order of the text: those of the lines as
  // read, and the class terminals that the table lacks.
  detail::read_description(description, d, faults);
  detail::check_terminals(t, d, faults);
  std::stable_sort(faults.begin() + static_cast<std::ptrdiff_t>(before), faults.end(),
                   [](const description_fault& x, const description_fault& y) {
                     return x.line != y.line ? x.line < y.line : x.column < y.column;
                   });
  auto a = std::make_unique<detail::automaton>();
  if (faults.size() != before || !detail::compile(t, d, *a, faults)) return nullptr;
  a->marker = markers_of(t);
  auto lex = std::make_shared<lexicon>();
  lex->automaton = std::move(a);
  return lex;
}

/// The lexer's state: its lexicon, its input and its last fault.
struct lexer::impl {
  impl(std::shared_ptr<const lexicon> l, reader r) : lex(std::move(l)), in(std::move(r)) {
    in.byte26_ends = lex->automaton == nullptr;
  }

  std::shared_ptr<const lexicon> lex;
  const detail::automaton* automaton = lex->automaton.get();
  detail::input in;
  lex_error fault;
  bool started = false;  ///< the byte-order mark has been looked for
  detail::lookahead ahead;  ///< the ends of the tokens ahead, for a lexical description

  /// The first token: a byte-order mark stepped over first.
  [[gnu::noinline]] bool first(token& t) {
    started = true;
    in.skip_byte_order_mark();
    return automaton != nullptr ? detail::scan_slow(*automaton, in, t, fault) : next(t);
  }

  /// Reads on when every byte at hand has been used.
  void fill() {
    in.keep = in.pos;
    if (in.pos == in.end) in.more();
  }

  /// True when the text at pos begins with s.
  bool at(std::string_view s) {
    if (!in.has(s.size() - 1)) return false;
    return std::memcmp(in.buf.data() + in.pos, s.data(), s.size()) == 0;
  }

  /// Records a lexical fault at line and column; false.
  [[gnu::noinline]] bool fail(long line, long column, std::string message) {
    fault = {line, column, std::move(message), 0};
    return false;
  }

  /// The fault of byte c, which begins no token; a bare character of the
  /// SYN text that the grammar took as a marker says so.
  [[gnu::noinline]] std::string not_allowed(unsigned char c) const { return detail::not_allowed(c, lex->marker[c]); }

  /// Steps over the comment that opens at pos, if one does: 1 when it did,
  /// 0 when none opens here, -1 when it is not closed before the end.
  [[gnu::noinline]] int skip_comment() {
    long line = in.line, column = in.column(in.pos);
    for (const std::string& open : lex->line_comments)
      if (at(open)) {
        in.pos += open.size();
        while (in.has() && byte_classes[static_cast<unsigned char>(in.buf[in.pos])] != line_end) {
          ++in.pos;
          in.keep = in.pos;
        }
        return 1;
      }
    const std::string* close = nullptr;
    bool pascal = false;
    if (lex->pascal_comments && (in.buf[in.pos] == '{' || at("(*"))) {
      in.pos += in.buf[in.pos] == '{' ? 1 : 2;
      pascal = true;
    } else {
      for (const auto& c : lex->comments)
        if (at(c.first)) {
          in.pos += c.first.size();
          close = &c.second;
          break;
        }
      if (close == nullptr) return 0;
    }
    while (true) {
      in.keep = in.pos;
      if (!in.has()) {
        fail(line, column, "chyba lexikalni: neukonceny komentar");
        return -1;
      }
      char c = in.buf[in.pos];
      if (c == '\n' || c == '\r') {
        in.skip_line_end();
      } else if (pascal) {
        if (c == '}') {
          ++in.pos;
          return 1;
        }
        if (c == '*' && in.peek(1) == ')') {
          in.pos += 2;
          return 1;
        }
        ++in.pos;
      } else if (c == (*close)[0] && at(*close)) {
        in.pos += close->size();
        return 1;
      } else {
        ++in.pos;
      }
    }
  }

  /// Steps over blanks, line ends and comments; false at a fault.
  bool skip_separators() {
    const std::uint8_t* between = lex->between.data();
    while (true) {
      fill();
      const unsigned char* b = reinterpret_cast<const unsigned char*>(in.buf.data());
      std::size_t p = in.pos;
      std::uint8_t k;
      p += b[p] == ' ';  // most tokens stand one blank apart: no branch for that one
      while (true) {
        while ((k = between[b[p]]) == 1) ++p;
        if (k != 2) break;
        ++p;
        ++in.line;
        in.line_start = in.base + static_cast<long long>(p);
      }
      in.pos = p;
      if (k == 0) {
        if (p < in.end) return true;
        if (in.at_end) return true;
        continue;
      }
      if (b[p] == '\r') {
        in.skip_line_end();
      } else {
        int r = skip_comment();
        if (r < 0) return false;
        if (r == 0) return true;
      }
    }
  }

  /// Moves pos over the bytes for which `take` holds, refilling as needed.
  template <class pred>
  void scan(pred take) {
    while (true) {
      const char* b = in.buf.data();
      std::size_t p = in.pos, e = in.end;
      while (p < e && take(static_cast<unsigned char>(b[p]))) ++p;
      in.pos = p;
      if (p < e || !in.more()) return;
    }
  }

  /// Moves pos over digits.
  void scan_digits() {
    scan([](unsigned char c) { return byte_classes[c] == digit; });
  }

  /// The longest symbol at pos, or 0; `length` gets its length.
  symbol symbol_at(std::size_t& length) {
    unsigned char first = static_cast<unsigned char>(in.buf[in.pos]);
    for (const auto& [s, a] : lex->longer[first])
      if (at(s)) {
        length = s.size();
        return a;
      }
    // Row 0 of pair_table is empty; the byte 0 at the end of the bytes read ends no pair.
    if (in.pos + 1 == in.end && lex->pair_row[first] != 0) in.has(1);
    symbol a = lex->pair_table[lex->pair_row[first] * std::size_t{256} +
                               static_cast<unsigned char>(in.buf[in.pos + 1])];
    if (a != 0) {
      length = 2;
      return a;
    }
    length = 1;
    return lex->single[first];
  }

  /// A word at pos: a keyword, an identifier, or a symbol that begins with a letter.
  bool word(token& t, symbol& found) {
    const char* b = in.buf.data();
    std::size_t p = in.pos;
    while (true) {
      std::uint64_t stop = non_word_bytes(load8(b + p), lex->underscore);
      if (stop != 0) {
        p += static_cast<std::size_t>(std::countr_zero(stop)) / 8;
        break;
      }
      p += 8;
    }
    in.pos = p;
    if (p == in.end) scan([this](unsigned char c) { return lex->in_word[c]; });
    const char* s = in.buf.data() + in.keep;
    std::size_t n = in.pos - in.keep;
    found = lex->keyword(s, n);
    if (found != 0) return true;
    if (lex->underscore) {
      // An identifier of ISO Pascal holds no "_": the word ends before the first.
      const char* u = static_cast<const char*>(std::memchr(s, '_', n));
      if (u != nullptr) {
        n = static_cast<std::size_t>(u - s);
        in.pos = in.keep + n;
        found = lex->keyword(s, n);
        if (found != 0) return true;
      }
    }
    found = lex->ident;
    if (found != 0) return true;
    std::size_t length = 0;
    in.pos = in.keep;
    found = symbol_at(length);
    if (found != 0) {
      in.pos += length;
      return true;
    }
    scan([](unsigned char c) { return byte_classes[c] == letter || byte_classes[c] == digit; });
    std::string message = "chyba lexikalni: nezname slovo ";
    detail::append_shown(message, std::string_view(in.buf.data() + in.keep, in.pos - in.keep));
    return fail(t.line, t.column, std::move(message));
  }

  /// An unsigned number at pos: digits, then a fraction and an exponent when the grammar has reals.
  symbol number() {
    scan_digits();
    if (lex->unsigned_real == 0) return lex->unsigned_int;
    bool real = false;
    // Only the bytes that decide are looked at, so that nothing more is read from a terminal.
    int d1 = in.peek() == '.' ? in.peek(1) : -1;
    if (d1 >= '0' && d1 <= '9') {
      ++in.pos;
      scan_digits();
      real = true;
    }
    int e = in.peek();
    if (e == 'e' || e == 'E') {
      int sign = in.peek(1);
      std::size_t d = sign == '+' || sign == '-' ? 2 : 1;
      int first = in.peek(d);
      if (first >= '0' && first <= '9') {
        in.pos += d;
        scan_digits();
        real = true;
      }
    }
    return real ? lex->unsigned_real : lex->unsigned_int;
  }

  /// A string at pos, in quotes with '' for a quote, ended on its line.
  [[gnu::noinline]] bool string(const token& t) {
    ++in.pos;
    while (true) {
      if (!in.has() || byte_classes[static_cast<unsigned char>(in.buf[in.pos])] == line_end)
        return fail(t.line, t.column, "chyba lexikalni: neukonceny retezec");
      if (in.buf[in.pos++] != '\'') continue;
      if (in.peek() != '\'') return true;
      ++in.pos;
    }
  }

  /// The next token, or false at a fault.
  [[gnu::always_inline]] bool next(token& t) {
    if (!skip_separators()) return false;
    in.keep = in.pos;
    t.line = in.line;
    t.column = in.column(in.pos);
    if (in.pos == in.end) {
      t.terminal = 0;
      t.text = {};
      return true;
    }
    unsigned char c = static_cast<unsigned char>(in.buf[in.pos]);
    std::uint8_t k = byte_classes[c];
    symbol found = 0;
    if (k == letter) {
      if (!word(t, found)) return false;
    } else if (k == digit && (lex->unsigned_int != 0 || lex->unsigned_real != 0)) {
      found = number();
      if (found == 0) return fail(t.line, t.column, not_allowed(c));
    } else if (k == quote && lex->string != 0) {
      if (!string(t)) return false;
      found = lex->string;
    } else {
      std::size_t length = 0;
      found = symbol_at(length);
      if (found == 0) return fail(t.line, t.column, not_allowed(c));
      in.pos += length;
    }
    t.terminal = found;
    t.text = std::string_view(in.buf.data() + in.keep, in.pos - in.keep);
    return true;
  }
};

lexer::lexer(std::shared_ptr<const lexicon> lex, reader in)
    : p_(std::make_unique<impl>(lex != nullptr ? std::move(lex) : make_lexicon(table{}, {}), std::move(in))) {}
lexer::~lexer() = default;

bool lexer::next(token& t) {
  impl& m = *p_;
  // The automaton's common case reads no bytes: a failed read can only come from its slow path.
  if (m.automaton != nullptr && m.started) return detail::scan(*m.automaton, m.in, m.ahead, t, m.fault);
  bool ok = m.started ? m.next(t) : m.first(t);
  if (m.in.io_code != 0) [[unlikely]] {
    m.fault = {m.in.line, m.in.column(m.in.pos), detail::read_fault(m.in.io_code), m.in.io_code};
    return false;
  }
  return ok;
}

const lex_error& lexer::error() const { return p_->fault; }

detail::scanner_parts detail::scanner_of(lexer& lex) {
  lexer::impl& m = *lex.p_;
  if (m.automaton == nullptr || !m.started) return {};
  return {m.automaton, &m.in, &m.ahead};
}

}  // namespace llparse
