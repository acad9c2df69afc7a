// The built-in lexer of the Pascal family. Its words come from the table's
// terminals: a word of letters, digits and "_" that begins with a letter is
// a keyword (matched regardless of case), the lexical classes are named
// terminals, every other terminal is a symbol (the longest one wins). The
// classes follow ISO 7185: identifiers, unsigned integers and reals,
// strings in quotes with '' for a quote; comments in { } and (* *), where
// either opener may be closed by either closer.

#include <algorithm>
#include <array>

#include "llparse/input.h"
#include "llparse/llparse.h"

namespace llparse {

namespace {

/// What a byte can begin.
enum byte_class : std::uint8_t { other, letter, digit, blank, line_end, quote };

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

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// A hash of a word, the same for any case of its letters.
std::size_t word_hash(const char* s, std::size_t n) {
  std::size_t h = 14695981039346656037ull;
  for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(lower(s[i]))) * 1099511628211ull;
  return h;
}

/// True when s is a letter, then letters, digits and "_".
bool is_word(std::string_view s) {
  if (s.empty() || byte_classes[static_cast<unsigned char>(s[0])] != letter) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    std::uint8_t k = byte_classes[static_cast<unsigned char>(c)];
    return k == letter || k == digit || c == '_';
  });
}

/// A byte in a message: itself in quotes when printable, else #code.
std::string byte_words(int b) {
  if (b > 32 && b < 127) return std::string("'") + static_cast<char>(b) + "'";
  return "#" + std::to_string(b);
}

}  // namespace

struct lexicon {
  symbol ident = 0, unsigned_int = 0, unsigned_real = 0, string = 0;

  /// Keywords in lower case, by hash with open addressing; a power of two slots.
  struct slot {
    std::string word;
    symbol terminal = 0;
  };
  std::vector<slot> keywords;
  std::size_t longest_keyword = 0;
  bool underscore = false;  ///< some keyword holds "_"

  /// Symbols by their first byte, the longest first.
  std::array<std::vector<std::pair<std::string, symbol>>, 256> symbols;

  bool pascal_comments = true;
  std::vector<std::pair<std::string, std::string>> comments;
  std::vector<std::string> line_comments;
  std::array<bool, 256> opens_comment{};  ///< the first byte of some comment opener

  /// The keyword spelt s[0..n) in any case, or 0.
  symbol keyword(const char* s, std::size_t n) const {
    if (n > longest_keyword) return 0;
    std::size_t mask = keywords.size() - 1;
    for (std::size_t i = word_hash(s, n) & mask;; i = (i + 1) & mask) {
      const slot& k = keywords[i];
      if (k.terminal == 0) return 0;
      if (k.word.size() == n &&
          std::equal(s, s + n, k.word.begin(), [](char a, char b) { return lower(a) == b; }))
        return k.terminal;
    }
  }
};

std::shared_ptr<const lexicon> make_lexicon(const table& t, const lexer_options& o) {
  auto lex = std::make_shared<lexicon>();
  auto class_of = [&](const std::string& name) { return name.empty() ? 0 : t.find_terminal(bare(name)); };
  lex->ident = class_of(o.ident);
  lex->unsigned_int = class_of(o.unsigned_int);
  lex->unsigned_real = class_of(o.unsigned_real);
  lex->string = class_of(o.string);

  std::vector<std::pair<std::string, symbol>> words;
  for (symbol a = 1; a <= t.terminals; ++a) {
    if (a == lex->ident || a == lex->unsigned_int || a == lex->unsigned_real || a == lex->string) continue;
    std::string w(bare(t.names[static_cast<std::size_t>(a)]));
    if (w.empty()) continue;
    if (is_word(w)) {
      std::transform(w.begin(), w.end(), w.begin(), lower);
      lex->underscore |= w.find('_') != std::string::npos;
      lex->longest_keyword = std::max(lex->longest_keyword, w.size());
      words.emplace_back(w, a);
    } else {
      lex->symbols[static_cast<unsigned char>(w[0])].emplace_back(w, a);
    }
  }
  std::size_t slots = 4;
  while (slots < 2 * words.size() + 2) slots *= 2;
  lex->keywords.resize(slots);
  for (const auto& [w, a] : words) {
    std::size_t i = word_hash(w.data(), w.size()) & (slots - 1);
    while (lex->keywords[i].terminal != 0 && lex->keywords[i].word != w) i = (i + 1) & (slots - 1);
    if (lex->keywords[i].terminal == 0) lex->keywords[i] = {w, a};
  }

  // ISO 7185's alternatives: "(." for "[", ".)" for "]", "@" for "^".
  const std::pair<const char*, const char*> alternatives[] = {{"(.", "["}, {".)", "]"}, {"@", "^"}};
  for (const auto& [alt, sym] : alternatives) {
    symbol a = t.find_terminal(sym);
    auto& list = lex->symbols[static_cast<unsigned char>(alt[0])];
    bool taken = std::any_of(list.begin(), list.end(), [&](const auto& s) { return s.first == alt; });
    if (a != 0 && !taken && t.find_terminal(alt) == 0) list.emplace_back(alt, a);
  }
  for (auto& list : lex->symbols)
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
  return lex;
}

reader memory_reader(std::string_view bytes) {
  return [bytes](char* buf, std::size_t n) mutable {
    std::size_t take = std::min(n, bytes.size());
    std::memcpy(buf, bytes.data(), take);
    bytes.remove_prefix(take);
    return static_cast<long>(take);
  };
}

struct lexer::impl {
  impl(std::shared_ptr<const lexicon> l, reader r) : lex(std::move(l)), in(std::move(r)) {}

  std::shared_ptr<const lexicon> lex;
  detail::input in;
  lex_error fault;

  /// True when the text at pos begins with s.
  bool at(std::string_view s) {
    if (!in.has(s.size() - 1)) return false;
    return std::memcmp(in.buf.data() + in.pos, s.data(), s.size()) == 0;
  }

  bool fail(long line, long column, std::string message) {
    fault = {line, column, std::move(message), 0};
    return false;
  }

  /// Steps over the comment that opens at pos, if one does: 1 when it did,
  /// 0 when none opens here, -1 when it is not closed before the end.
  int skip_comment() {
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
    while (true) {
      in.keep = in.pos;
      if (in.pos == in.end && !in.more()) return true;
      unsigned char c = static_cast<unsigned char>(in.buf[in.pos]);
      std::uint8_t k = byte_classes[c];
      if (k == blank) {
        ++in.pos;
      } else if (k == line_end) {
        in.skip_line_end();
      } else if (lex->opens_comment[c]) {
        int r = skip_comment();
        if (r < 0) return false;
        if (r == 0) return true;
      } else {
        return true;
      }
    }
  }

  /// Moves pos over bytes of the classes in `mask` (one bit per class).
  void scan(unsigned mask, bool underscore = false) {
    while (true) {
      const char* b = in.buf.data();
      std::size_t p = in.pos, e = in.end;
      while (p < e && ((mask >> byte_classes[static_cast<unsigned char>(b[p])]) & 1 ||
                       (underscore && b[p] == '_')))
        ++p;
      in.pos = p;
      if (p < e || !in.more()) return;
    }
  }

  /// The longest symbol at pos, or 0.
  symbol symbol_at(std::size_t& length) {
    for (const auto& [s, a] : lex->symbols[static_cast<unsigned char>(in.buf[in.pos])])
      if (at(s)) {
        length = s.size();
        return a;
      }
    return 0;
  }

  bool next(token& t) {
    if (!skip_separators()) return false;
    t.line = in.line;
    t.column = in.column(in.pos);
    in.keep = in.pos;
    if (in.pos == in.end) {
      t.terminal = 0;
      t.text = {};
      return true;
    }
    unsigned char c = static_cast<unsigned char>(in.buf[in.pos]);
    std::uint8_t k = byte_classes[c];
    symbol found = 0;
    if (k == letter) {
      scan(1u << letter | 1u << digit, lex->underscore);
      const char* s = in.buf.data() + in.keep;
      std::size_t n = in.pos - in.keep;
      found = lex->keyword(s, n);
      if (found == 0) {
        // An identifier of ISO Pascal holds no "_": the word ends before the first.
        const char* u = static_cast<const char*>(std::memchr(s, '_', n));
        if (u != nullptr) {
          n = static_cast<std::size_t>(u - s);
          in.pos = in.keep + n;
          found = lex->keyword(s, n);
        }
        if (found == 0) found = lex->ident;
      }
      if (found == 0) {
        std::size_t length = 0;
        in.pos = in.keep;
        found = symbol_at(length);
        if (found == 0) {
          scan(1u << letter | 1u << digit);
          return fail(t.line, t.column,
                      "chyba lexikalni: nezname slovo " + std::string(in.buf.data() + in.keep, in.pos - in.keep));
        }
        in.pos += length;
      }
    } else if (k == digit && (lex->unsigned_int != 0 || lex->unsigned_real != 0)) {
      scan(1u << digit);
      bool real = false;
      if (lex->unsigned_real != 0) {
        int d1 = in.peek(1);
        if (in.peek() == '.' && d1 >= '0' && d1 <= '9') {
          ++in.pos;
          scan(1u << digit);
          real = true;
        }
        int e = in.peek();
        if (e == 'e' || e == 'E') {
          int s = in.peek(1);
          std::size_t d = s == '+' || s == '-' ? 2 : 1;
          int first = in.peek(d);
          if (first >= '0' && first <= '9') {
            in.pos += d;
            scan(1u << digit);
            real = true;
          }
        }
      }
      found = real ? lex->unsigned_real : lex->unsigned_int;
      if (found == 0) return fail(t.line, t.column, "chyba lexikalni: nepripustny znak " + byte_words(c));
    } else if (k == quote && lex->string != 0) {
      ++in.pos;
      while (true) {
        if (!in.has() || byte_classes[static_cast<unsigned char>(in.buf[in.pos])] == line_end)
          return fail(t.line, t.column, "chyba lexikalni: neukonceny retezec");
        if (in.buf[in.pos++] != '\'') continue;
        if (in.peek() != '\'') break;
        ++in.pos;
      }
      found = lex->string;
    } else {
      std::size_t length = 0;
      found = symbol_at(length);
      if (found == 0) return fail(t.line, t.column, "chyba lexikalni: nepripustny znak " + byte_words(c));
      in.pos += length;
    }
    t.terminal = found;
    t.text = std::string_view(in.buf.data() + in.keep, in.pos - in.keep);
    return true;
  }
};

lexer::lexer(std::shared_ptr<const lexicon> lex, reader in)
    : p_(std::make_unique<impl>(std::move(lex), std::move(in))) {}
lexer::~lexer() = default;

bool lexer::next(token& t) {
  if (!p_->next(t)) {
    if (p_->in.io_code != 0) p_->fault = {p_->in.line, p_->in.column(p_->in.pos), detail::read_fault(p_->in.io_code), p_->in.io_code};
    return false;
  }
  if (t.terminal == 0 && p_->in.io_code != 0) {
    p_->fault = {t.line, t.column, detail::read_fault(p_->in.io_code), p_->in.io_code};
    return false;
  }
  return true;
}

const lex_error& lexer::error() const { return p_->fault; }

}  // namespace llparse
