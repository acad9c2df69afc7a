#pragma once
// Explanations of conflicts: which two rules collide on a terminal, why,
// and the rules that show it.

#include "common/glob_var.h"
#include "lltable/sets.h"

namespace lltable {

/// What the explanations need of the grammar in the store: its sets, and
/// where every nonterminal stands.
struct vysvetleni {
  mnoziny m;
  seznamy pravidla;  ///< per atom: the rules it is the left side of
  seznamy vyskyty;   ///< per atom: the rules it stands in, once per occurrence
  seznamy pozice;    ///< beside vyskyty: its position there, from 0
  std::vector<std::uint8_t> nejkratsi;  ///< per atom: the fewest tokens a nonterminal derives, at most 255
};

/// Computes the sets of the grammar in the store and indexes it.
vysvetleni priprav_vysvetleni();

/// Writes to stdout_, after the conflict line of the neighbouring table
/// entries `a` and `b` (equal net and ter): both rules as in the
/// description file, the kind of the conflict and its witnesses, and for
/// a generated nonterminal the rules it stands in.
void vysvetli_konflikt(const vysvetleni& v, const glob_var::pek& a, const glob_var::pek& b);

}  // namespace lltable
