#pragma once
// Follow sets: the terminals that can follow a nonterminal, 0 standing for
// the end of the input, with cycles of Follow dependencies resolved on FwSt.

#include "common/glob_var.h"

namespace lltable {

/// Collects N's Follow entries into FwWk; a set that depends on no open
/// call is also stored as final in FwDf. Needs the First entries of every
/// nonterminal.
void urci_follow(glob_var::atom N);

}  // namespace lltable
