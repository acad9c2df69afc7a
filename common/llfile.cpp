/*
 * Moves the grammar and parse table between the global store and an LL1 file. Writing sends the
 * grammar through symfile and appends the table as one block; reading fills local copies first and
 * changes the store only once the whole file has been accepted.
 */
#include "common/llfile.h"

#include <string>
#include <vector>

#include "common/file_data.h"
#include "common/glob_var.h"
#include "common/symfile.h"
#include "platform/file.h"
#include "platform/runtime.h"

using namespace glob_var;

namespace llfile {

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
  char* d = file_data::pis_cislo(data.data(), t_);
  for (long i = 1; i <= t_; ++i) {
    d = file_data::pis_cislo(d, tab[i].net);
    d = file_data::pis_cislo(d, tab[i].ter);
    d = file_data::pis_cislo(d, tab[i].prav);
  }
  f.block_write(data.data(), data.size());
  f.close();
}

bool zkus_cist_rozkladovou_tabulku(const std::string& soubor) {
  // Run-time errors in here are reported under the name of the public reader, which the tests
  // match.
  platform::place here("cti_rozkladovou_tabulku");
  platform::bin_file f;
  f.assign(soubor);
  f.reset();
  file_data::gramatika g;
  std::vector<file_data::polozka> tab;
  file_data::chyba_cteni c = file_data::nacti_rozkladovou_tabulku(
      [&f](void* buf, std::size_t n) {
        f.read_exact(buf, n);
        return true;
      },
      g, tab);
  using enum file_data::chyba_cteni;
  // Returning before the store is touched lets the caller go on with its old grammar.
  if (c == spatny_tvar || c == nevejde_se) return false;
  if (c != zadna) symfile::ukonci_cteni(c, file_data::spatny_tvar_ll1, true);
  tabulka->clear();
  symfile::uloz_gramatiku(g);
  tabulka_typ& t = *tabulka;
  // The vector counts from 0 and the table from 1, so tab[0] lands in t[1].
  for (std::size_t i = 0; i < tab.size(); ++i) t[long(i) + 1] = pek{tab[i].net, tab[i].ter, tab[i].prav};
  t_ = long(tab.size());
  f.close();
  return true;
}

void cti_rozkladovou_tabulku(const std::string& soubor) {
  if (!zkus_cist_rozkladovou_tabulku(soubor)) {
    tabulka->clear();
    symfile::ukonci_cteni(file_data::chyba_cteni::spatny_tvar, file_data::spatny_tvar_ll1, true);
  }
}

}  // namespace llfile
