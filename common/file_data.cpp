#include "common/file_data.h"

#include <cstdint>
#include <vector>

#include "common/capacity.h"

namespace file_data::rozbor {

using capacity::max_atom;
using capacity::max_vektor;

void cisla(const std::vector<std::uint8_t>& bytes, long n, std::vector<std::uint16_t>& out) {
  out.assign(static_cast<std::size_t>(n) + 1, 0);
  for (long i = 0; i < n; ++i)
    out[static_cast<std::size_t>(i) + 1] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
}

chyba_cteni zacatky(const gramatika& g, long p) {
  long v = g.prave[static_cast<std::size_t>(p) + 1];
  // The right-side starts rise from 1 to the end mark, which the vector must hold.
  if (v == 0 || v > max_vektor || g.prave[1] != 1) return chyba_cteni::spatny_tvar;
  for (long i = 2; i <= p + 1; ++i)
    if (g.prave[static_cast<std::size_t>(i)] < g.prave[static_cast<std::size_t>(i) - 1])
      return chyba_cteni::spatny_tvar;
  return chyba_cteni::zadna;
}

chyba_cteni pocty(gramatika& g, long a, long t, long n, long s) {
  using enum chyba_cteni;
  if (static_cast<std::uint16_t>(t + n + s) != a) return spatny_tvar;
  if (a > max_atom) return nevejde_se;
  // Counts that add up only in 16 bits (a wrapped sum) do not fit the store.
  if (t + n + s != a) return rozsah;
  g.atoms = static_cast<std::uint16_t>(a);
  g.terms = static_cast<std::uint16_t>(t);
  g.neterms = static_cast<std::uint16_t>(n);
  g.specs = static_cast<std::uint16_t>(s);
  for (std::size_t i = 1; i < g.leve.size(); ++i)
    if (g.leve[i] < 1 || g.leve[i] > a) return spatny_tvar;
  for (std::size_t i = 1; i < g.vektor.size(); ++i)
    if (g.vektor[i] < 1 || g.vektor[i] > a) return spatny_tvar;
  return zadna;
}

chyba_cteni polozky(const gramatika& g, const std::vector<std::uint8_t>& data, long T, std::vector<polozka>& tab) {
  auto slovo_na = [&](long i) { return static_cast<std::uint16_t>(data[2 * i] | (data[2 * i + 1] << 8)); };
  // Every entry names a nonterminal, a terminal or the end of the input,
  // and a rule of the grammar.
  long prvni_net = long(g.terms) + long(g.specs) + 1;
  long pravidel = long(g.leve.size()) - 1;
  tab.clear();
  tab.reserve(static_cast<std::size_t>(T));
  for (long i = 0; i < T; ++i) {
    polozka e{slovo_na(3 * i), slovo_na(3 * i + 1), slovo_na(3 * i + 2)};
    if (e.net < prvni_net || e.net > g.atoms || e.ter > g.terms || e.prav < 1 || e.prav > pravidel)
      return chyba_cteni::spatny_tvar;
    tab.push_back(e);
  }
  return chyba_cteni::zadna;
}

}  // namespace file_data::rozbor
