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
[[maybe_unused]] std::uint16_t v_poradi(std::uint16_t w) {
  unsigned char b[2];
  std::memcpy(b, &w, 2);
  return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

}  // namespace

void cisla(std::uint16_t* w, std::size_t n) {
  if constexpr (std::endian::native != std::endian::little)
    for (std::size_t i = 0; i < n; ++i) w[i] = v_poradi(w[i]);
}

template <class cislo>
chyba_cteni zacatky(const gramatika_jako<cislo>& g, long p) {
  long v = g.prave[static_cast<std::size_t>(p) + 1];
  // The right-side starts rise from 1 to the end mark, which the vector must hold.
  if (v == 0 || v > max_vektor || g.prave[1] != 1) return chyba_cteni::spatny_tvar;
  for (long i = 2; i <= p + 1; ++i)
    if (g.prave[static_cast<std::size_t>(i)] < g.prave[static_cast<std::size_t>(i) - 1])
      return chyba_cteni::spatny_tvar;
  return chyba_cteni::zadna;
}

template <class cislo>
chyba_cteni pocty(gramatika_jako<cislo>& g, long a, long t, long n, long s) {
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

template <class cislo>
bool polozky(const gramatika_jako<cislo>& g, polozka* e, std::size_t n) {
  // Every entry names a nonterminal, a terminal or the end of the input,
  // and a rule of the grammar.
  const unsigned prvni_net = unsigned(g.terms) + unsigned(g.specs) + 1;
  const unsigned pravidel = unsigned(g.leve.size()) - 1;
  bool dobre = true;
  for (std::size_t i = 0; i < n; ++i) {
    if constexpr (std::endian::native != std::endian::little)
      e[i] = {v_poradi(e[i].net), v_poradi(e[i].ter), v_poradi(e[i].prav)};
    dobre &= e[i].net >= prvni_net && e[i].net <= g.atoms && e[i].ter <= g.terms && e[i].prav >= 1 &&
             e[i].prav <= pravidel;
  }
  return dobre;
}

// The store's readers take the files' 16 bits, the parser library's table ints.
template chyba_cteni zacatky(const gramatika_jako<std::uint16_t>&, long);
template chyba_cteni zacatky(const gramatika_jako<int>&, long);
template chyba_cteni pocty(gramatika_jako<std::uint16_t>&, long, long, long, long);
template chyba_cteni pocty(gramatika_jako<int>&, long, long, long, long);
template bool polozky(const gramatika_jako<std::uint16_t>&, polozka*, std::size_t);
template bool polozky(const gramatika_jako<int>&, polozka*, std::size_t);

}  // namespace file_data::rozbor
