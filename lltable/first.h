#pragma once
// First entries: for every rule of a nonterminal the terminals that can
// begin what it derives, and whether it derives the empty string.

#include "common/glob_var.h"

namespace lltable {

/// Most pending items of one urci_first call.
constexpr long max_cekajici = glob_var::velky_sklad ? 65535 : 500;

/// The atom at item `m`, 0 when it stands at the end of its right side.
glob_var::atom atom_na_pozici(const glob_var::pekm& m);
/// Moves `m` over the special atoms at it.
void preskoc_specialni(glob_var::pekm& m);

/// Forgets the calls of urci_first left open by an interrupted build, and
/// where each nonterminal's rules begin: the next call looks it up anew for
/// the grammar then in the store.
void first_start();
/// Computes the First entries of `N` (once) into FsDf, tabulka and NE;
/// a left-recursive grammar is reported and ends the program with code 1.
void urci_first(glob_var::atom N);

}  // namespace lltable
