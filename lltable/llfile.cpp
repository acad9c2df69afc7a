#include "lltable/llfile.h"

#include <cstdint>
#include <vector>

#include "common/glob_var.h"
#include "common/symfile.h"
#include "platform/file.h"
#include "platform/runtime.h"

using namespace glob_var;

namespace lltable {

namespace {

constexpr const char* spatny_tvar_ll1 = "Spatny tvar souboru LL1";

/// Refuses the file: the message on stdout_, exit code 1.
[[noreturn]] void spatny_tvar() {
  stdout_.writeln(spatny_tvar_ll1);
  platform::halt(1);
}

}  // namespace

void pis_rozkladovou_tabulku(const std::string& soubor) {
  platform::place here("pis_rozkladovou_tabulku");
  hlas_soubor("Pisi rozkladovou tabulku (LL1) do souboru ", soubor);
  stdout_.writeln();
  platform::bin_file f;
  f.assign(soubor);
  f.rewrite();
  symfile::pis_gramatiku(f);
  f.write_word(static_cast<std::uint16_t>(long(t_)));
  const tabulka_typ& tab = *tabulka;
  for (long i = 1; i <= t_; ++i) {
    f.write_word(static_cast<std::uint16_t>(long(tab[i].net)));
    f.write_word(static_cast<std::uint16_t>(long(tab[i].ter)));
    f.write_word(static_cast<std::uint16_t>(long(tab[i].prav)));
  }
  f.close();
}

void cti_rozkladovou_tabulku(const std::string& soubor) {
  platform::place here("cti_rozkladovou_tabulku");
  platform::bin_file f;
  f.assign(soubor);
  f.reset();
  tabulka->clear();
  symfile::cti_gramatiku(f, spatny_tvar_ll1, true);

  long T = f.read_word();
  if (T > maxtab) spatny_tvar();
  std::vector<std::uint8_t> data(static_cast<std::size_t>(6 * T));
  f.read_exact(data.data(), data.size());
  auto slovo_na = [&](long i) { return long(data[2 * i] | (data[2 * i + 1] << 8)); };
  // Every entry names a nonterminal, a terminal or the end of the input,
  // and a rule of the grammar.
  long prvni_net = long(terms) + long(specs) + 1;
  for (long i = 0; i < T; ++i) {
    long net = slovo_na(3 * i), ter = slovo_na(3 * i + 1), prav = slovo_na(3 * i + 2);
    if (net < prvni_net || net > atoms || ter > terms || prav < 1 || prav > pravidel)
      spatny_tvar();
  }
  tabulka_typ& tab = *tabulka;
  for (long i = 0; i < T; ++i)
    tab[i + 1] = pek{slovo_na(3 * i), slovo_na(3 * i + 1), slovo_na(3 * i + 2)};
  t_ = T;
  f.close();
}

}  // namespace lltable
