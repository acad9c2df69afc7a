#pragma once
// How many tokens tell the rules of a conflict apart: the least k for
// which the k-token look-aheads of two rules of a cell are disjoint in
// every context the nonterminal can stand in. Both rules are followed on
// the same tokens as a stack machine would, over a context they share and
// find out as they go, so the answer is that of the full LL(k) test, not
// of the strong one that Follow sets give.

#include <vector>

#include "common/explain.h"

namespace explain {

/// What the search found for the rules of one cell.
struct rozliseni {
  int symbolu = 0;          ///< the least k that tells them apart; 0 when none up to the limit does
  bool nejednoznacne = false;  ///< two rules derive the same string in the same context: no k does
  bool nezjisteno = false;     ///< the search was cut short: more ways than it follows
};

/// The most tokens the search looks at.
constexpr int nejvic_symbolu = 3;

/// The least k up to `nejvic` for which the k-token look-aheads of every
/// two of `pravidla` (rules of nonterminal N, all in the cell of terminal
/// t, 0 for the end of the input) are disjoint in every context.
rozliseni rozlis_pravidla(const vysvetleni& v, long N, long t, const std::vector<long>& pravidla,
                          int nejvic = nejvic_symbolu);

/// The line that says it: "   Dopredu : pravidla 4 a 5 rozlisi 2 symboly".
std::string radek_rozliseni(const std::vector<long>& pravidla, const rozliseni& r, int nejvic = nejvic_symbolu);

}  // namespace explain
