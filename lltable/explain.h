#pragma once
// Explanations of conflicts: which two rules collide on a terminal, why,
// and the rules that show it.

#include "common/glob_var.h"
#include "lltable/sets.h"

namespace lltable {

/// Writes to stdout_, after the conflict line of the neighbouring table
/// entries `a` and `b` (equal net and ter): both rules as in the
/// description file, the kind of the conflict and its witnesses, and for
/// a generated nonterminal the rules it stands in.
void vysvetli_konflikt(const mnoziny& m, const glob_var::pek& a, const glob_var::pek& b);

}  // namespace lltable
