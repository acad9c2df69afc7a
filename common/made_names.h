#pragma once
// The names that rulexpand makes for the brackets of a SYN text: _kN for a
// group, _hN for an option, _sN for a repetition.

#include <algorithm>
#include <string_view>

#include "common/ascii.h"

namespace made_names {

/// True for a name of that form: "_k", "_h" or "_s" and digits.
inline bool je_generovany(std::string_view w) {
  if (w.size() < 3 || w[0] != '_' || (w[1] != 'k' && w[1] != 'h' && w[1] != 's')) return false;
  return std::all_of(w.begin() + 2, w.end(), ascii::is_digit);
}

}  // namespace made_names
