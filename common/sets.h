#pragma once
// Nullable nonterminals, First and Follow sets of the grammar in the store,
// for the reports that explain a table: they do not take part in building
// it. A set holds only the terminals in it, and each of the grammar's
// relations is walked once, so memory follows the grammar and the sizes of
// its sets, not the store's capacity.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/glob_var.h"

namespace sets {

static_assert(glob_var::max_atom <= UINT16_MAX, "a terminal's number fits 16 bits");

/// A set of terminals: their atom numbers in ascending order, each once;
/// 0 is the end of the input.
using terminaly = std::vector<std::uint16_t>;

/// True when set `s` holds terminal `t`.
bool obsahuje(const terminaly& s, long t);

/// Lists of numbers, one per key from 0, in one block.
struct seznamy {
  std::vector<std::int32_t> od;     ///< list k is prvky[od[k]] .. prvky[od[k + 1] - 1]
  std::vector<std::int32_t> prvky;  ///< the lists one after the other
  /// The list of key `k`.
  std::span<const std::int32_t> operator[](std::size_t k) const {
    return {prvky.data() + od[k], prvky.data() + od[k + 1]};
  }
};

/// Lists for keys 0 .. n - 1: value hodnoty[i] in the list of klice[i],
/// each list in the order given.
seznamy seskup(std::size_t n, const std::vector<std::int32_t>& klice,
               const std::vector<std::int32_t>& hodnoty);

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

/// True when the right side of rule `r` from position `od` (0 = its first
/// symbol) can begin with terminal `t`.
bool zbytek_zacina(const mnoziny& m, long r, long od, long t);
/// True when the right side of rule `r` from position `od` can derive the
/// empty string.
bool zbytek_mizi(const mnoziny& m, long r, long od);

/// Writes the nullable nonterminals, then First and Follow of every
/// nonterminal, one a line, to stdout_.
void pis_mnoziny(const mnoziny& m);

}  // namespace sets
