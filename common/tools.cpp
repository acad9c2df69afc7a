/*
 * Lowercases a copy byte by byte, independent of the locale.
 */
#include "common/tools.h"

namespace tools {

std::string lowstr(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  return out;
}

}  // namespace tools
