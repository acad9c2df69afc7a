#include "lltable/table.h"

#include "common/explain.h"
#include "common/progress.h"
#include "lltable/first.h"
#include "lltable/follow.h"
#include "lltable/stores.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/stack.h"

using namespace glob_var;

namespace lltable {

namespace {

/// Enters (net, ter, r) for every rule r of N that derives the empty string:
/// N's entries (N, 0, r), which come first among N's First entries.
///
/// The table holds N's First entries with a terminal and the entries this
/// call of follow_do_tabulky made for N, whose terminals differ but for
/// the end of the input, which the start symbol gets once more at the end:
/// so an entry of N is in the table when FsDf holds it or, for the end of
/// the input, when `konec` says so. An entry for another net than N (which
/// the Follow computation never gives) is looked for in the whole table.
void vloz_pro_prazdna(atom N, pek e, bool& konec) {
  const fsdf_typ& fs = *FsDf;
  bool uz_konec = konec;
  if (e.net == N && e.ter == 0) konec = true;
  for (long i = najdi_fsdf(N); i > 0 && i <= FsDf_pocet && fs[i].net == N && fs[i].ter == 0;
       ++i) {
    e.prav = fs[i].prav;
    if (e.net != N)
      vloz_tab(e);
    else if (e.ter == 0 ? !uz_konec : !je_v_fsdf(e))
      pridej_tab(e);
  }
}

/// The Follow entries of the nullable nonterminal N go into the table.
void follow_do_tabulky(atom N) {
  nova_vrchni_follow();
  bool konec = false;
  if (long od = najdi_fwdf(N); od > 0) {
    fwdf_typ& df = *FwDf;
    for (long i = od; i <= FwDf_pocet && df[i].net == N; ++i) vloz_pro_prazdna(N, df[i], konec);
  } else {
    urci_follow(N);
    fwwk_typ& wk = *FwWk;
    while (FwWk_pocet > 0) {
      const pek& e = wk[FwWk_pocet];
      if (e.net != N) {
        stdout_.write(" ! Chyba ve Follow(");
        stdout_.write(slovo[N].view());
        stdout_.write(")");
        stdout_.writeln();
      }
      vloz_pro_prazdna(N, e, konec);
      FwWk_pocet = FwWk_pocet - 1;
    }
  }
  // The end of the input follows the start symbol.
  if (N == leve[1]) vloz_pro_prazdna(N, pek{N, 0, 0}, konec);
}

/// The First phase for every nonterminal, then the Follow phase for every
/// nullable one.
void obe_faze() {
  platform::scr_write("Vytvarim rozkladovou tabulku : First : ");
  progress::procenta_start(neterms);
  platform::scr_write("%");
  long od = long(terms) + long(specs) + 1;
  long po = long(terms) + long(specs) + long(neterms);
  for (long N = od; N <= po; ++N) {
    urci_first(N);
    progress::procenta_krok();
  }
  uzavri_fsdf();
  setrid_ne();

  platform::scr_write("    Follow : ");
  progress::procenta_start(n_);
  platform::scr_writeln("%");
  for (long i = 1; i <= n_; ++i) {
    follow_do_tabulky(NE[i]);
    progress::procenta_krok();
  }
}

/// The First and Follow calls nest up to once per nonterminal; the large
/// store's depth needs a stack of its own, 4 KiB a level (sanitizers included).
constexpr std::size_t zasobnik = std::size_t(max_atom + 1) * 4096;

}  // namespace

void vytvor_tabulku() {
  platform::place here("vytvor_tabulku");
  t_ = 0;
  n_ = 0;
  first_start();
  follow_start();
  if constexpr (velky_sklad)
    platform::run_on_stack(zasobnik, obe_faze);
  else
    obe_faze();
  setrid_tab();
}

long testuj_tabulku(const po_konfliktu& dale) {
  platform::place here("testuj_tabulku");
  stdout_.write(" Testuji tabulku ");
  stdout_.writeln();
  platform::scr_write("Test : ");
  progress::procenta_start(long(t_) - 1);
  platform::scr_writeln("%");
  const tabulka_typ& tab = *tabulka;
  long konfliktu = 0;
  for (long i = 1; i <= long(t_) - 1; ++i) {
    if (explain::je_konflikt(tab[i], tab[i + 1])) {
      stdout_.writeln(explain::radek_konfliktu(tab[i]));
      ++konfliktu;
      if (dale) dale(tab[i], tab[i + 1]);
    }
    progress::procenta_krok();
  }
  return konfliktu;
}

}  // namespace lltable
