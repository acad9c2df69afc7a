// The markers a grammar uses: a bare "," or ";" in the SYN text is a
// marker ([,], [n]), not a terminal, which an author may not have meant.

#include <vector>

#include "common/glob_var.h"
#include "gramcheck/grammar.h"
#include "platform/runtime.h"

using namespace glob_var;

namespace grammar {

void pis_znacky() {
  platform::place here("pis_znacky");
  // Specials are atoms terms + 1 .. terms + specs once ordered; the rules of
  // one left side stand together, so a left side is listed once by comparing
  // it with the last one listed.
  long prvni = long(terms) + 1;
  std::vector<std::vector<long>> kde(static_cast<std::size_t>(long(specs)));
  for (long r = 1; r <= pravidel; ++r) {
    for (long x = prave[r]; x < prave[r + 1]; ++x) {
      long a = vektor[x];
      if (a < prvni || a >= prvni + long(specs)) continue;
      std::vector<long>& leve_strany = kde[std::size_t(a - prvni)];
      if (leve_strany.empty() || leve_strany.back() != long(leve[r])) leve_strany.push_back(leve[r]);
    }
  }
  for (long s = 0; s < long(specs); ++s) {
    const std::vector<long>& leve_strany = kde[std::size_t(s)];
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
