// The token-stream format, for lexers written elsewhere: one token a line,
// the terminal's name, then optionally a tab and its text, then optionally
// a tab, its line, a tab and its column.

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <vector>

#include "common/ascii.h"
#include "common/capacity.h"
#include "libllparse/input.h"
#include "libllparse/token_stream.h"

namespace llparse {

namespace {

/// A line or column of the stream: a number from 1, or -1.
long place_number(std::string_view s) {
  long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size() && v >= 1 ? v : -1;
}

/// The terminals of a table by name, as in NAME.TXT or without their
/// quotes: one slot per terminal, by the hash of its name without quotes
/// (open addressing, at most half the slots used), so that either form is
/// found by one search and the table's names are not copied.
class terminal_names {
  static_assert(capacity::max_atom <= 0xFFFF, "an atom number fits a slot");

 public:
  explicit terminal_names(const table& t) : names_(t.names) {
    symbol last = std::min<symbol>(t.terminals, static_cast<symbol>(t.names.size()) - 1);
    std::size_t count = static_cast<std::size_t>(std::max<symbol>(last, 0));
    slots_.assign(std::bit_ceil(2 * count + 2), 0);
    // Each name is put after those of the same hash, so a search meets the
    // lowest-numbered first.
    for (symbol a = 1; a <= last; ++a) {
      std::size_t i = home(bare(names_[static_cast<std::size_t>(a)]));
      while (slots_[i] != 0) i = (i + 1) & (slots_.size() - 1);
      slots_[i] = static_cast<std::uint16_t>(a);
    }
  }

  /// The terminal of that name as in NAME.TXT, else the first whose name
  /// without quotes is `name`; 0 for none.
  symbol find(std::string_view name) const {
    std::string_view key = bare(name);
    symbol unquoted = 0;
    for (std::size_t i = home(key); slots_[i] != 0; i = (i + 1) & (slots_.size() - 1)) {
      const std::string& n = names_[slots_[i]];
      if (bare(n) != key) continue;
      if (n == name) return static_cast<symbol>(slots_[i]);
      if (unquoted == 0 && key == name) unquoted = static_cast<symbol>(slots_[i]);
    }
    if (key == name) return unquoted;
    for (std::size_t i = home(name); slots_[i] != 0; i = (i + 1) & (slots_.size() - 1))
      if (bare(names_[slots_[i]]) == name) return static_cast<symbol>(slots_[i]);
    return 0;
  }

 private:
  /// The first slot a name of these bytes is looked for in (FNV-1a).
  std::size_t home(std::string_view s) const {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return static_cast<std::size_t>(h ^ h >> 32) & (slots_.size() - 1);
  }

  const std::vector<std::string>& names_;
  std::vector<std::uint16_t> slots_;  ///< atom numbers, 0 for a free slot
};

}  // namespace

/// The reader's state: the terminals by name, its input and its last fault.
struct token_reader::impl {
  impl(const table& t, reader r) : in(std::move(r)), by_name(t) {}

  detail::input in;
  terminal_names by_name;
  std::string text;
  lex_error fault;
  long end_line = 1, end_column = 1;  ///< the place after the last token
  bool started = false;               ///< the byte-order mark has been looked for

  /// Records a fault of the stream at line and column; false.
  bool fail(long line, long column, std::string message) {
    fault = {line, column, std::move(message), 0};
    return false;
  }
  /// Records the failed read of the stream's input, at `line`; false.
  bool read_failed(long line) {
    fault = {line, 1, detail::read_fault(in.io_code), in.io_code};
    return false;
  }

  /// The next token of the stream, or false at a fault.
  bool next(token& t) {
    if (!started) {
      // A stream written by an editor or a tool that marks its UTF-8.
      started = true;
      in.skip_byte_order_mark();
    }
    while (true) {
      in.keep = in.pos;
      if (!in.has()) {
        t = token{0, {}, end_line, end_column};
        return in.io_code == 0 || read_failed(in.line);
      }
      // One line, its end (LF, CR LF or CR alone) left where it is.
      while (true) {
        const char* from = in.buf.data() + in.pos;
        std::size_t n = in.end - in.pos;
        const void* lf = std::memchr(from, '\n', n);
        const void* cr = std::memchr(from, '\r', lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) : n);
        const void* nl = cr != nullptr ? cr : lf;
        if (nl != nullptr) {
          in.pos = static_cast<std::size_t>(static_cast<const char*>(nl) - in.buf.data());
          break;
        }
        in.pos = in.end;
        if (!in.more()) break;
      }
      std::size_t length = in.pos - in.keep;
      long number = in.line;
      // Stepping over a CR may read on to see an LF; the line's bytes stay,
      // from `keep`, wherever the buffer then holds them.
      if (in.pos < in.end) in.skip_line_end();
      std::string_view line(in.buf.data() + in.keep, length);
      if (line.empty()) continue;
      if (in.io_code != 0) return read_failed(number);

      std::string_view fields[5];
      std::size_t count = 0;
      for (std::size_t from = 0; count < 5;) {
        std::size_t tab = line.find('\t', from);
        fields[count++] = line.substr(from, tab == std::string_view::npos ? tab : tab - from);
        if (tab == std::string_view::npos) break;
        from = tab + 1;
      }
      if (count == 3 || count > 4 || fields[0].empty()) return fail(number, 1, "chyba vstupu: spatny tvar radku");
      t.terminal = by_name.find(fields[0]);
      if (t.terminal == 0) {
        std::string message = "chyba vstupu: neznamy terminal ";
        detail::append_shown(message, fields[0]);
        return fail(number, 1, std::move(message));
      }
      t.line = number;
      t.column = 1;
      if (count == 4) {
        t.line = place_number(fields[2]);
        t.column = place_number(fields[3]);
        if (t.line < 0 || t.column < 0) return fail(number, 1, "chyba vstupu: spatny tvar radku");
      }
      text.clear();
      if (count >= 2) {
        std::string_view s = fields[1];
        for (std::size_t i = 0; i < s.size(); ++i) {
          if (s[i] != '\\' || i + 1 == s.size()) {
            text += s[i];
            continue;
          }
          char e = s[++i];
          int h = 0, l = 0;
          if (e == 'x' && i + 2 < s.size() && (h = ascii::hex_value(s[i + 1])) >= 0 && (l = ascii::hex_value(s[i + 2])) >= 0) {
            text += static_cast<char>(h * 16 + l);
            i += 2;
            continue;
          }
          text += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e == '\\' ? '\\' : (--i, '\\');
        }
      }
      t.text = text;
      // The end of the input stands after the text of the last token.
      end_line = t.line;
      end_column = t.column;
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
          if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
          ++end_line;
          end_column = 1;
        } else {
          ++end_column;
        }
      }
      return true;
    }
  }
};

token_reader::token_reader(const table& t, reader in) : p_(std::make_unique<impl>(t, std::move(in))) {}
token_reader::~token_reader() = default;
bool token_reader::next(token& t) { return p_->next(t); }
const lex_error& token_reader::error() const { return p_->fault; }

void escape_text(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  for (char c : text) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default:
        if (static_cast<unsigned char>(c) < 32 || c == 127) {
          out += "\\x";
          out += hex[static_cast<unsigned char>(c) >> 4];
          out += hex[c & 15];
        } else {
          out += c;
        }
    }
  }
}

namespace detail {

void append_shown(std::string& message, std::string_view text) {
  escape_text(message, text.substr(0, shown_text));
  if (text.size() > shown_text) message += "...";
}

}  // namespace detail

bool write_token(std::string& out, const table& t, const token& tok) {
  if (tok.terminal < 1 || !t.is_terminal(tok.terminal) || static_cast<std::size_t>(tok.terminal) >= t.names.size())
    return false;
  out += t.names[static_cast<std::size_t>(tok.terminal)];
  out += '\t';
  escape_text(out, tok.text);
  out += '\t';
  out += std::to_string(tok.line);
  out += '\t';
  out += std::to_string(tok.column);
  out += '\n';
  return true;
}

}  // namespace llparse
