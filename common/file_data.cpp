#include "common/file_data.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/capacity.h"

namespace file_data::rozbor {

using capacity::max_atom;
using capacity::max_vektor;

namespace {

/// The number of the two bytes that hold w, as the files put it.
std::uint16_t v_poradi(std::uint16_t w) {
  unsigned char b[2];
  std::memcpy(b, &w, 2);
  return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

}  // namespace

void cisla(std::vector<std::uint16_t>& out) {
  if constexpr (std::endian::native != std::endian::little)
    for (std::size_t i = 1; i < out.size(); ++i) out[i] = v_poradi(out[i]);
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

chyba_cteni polozky(const gramatika& g, std::vector<polozka>& tab) {
  // Every entry names a nonterminal, a terminal or the end of the input,
  // and a rule of the grammar.
  const unsigned prvni_net = unsigned(g.terms) + unsigned(g.specs) + 1;
  const unsigned pravidel = unsigned(g.leve.size()) - 1;
  bool dobre = true;
  for (polozka& e : tab) {
    if constexpr (std::endian::native != std::endian::little) e = {v_poradi(e.net), v_poradi(e.ter), v_poradi(e.prav)};
    dobre &= e.net >= prvni_net && e.net <= g.atoms && e.ter <= g.terms && e.prav >= 1 && e.prav <= pravidel;
  }
  if (dobre) return chyba_cteni::zadna;
  tab.clear();
  return chyba_cteni::spatny_tvar;
}

}  // namespace file_data::rozbor
