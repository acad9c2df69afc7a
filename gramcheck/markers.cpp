// The markers a grammar uses: a bare "," or ";" in the SYN text is a
// marker ([,], [n]), not a terminal, which an author may not have meant.

#include <unordered_set>
#include <vector>

#include "common/glob_var.h"
#include "common/made_names.h"
#include "gramcheck/grammar.h"
#include "platform/runtime.h"

using namespace glob_var;

namespace grammar {

namespace {

/// Per word, a rule that uses it on its right side under another left
/// side (0 for none): the way from a bracket's nonterminal to the rule it
/// stands in.
std::vector<long> kde_stoji() {
  std::vector<long> kde(static_cast<std::size_t>(long(atoms)) + 1, 0);
  for (long r = 1; r <= pravidel; ++r)
    for (long x = prave[r]; x < prave[r + 1]; ++x) {
      long a = vektor[x];
      if (a >= 1 && a <= long(atoms) && a != long(leve[r]) && kde[std::size_t(a)] == 0) kde[std::size_t(a)] = r;
    }
  return kde;
}

/// The nonterminal of the grammar's own text that N is or stands in: a
/// nonterminal that rulexpand made for a bracket is followed to the rule
/// whose bracket it is.
long vlastni(long N, const std::vector<long>& kde) {
  std::unordered_set<long> videno;
  while (made_names::je_generovany(slovo[N].view()) && videno.insert(N).second && kde[std::size_t(N)] != 0)
    N = leve[kde[std::size_t(N)]];
  return N;
}

}  // namespace

void pis_znacky() {
  platform::place here("pis_znacky");
  // Specials are atoms terms + 1 .. terms + specs once ordered; each
  // nonterminal is listed once, in the order of its first rule with the marker.
  long prvni = long(terms) + 1;
  std::vector<long> kde = kde_stoji();
  std::vector<std::vector<long>> stoji(static_cast<std::size_t>(long(specs)));
  std::vector<std::unordered_set<long>> videno(static_cast<std::size_t>(long(specs)));
  for (long r = 1; r <= pravidel; ++r) {
    for (long x = prave[r]; x < prave[r + 1]; ++x) {
      long a = vektor[x];
      if (a < prvni || a >= prvni + long(specs)) continue;
      long N = vlastni(leve[r], kde);
      if (videno[std::size_t(a - prvni)].insert(N).second) stoji[std::size_t(a - prvni)].push_back(N);
    }
  }
  for (long s = 0; s < long(specs); ++s) {
    const std::vector<long>& leve_strany = stoji[std::size_t(s)];
    if (leve_strany.empty()) continue;
    stdout_.write("Znacka ");
    stdout_.write(slovo[prvni + s].view());
    stdout_.write(" stoji v :");
    for (std::size_t i = 0; i < leve_strany.size(); ++i) {
      stdout_.write(i == 0 ? " " : ", ");
      stdout_.write(slovo[leve_strany[i]].view());
    }
    stdout_.writeln();
  }
}

}  // namespace grammar
