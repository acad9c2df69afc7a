#pragma once
// Inside the library: the input of a lexer, read block by block. The bytes
// from the start of the token being read stay in the buffer; everything
// before them may go, so memory stays flat however long the input is.

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "libllparse/reader.h"
#include "platform/runtime.h"

namespace llparse::detail {

/// The UTF-8 byte-order mark, which an editor may put at the very start of a text.
inline constexpr unsigned char byte_order_mark[] = {0xEF, 0xBB, 0xBF};

/// True when `text` begins with the byte-order mark.
inline bool begins_with_byte_order_mark(std::string_view text) {
  return text.size() >= 3 && static_cast<unsigned char>(text[0]) == byte_order_mark[0] &&
         static_cast<unsigned char>(text[1]) == byte_order_mark[1] &&
         static_cast<unsigned char>(text[2]) == byte_order_mark[2];
}

/// The buffered input of a lexer, with its place in lines and columns. A
/// byte 0 always stands at `end`, so a scan for bytes of a kind stops
/// there, and `slack` bytes after it can be read (eight at a time).
struct input {
  explicit input(reader r) : read(std::move(r)), buf(block + slack) {}

  static constexpr std::size_t slack = 16;

  /// Bytes asked of the reader at a time.
  static constexpr std::size_t block = 1 << 16;

  reader read;
  std::vector<char> buf;
  std::size_t pos = 0;       ///< the next byte to look at
  std::size_t end = 0;       ///< the end of the bytes read
  std::size_t keep = 0;      ///< bytes from here on stay when the buffer is refilled
  long long base = 0;        ///< offset in the input of buf[0]
  bool at_end = false;       ///< the reader has no more (or byte 26 ended the text)
  bool byte26_ends = true;   ///< a byte 26 ends the text (not so for a lexical description)
  int io_code = 0;           ///< run-time error number of a failed read
  long line = 1;             ///< the line of `pos`
  long long line_start = 0;  ///< offset in the input where that line begins
  long long after_cr = -1;   ///< offset in the input just after the last CR counted as a line end

  /// Reads more bytes after `end`; false when none came. Keeps the bytes
  /// from `keep` on, moved to the front of the buffer.
  bool more() {
    if (at_end) return false;
    if (keep > 0) {
      std::memmove(buf.data(), buf.data() + keep, end - keep);
      base += static_cast<long long>(keep);
      pos -= keep;
      end -= keep;
      keep = 0;
      buf[end] = 0;
    }
    if (buf.size() - end < block / 2) buf.resize(buf.size() * 2);
    std::size_t room = buf.size() - end - slack;
    long n = read ? read(buf.data() + end, room) : 0;
    // A reader that claims more than it was asked for has failed.
    if (n > 0 && static_cast<std::size_t>(n) > room) n = -platform::disk_read_error;
    if (n < 0) io_code = n >= -255 ? static_cast<int>(-n) : platform::disk_read_error;
    if (n <= 0) {
      at_end = true;
      return false;
    }
    // A byte 26 ends a text: whatever follows it is never read.
    const void* eof = byte26_ends ? std::memchr(buf.data() + end, 26, static_cast<std::size_t>(n)) : nullptr;
    if (eof != nullptr) {
      at_end = true;
      n = static_cast<const char*>(eof) - (buf.data() + end);
    }
    end += static_cast<std::size_t>(n);
    buf[end] = 0;
    return n > 0;
  }

  /// True when a byte stands at pos + k, reading on when needed.
  bool has(std::size_t k = 0) {
    while (pos + k >= end)
      if (!more()) return false;
    return true;
  }
  /// The byte at pos + k, as unsigned; -1 past the end.
  int peek(std::size_t k = 0) { return has(k) ? static_cast<unsigned char>(buf[pos + k]) : -1; }

  /// The column of index i of the buffer (on the current line).
  long column(std::size_t i) const { return static_cast<long>(base + static_cast<long long>(i) - line_start) + 1; }
  /// A line ends before index i.
  void new_line(std::size_t i) {
    ++line;
    line_start = base + static_cast<long long>(i);
  }
  /// Counts the line ends of buf[from, to): LF, CR LF or CR alone, a CR
  /// LF one line end even when the two are counted apart.
  void count_lines(std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      char c = buf[i];
      if (c != '\n' && c != '\r') continue;
      long long at = base + static_cast<long long>(i);
      if (c == '\r' || at != after_cr) ++line;
      line_start = at + 1;
      if (c == '\r') after_cr = at + 1;
    }
  }
  /// Steps over a UTF-8 byte-order mark at the very start of the input;
  /// the line's columns count from after it.
  void skip_byte_order_mark() {
    if (base != 0 || pos != 0) return;
    for (std::size_t k = 0; k < 3; ++k)
      if (peek(k) != byte_order_mark[k]) return;
    pos = 3;
    line_start = 3;
  }
  /// Steps over a line end at pos (LF, CR LF or CR alone).
  void skip_line_end() {
    bool cr = buf[pos] == '\r';
    ++pos;
    if (cr && peek() == '\n') ++pos;
    new_line(pos);
  }
};

/// The most bytes of a token's text that a message shows.
constexpr std::size_t shown_text = 60;

/// Appends `text` to a message as the token-stream format writes it, cut
/// after shown_text bytes with "...", so that the message stays one short line.
void append_shown(std::string& message, std::string_view text);

/// A byte in a message: itself in `quote`s when printable, else #code.
inline std::string byte_words(int b, char quote = '\'') {
  if (b > 32 && b < 127) return std::string(1, quote) + static_cast<char>(b) + quote;
  std::string code = "#";
  code += std::to_string(b);
  return code;
}

/// The specials of a grammar that a bare character of its SYN text became
/// ([,] for ","), by that character; "" for the others.
using marker_map = std::array<std::string_view, 256>;

/// The fault of byte c, which begins no token; a character that the
/// grammar took as a marker (`marker`, "" for none) says so.
inline std::string not_allowed(int c, std::string_view marker) {
  std::string m = "chyba lexikalni: nepripustny znak " + byte_words(c);
  if (!marker.empty()) m += "; gramatika ma misto terminalu " + byte_words(c) + " znacku " + std::string(marker);
  return m;
}

/// The message of a failed read.
inline std::string read_fault(int code) {
  return "soubor nelze cist (Runtime error " + std::to_string(code) + ")";
}

}  // namespace llparse::detail
