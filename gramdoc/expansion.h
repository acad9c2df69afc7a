#pragma once
// The plain rules that rulexpand makes of a SYN text, each with the place
// of the tree it stands for: an alternative of a rule or of a bracket, the
// way past an option, or the exit from a repetition and the way back into
// its body. A rule of the table is placed on the diagram through them.

#include <cstddef>
#include <string>
#include <vector>

#include "gramdoc/syn_tree.h"

namespace gramdoc {

/// What part of a diagram a plain rule stands for.
enum class role {
  alternative,  ///< an alternative of a rule, a group, an option or a repetition's body
  bypass,       ///< the empty alternative of an option: the way past it
  exit,         ///< the empty alternative of a repetition: the way out
  loop,         ///< the other alternative of a repetition: its body, then the repetition again
};

/// One plain rule and the place it stands for.
struct plain_rule {
  std::string left;                ///< its left side: a name of the text, or _kN, _hN, _sN
  std::vector<std::string> right;  ///< the words of its right side, as in the SNT file
  role r = role::alternative;
  std::size_t rule = 0;            ///< the rule of the text it is part of (an index)
  item* bracket = nullptr;         ///< the bracket it stands for; none for a rule of the text
  alternative* alt = nullptr;      ///< of role alternative: the alternative
  std::size_t number = 0;          ///< of role alternative: its number among its construct's, from 1
};

/// The plain rules of the text: the rules of the text first, then the
/// brackets' in the order of the text (not rulexpand's order of passes).
/// A bracket without a number (the text nested too deep) makes none.
std::vector<plain_rule> expand(syntax& s);

/// A plain rule as a line of the SNT file would show it: "left => right".
std::string rule_text(const plain_rule& p);

}  // namespace gramdoc
