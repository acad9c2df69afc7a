#pragma once
// Inside the library: the ASCII letters and digits of the lexers and the
// token streams, and letters compared as the grammar's words are, lower
// case (gramcheck lowers A-Z; other bytes stay as they are).

#include <algorithm>
#include <string_view>

namespace llparse::detail {

/// True for a letter A-Z or a-z.
inline bool is_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

/// True for a digit 0-9.
inline bool is_digit(int c) { return c >= '0' && c <= '9'; }

/// The value of a hexadecimal digit (either case), or -1.
inline int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/// A letter A-Z lowered, any other byte as it is.
inline char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// True when `a` and `b` are the same but for the case of letters A-Z.
inline bool same_letters(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace llparse::detail
