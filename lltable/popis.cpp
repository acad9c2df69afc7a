#include "lltable/popis.h"

#include <string>

#include "common/explain.h"
#include "common/glob_var.h"
#include "common/progress.h"
#include "platform/file.h"
#include "platform/runtime.h"
#include "platform/screen.h"

using namespace glob_var;

namespace lltable {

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
  std::string radek;
  // What the lines some entries ahead need is asked for early, step by step
  // (the rule's start, its symbols, their words): in a large grammar it lies
  // all over the store.
  auto predem = [&tab](long i) {
    if (i + 24 <= t_) __builtin_prefetch(&prave[tab[i + 24].prav]);
    if (i + 16 <= t_) __builtin_prefetch(&vektor[prave[tab[i + 16].prav]]);
    if (i + 8 <= t_) {
      const pek& e = tab[i + 8];
      __builtin_prefetch(&slovo[e.ter]);
      long k = prave[e.prav], konec = prave[long(e.prav) + 1];
      for (long j = 0; j < 4 && k + j < konec; ++j) __builtin_prefetch(&slovo[vektor[k + j]]);
    }
  };
  for (long i = 1; i <= t_; ++i) {
    predem(i);
    const pek& e = tab[i];
    if (i == 1 || e.net != tab[i - 1].net) {
      if (i > 1) f.writeln();
      f.write(slovo[e.net].view());
      f.writeln(" : ");
    }
    explain::pis_radek_popisu(radek, e);
    f.writeln(radek);
    progress::procenta_krok();
  }
  f.close();
}

}  // namespace lltable
