#pragma once
// Follow sets: the terminals that can follow a nonterminal, 0 standing for
// the end of the input, with cycles of Follow dependencies resolved on FwSt.

#include "common/glob_var.h"

namespace lltable {

/// Forgets where the atoms occur: the next urci_follow lists it anew for
/// the grammar then in the store.
void follow_start();

/// Readies a top-level call: clears the navstiveno flags that calls set and
/// empties FwWk.
void nova_vrchni_follow();

/// Collects N's Follow entries into FwWk; a set that depends on no open
/// call is also stored as final in FwDf. Needs the First entries of every
/// nonterminal.
void urci_follow(glob_var::atom N);

}  // namespace lltable
