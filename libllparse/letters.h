#pragma once
// Inside the library: letters compared as the grammar's words are, lower
// case (gramcheck lowers A-Z; other bytes stay as they are).

#include <algorithm>
#include <string_view>

namespace llparse::detail {

/// A letter A-Z lowered, any other byte as it is.
inline char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// True when `a` and `b` are the same but for the case of letters A-Z.
inline bool same_letters(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace llparse::detail
