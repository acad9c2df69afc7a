#include "common/file_data.h"

#include <cstdint>
#include <vector>

#include "common/capacity.h"

namespace file_data {

namespace {

using capacity::max_atom;
using capacity::max_pravidel;
using capacity::max_vektor;
using capacity::maxtab;
using capacity::znaku_na_slovo;

/// Reads n 16-bit numbers into `out`, element 1 first; false at the end of the file.
bool cti_cisla(const cti_bajty& cti, long n, std::vector<std::uint16_t>& out) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(2 * n));
  if (!cti(bytes.data(), bytes.size())) return false;
  out.assign(static_cast<std::size_t>(n) + 1, 0);
  for (long i = 0; i < n; ++i)
    out[static_cast<std::size_t>(i) + 1] =
        static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return true;
}

}  // namespace

chyba_cteni nacti_gramatiku(const cti_bajty& cti, gramatika& g) {
  using enum chyba_cteni;
  std::vector<std::uint16_t> jedno;
  auto cislo = [&](long& w) {
    if (!cti_cisla(cti, 1, jedno)) return false;
    w = jedno[1];
    return true;
  };
  long p;
  if (!cislo(p)) return konec_souboru;
  if (p > max_pravidel - 1) return nevejde_se;
  if (!cti_cisla(cti, p, g.leve) || !cti_cisla(cti, p + 1, g.prave)) return konec_souboru;
  long v = g.prave[static_cast<std::size_t>(p) + 1];
  // The right-side starts rise from 1 to the end mark, which the vector must hold.
  if (v == 0 || v > max_vektor || g.prave[1] != 1) return spatny_tvar;
  for (long i = 2; i <= p + 1; ++i)
    if (g.prave[static_cast<std::size_t>(i)] < g.prave[static_cast<std::size_t>(i) - 1])
      return spatny_tvar;
  if (!cti_cisla(cti, v - 1, g.vektor)) return konec_souboru;

  long a, t, n, s;
  if (!cislo(a) || !cislo(t) || !cislo(n) || !cislo(s)) return konec_souboru;
  if (static_cast<std::uint16_t>(t + n + s) != a) return spatny_tvar;
  if (a > max_atom) return nevejde_se;
  // Counts that add up only in 16 bits (a wrapped sum) do not fit the store.
  if (t + n + s != a) return rozsah;
  g.atoms = static_cast<std::uint16_t>(a);
  g.terms = static_cast<std::uint16_t>(t);
  g.neterms = static_cast<std::uint16_t>(n);
  g.specs = static_cast<std::uint16_t>(s);
  for (long i = 1; i <= p; ++i)
    if (g.leve[static_cast<std::size_t>(i)] < 1 || g.leve[static_cast<std::size_t>(i)] > a)
      return spatny_tvar;
  for (long i = 1; i <= v - 1; ++i)
    if (g.vektor[static_cast<std::size_t>(i)] < 1 || g.vektor[static_cast<std::size_t>(i)] > a)
      return spatny_tvar;

  g.slovo.assign(static_cast<std::size_t>(a) + 1, std::string());
  g.len_of_str = 0;
  for (long i = 1; i <= a; ++i) {
    std::uint8_t len;
    if (!cti(&len, 1)) return konec_souboru;
    if (len > znaku_na_slovo) return spatny_tvar;
    char text[znaku_na_slovo];
    if (!cti(text, len)) return konec_souboru;
    g.slovo[static_cast<std::size_t>(i)].assign(text, len);
    g.len_of_str = static_cast<std::uint16_t>(g.len_of_str + len + 1);
  }
  return zadna;
}

chyba_cteni nacti_rozkladovou_tabulku(const cti_bajty& cti, gramatika& g, std::vector<polozka>& tab) {
  using enum chyba_cteni;
  chyba_cteni c = nacti_gramatiku(cti, g);
  if (c != zadna) return c;
  std::uint8_t pocet[2];
  if (!cti(pocet, 2)) return konec_souboru;
  long T = pocet[0] | (pocet[1] << 8);
  if (T > maxtab) return spatny_tvar;
  std::vector<std::uint8_t> data(static_cast<std::size_t>(6 * T));
  if (!cti(data.data(), data.size())) return konec_souboru;
  auto slovo_na = [&](long i) {
    return static_cast<std::uint16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  };
  // Every entry names a nonterminal, a terminal or the end of the input,
  // and a rule of the grammar.
  long prvni_net = long(g.terms) + long(g.specs) + 1;
  long pravidel = long(g.leve.size()) - 1;
  tab.clear();
  for (long i = 0; i < T; ++i) {
    polozka e{slovo_na(3 * i), slovo_na(3 * i + 1), slovo_na(3 * i + 2)};
    if (e.net < prvni_net || e.net > g.atoms || e.ter > g.terms || e.prav < 1 || e.prav > pravidel)
      return spatny_tvar;
    tab.push_back(e);
  }
  return zadna;
}

}  // namespace file_data
