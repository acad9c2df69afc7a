#pragma once
// The markers of the general notation: a bare character of the SYN text
// that stands for a parser's action, and the special it becomes.

#include <string_view>

namespace markers {

/// A bare character and its special.
struct znacka {
  char znak;
  std::string_view specialni;
};

/// Every marker, in the order of llparse::marker_kind.
inline constexpr znacka znacky[] = {{',', "[,]"}, {'>', "[>]"}, {';', "[n]"}, {'~', "[~]"}, {'<', "[<]"}};

/// The special that the bare character `c` becomes; "" when it is no marker.
constexpr std::string_view specialni(char c) {
  for (const znacka& z : znacky)
    if (z.znak == c) return z.specialni;
  return {};
}

}  // namespace markers
