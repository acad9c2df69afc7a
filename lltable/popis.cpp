#include "lltable/popis.h"

#include <cstdint>
#include <string>
#include <vector>

#include "common/explain.h"
#include "common/glob_var.h"
#include "common/progress.h"
#include "platform/file.h"
#include "platform/runtime.h"
#include "platform/screen.h"

using namespace glob_var;

namespace lltable {

namespace {

/// A rule whose part of the lines is not spelled yet.
constexpr std::uint32_t nespelovano = UINT32_MAX;

}  // namespace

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
  // Each rule's part of its lines is spelled once, at its first entry, into
  // casti: that of rule r is casti[od[r] .. od[r + 1]) once od[r] is set.
  std::string casti;
  std::vector<std::uint32_t> od(std::size_t(long(pravidel)) + 1, nespelovano), konce(od.size(), 0);
  // What the lines some entries ahead need is asked for early: in a large
  // grammar it lies all over the store.
  auto predem = [&](long i) {
    if (i + 16 <= t_) __builtin_prefetch(&od[std::size_t(long(tab[i + 16].prav))]);
    if (i + 8 <= t_) __builtin_prefetch(&slovo[tab[i + 8].ter]);
  };
  for (long i = 1; i <= t_; ++i) {
    predem(i);
    const pek& e = tab[i];
    if (i == 1 || e.net != tab[i - 1].net) {
      if (i > 1) f.writeln();
      f.write(slovo[e.net].view());
      f.writeln(" : ");
    }
    std::size_t r = std::size_t(long(e.prav));
    if (od[r] == nespelovano) {
      od[r] = std::uint32_t(casti.size());
      explain::pridej_cast_pravidla(casti, long(r));
      konce[r] = std::uint32_t(casti.size());
    }
    f.write("   ");
    f.write(slovo[e.ter].view());
    f.writeln(std::string_view(casti).substr(od[r], konce[r] - od[r]));
    progress::procenta_krok();
  }
  f.close();
}

}  // namespace lltable
