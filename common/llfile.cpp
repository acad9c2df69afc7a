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
  std::string data;
  data.reserve(2 + 6 * std::size_t(long(t_)));
  file_data::pridej_cislo(data, t_);
  for (long i = 1; i <= t_; ++i) {
    file_data::pridej_cislo(data, tab[i].net);
    file_data::pridej_cislo(data, tab[i].ter);
    file_data::pridej_cislo(data, tab[i].prav);
  }
  f.block_write(data.data(), data.size());
  f.close();
}

void cti_rozkladovou_tabulku(const std::string& soubor) {
  platform::place here("cti_rozkladovou_tabulku");
  platform::bin_file f;
  f.assign(soubor);
  f.reset();
  tabulka->clear();
  file_data::gramatika g;
  std::vector<file_data::polozka> tab;
  file_data::chyba_cteni c = file_data::nacti_rozkladovou_tabulku(
      [&f](void* buf, std::size_t n) {
        f.read_exact(buf, n);
        return true;
      },
      g, tab);
  if (c != file_data::chyba_cteni::zadna) symfile::ukonci_cteni(c, file_data::spatny_tvar_ll1, true);
  symfile::uloz_gramatiku(g);
  tabulka_typ& t = *tabulka;
  for (std::size_t i = 0; i < tab.size(); ++i) t[long(i) + 1] = pek{tab[i].net, tab[i].ter, tab[i].prav};
  t_ = long(tab.size());
  f.close();
}

}  // namespace llfile
