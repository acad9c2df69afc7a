#pragma once
// Who uses whom among the rules of a SYN text: the rules that use each
// name, the names used without a rule, the rules that the first cannot reach.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gramdoc/syn_tree.h"

namespace gramdoc {

/// The cross-reference of a text's rules, by rule index.
struct xref {
  std::unordered_map<std::string, std::size_t> rule_of;  ///< a name: its first rule
  std::vector<std::vector<std::size_t>> used_in;         ///< per rule: the rules that use its name
  /// The names used without a rule, in the order of their first use, each
  /// with the rules that use it.
  std::vector<std::pair<std::string, std::vector<std::size_t>>> undefined;
  std::vector<std::size_t> unreachable;  ///< the rules that the first one cannot reach, in order
};

/// The cross-reference of the rules of `s`.
xref cross_reference(const syntax& s);

}  // namespace gramdoc
