#include "lltable/popis.h"

#include <string>

#include "common/glob_var.h"
#include "common/progress.h"
#include "platform/file.h"
#include "platform/runtime.h"
#include "platform/screen.h"

using namespace glob_var;

namespace lltable {

std::string radek_popisu(const pek& e) {
  std::string radek = "   ";
  radek += slovo[e.ter].view();
  radek += "->";
  radek += std::to_string(long(e.prav));
  radek += " (";
  for (long k = prave[e.prav]; k < long(prave[long(e.prav) + 1]); ++k) {
    radek += slovo[vektor[k]].view();
    radek += ' ';
  }
  radek += ')';
  return radek;
}

void pis_popis(const std::string& soubor) {
  platform::place here("pis_popis");
  platform::text_file f;
  f.assign(soubor);
  f.rewrite();
  f.writeln("Prazdny retezec lze odvodit z :");
  for (long i = 1; i <= n_; ++i) f.writeln(slovo[NE[i]].view());
  f.writeln(std::string(53, '-'));

  progress::procenta_start(t_);
  platform::scr_writeln("%");
  const tabulka_typ& tab = *tabulka;
  for (long i = 1; i <= t_; ++i) {
    const pek& e = tab[i];
    if (i == 1 || e.net != tab[i - 1].net) {
      if (i > 1) f.writeln();
      f.write(slovo[e.net].view());
      f.writeln(" : ");
    }
    f.writeln(radek_popisu(e));
    progress::procenta_krok();
  }
  f.close();
}

}  // namespace lltable
