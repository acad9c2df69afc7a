#pragma once
// Nullable nonterminals, First and Follow sets of the grammar in the store,
// found by plain fixpoints for the reports that explain a table: they do not
// take part in building it.

#include <bitset>
#include <vector>

#include "common/glob_var.h"

namespace lltable {

/// A set of terminals by atom number; bit 0 is the end of the input.
using terminaly = std::bitset<glob_var::max_atom + 1>;

/// The three sets of every atom, indexed by atom number.
struct mnoziny {
  std::vector<bool> prazdny;        ///< the atom derives the empty string
  std::vector<terminaly> first;     ///< the terminals a string derived from it can begin with
  std::vector<terminaly> follow;    ///< the terminals that can follow it, and 0 after the start symbol
};

/// True when atom `x` is a terminal, as the table builder tells them (0 included).
bool je_terminal(long x);
/// True when atom `x` is a special, which every walk steps over.
bool je_specialni(long x);

/// Computes the sets of the grammar in the store.
mnoziny spocitej_mnoziny();

/// First of the right side of rule `r` from position `od` (0 = its first
/// symbol); `prazdny` tells whether that rest can derive the empty string.
terminaly first_zbytku(const mnoziny& m, long r, long od, bool& prazdny);

/// Writes the nullable nonterminals, then First and Follow of every
/// nonterminal, one a line, to stdout_.
void pis_mnoziny(const mnoziny& m);

}  // namespace lltable
