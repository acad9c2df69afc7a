/*
 * Writes a grammar and its parse table as one binary stream and reads them back. Writing takes
 * both straight from the store. Reading goes through a byte callback into local structures, and
 * the store's grammar and entries are filled from them only after the checks pass. The grammar has
 * to be read first, because its symbol and rule counts are the bounds each table entry is checked
 * against.
 */
#include "lltable/llfile.h"

#include <cstdint>
#include <string>
#include <vector>

#include "common/glob_var.h"
#include "common/symfile.h"
#include "platform/file.h"
#include "platform/runtime.h"

using namespace glob_var;

namespace lltable {

void pis_rozkladovou_tabulku(const std::string& soubor) {
  platform::place here("pis_rozkladovou_tabulku");
  hlas_soubor("Pisi rozkladovou tabulku (LL1) do souboru ", soubor);
  stdout_.writeln();
  platform::bin_file f;
  f.assign(soubor);
  f.rewrite();
  symfile::pis_gramatiku(f);
  // T and the entries, three numbers each, least significant byte first, in one block.
  const tabulka_typ& tab = *tabulka;
  // Two bytes hold the count and six each entry, so 3 entries take 20 bytes.
  std::string data(2 + 6 * std::size_t(long(t_)), '\0');
  char* d = symfile::pis_cislo(data.data(), t_);
  for (long i = 1; i <= t_; ++i) {
    d = symfile::pis_cislo(d, tab[i].net);
    d = symfile::pis_cislo(d, tab[i].ter);
    d = symfile::pis_cislo(d, tab[i].prav);
  }
  f.block_write(data.data(), data.size());
  f.close();
}

symfile::chyba_cteni nacti_rozkladovou_tabulku(const symfile::cti_bajty& cti,
                                               symfile::gramatika& g,
                                               std::vector<polozka>& tab) {
  using enum symfile::chyba_cteni;
  symfile::chyba_cteni c = symfile::nacti_gramatiku(cti, g);
  if (c != zadna) return c;
  std::uint8_t pocet[2];
  if (!cti(pocet, 2)) return konec_souboru;
  long T = pocet[0] | (pocet[1] << 8);
  // Tested before the buffer is sized from T, so an oversized count allocates nothing.
  if (T > maxtab) return spatny_tvar;
  std::vector<std::uint8_t> data(static_cast<std::size_t>(6 * T));
  if (!cti(data.data(), data.size())) return konec_souboru;
  auto slovo_na = [&](long i) {
    return static_cast<std::uint16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  };
  // Every entry names a nonterminal, a terminal or the end of the input,
  // and a rule of the grammar.
  long prvni_net = long(g.terms) + long(g.specs) + 1;
  // Element 0 of leve is no rule, so a size of 5 means rules 1 to 4.
  long pravidel = long(g.leve.size()) - 1;
  tab.clear();
  for (long i = 0; i < T; ++i) {
    polozka e{slovo_na(3 * i), slovo_na(3 * i + 1), slovo_na(3 * i + 2)};
    // With 5 terminals and 2 specials the lowest valid net is 8; ter may be 0, the end of the
    // input.
    if (e.net < prvni_net || e.net > g.atoms || e.ter > g.terms || e.prav < 1 || e.prav > pravidel)
      return spatny_tvar;
    tab.push_back(e);
  }
  return zadna;
}

void cti_rozkladovou_tabulku(const std::string& soubor) {
  platform::place here("cti_rozkladovou_tabulku");
  platform::bin_file f;
  f.assign(soubor);
  f.reset();
  tabulka->clear();
  symfile::gramatika g;
  std::vector<polozka> tab;
  symfile::chyba_cteni c = nacti_rozkladovou_tabulku(
      [&f](void* buf, std::size_t n) {
        f.read_exact(buf, n);
        return true;
      },
      g, tab);
  if (c != symfile::chyba_cteni::zadna) symfile::ukonci_cteni(c, spatny_tvar_ll1, true);
  symfile::uloz_gramatiku(g);
  tabulka_typ& t = *tabulka;
  // tab counts from 0 and the store from 1, so tab[0] becomes entry 1.
  for (std::size_t i = 0; i < tab.size(); ++i) t[long(i) + 1] = pek{tab[i].net, tab[i].ter, tab[i].prav};
  t_ = long(tab.size());
  f.close();
}

}  // namespace lltable
