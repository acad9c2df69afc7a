#pragma once
// Small string helpers shared by the word readers.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pstring.h"

namespace tools {

constexpr std::int32_t jsLeft = 0;      ///< left (paired with jsRight)
constexpr std::int32_t jsRight = 1;     ///< right
constexpr int kbSpace = 0x3920;         ///< keyboard code of the space bar
using string10 = platform::pstring<10>; ///< short string

/// A copy of s with every letter A-Z turned into a-z; other bytes unchanged.
std::string lowstr(std::string_view s);

}  // namespace tools
