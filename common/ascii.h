#pragma once
// Letters and digits as the grammar's words take them: ASCII only, so that
// only A-Z change case and every other byte (those above 127 included)
// stays as it is. Whether "_" counts depends on the use: each use has the
// test named for it.

#include <algorithm>
#include <string>
#include <string_view>

namespace ascii {

/// A letter A-Z or a-z; "_" is none.
constexpr bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
/// A letter A-Z.
constexpr bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
/// A digit 0-9.
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
/// A byte a name of the grammar may begin with: a letter or "_".
constexpr bool is_name_start(char c) { return is_letter(c) || c == '_'; }
/// A byte of a name after its first: a letter, a digit or "_".
constexpr bool is_word_char(char c) { return is_letter(c) || is_digit(c) || c == '_'; }

/// The value of a hexadecimal digit (either case), or -1.
constexpr int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/// A letter A-Z lowered, any other byte as it is.
constexpr char lower(char c) { return is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

/// A copy of s with every letter A-Z lowered.
inline std::string lowered(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

/// True when `a` and `b` are the same but for the case of letters A-Z.
inline bool same_letters(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace ascii
