#include "lltable/first.h"

#include <cstdint>
#include <vector>

#include "lltable/stores.h"
#include "platform/runtime.h"

using namespace glob_var;

namespace lltable {

namespace {

/// One flag per nonterminal whose urci_first call is still open.
checked_array<bool, max_atom> otevreno;
/// One flag per nonterminal whose urci_first call has ended. A nonterminal
/// without rules ends with no entry in FsDf, so the entries alone would let
/// every use walk it again (and all that leads to it, at exponential cost).
checked_array<bool, max_atom> hotovo;
/// The open calls in nesting order, 1..hloubka.
checked_array<atom, max_atom> otevrene;
subrange<max_atom> hloubka;

/// The first rule of every atom, 0 for none; empty until the first call
/// after first_start.
std::vector<std::int32_t> prvni_pravidlo;

/// Telling a First entry that a call has found already. The entries of one
/// rule of N are found while its items are walked, one after the other
/// (its continuation lies on top of the pending items), and another rule or
/// nonterminal gives other entries: so an entry is new unless this walk
/// has found its terminal. razitka holds for each terminal the walk that
/// found it last; the walks of nested calls overwrite it, so a walk puts its
/// marks back, from its list in terminaly_pruchodu, after each nested call.
std::vector<std::uint32_t> razitka;
std::uint32_t posledni_pruchod = 0;
std::vector<std::uint16_t> terminaly_pruchodu;

/// The pending items of every open call, each call's above those of its
/// caller: the recursion can nest once per nonterminal.
std::vector<pekm> cekajici;
static_assert(max_vektor <= 0xFFFF, "a position in a right side fits pekm::pos");

/// Reports the left recursion that reaching `x` again closes: the open
/// calls from x's to the caller's, then x; ends the program with code 1.
[[noreturn]] void leva_rekurze(atom x) {
  long od = hloubka;
  while (od > 1 && otevrene[od] != x) --od;
  stdout_.write(" ! Leva rekurze : ");
  for (long i = od; i <= hloubka; ++i) {
    stdout_.write(slovo[otevrene[i]].view());
    stdout_.write(" -> ");
  }
  stdout_.write(slovo[x].view());
  stdout_.writeln();
  platform::halt(1);
}

}  // namespace

atom atom_na_pozici(const pekm& m) {
  long k = long(prave[m.prav]) + m.pos;
  return k < long(prave[long(m.prav) + 1]) ? vektor[k] : atom(0);
}

void preskoc_specialni(pekm& m) {
  while (true) {
    long x = atom_na_pozici(m);
    if (x == 0 || slovo[x].first() != '[') return;
    ++m.pos;
  }
}

void first_start() {
  prvni_pravidlo.clear();
  razitka.clear();
  terminaly_pruchodu.clear();
  cekajici.clear();
  otevreno.clear();
  hotovo.clear();
  hloubka = 0;
}

void urci_first(atom N) {
  platform::place here("urci_first");
  // Reaching a call that is still open means left recursion, whatever it recorded.
  if (otevreno[N]) leva_rekurze(N);
  if (hotovo[N] || najdi_fsdf(N) > 0) return;

  if (prvni_pravidlo.empty()) {
    prvni_pravidlo.assign(std::size_t(atoms) + 1, 0);
    for (long q = pravidel; q >= 1; --q) {
      std::size_t l = std::size_t(leve[q]);
      if (l >= prvni_pravidlo.size()) prvni_pravidlo.resize(l + 1, 0);
      prvni_pravidlo[l] = std::int32_t(q);
    }
  }
  long r = std::size_t(N) < prvni_pravidlo.size() ? prvni_pravidlo[std::size_t(N)] : 0;
  if (r == 0) r = long(pravidel) + 1;
  // N's pending items: at most max_cekajici of them at a time.
  const std::size_t zaklad = cekajici.size();
  auto odloz = [zaklad](const pekm& m) {
    if (cekajici.size() - zaklad >= std::size_t(max_cekajici))
      platform::runtime_error(platform::range_error);
    cekajici.push_back(m);
  };
  // The rules of N, the last one on top.
  for (; r <= pravidel && leve[r] == N; ++r) {
    pekm m{r, 0};
    preskoc_specialni(m);
    odloz(m);
  }

  otevreno[N] = true;
  hloubka = hloubka + 1;
  otevrene[hloubka] = N;
  if (razitka.size() < std::size_t(terms) + 1) razitka.assign(std::size_t(terms) + 1, 0);
  const std::size_t zaklad_terminalu = terminaly_pruchodu.size();
  std::uint32_t pruchod = 0;
  long pravidlo_pruchodu = -1;
  // True for a terminal this walk has not found yet; it is found now.
  auto nove = [&](long t) {
    if (razitka[std::size_t(t)] == pruchod) return false;
    razitka[std::size_t(t)] = pruchod;
    terminaly_pruchodu.push_back(static_cast<std::uint16_t>(t));
    return true;
  };
  while (cekajici.size() > zaklad) {
    pekm m = cekajici.back();
    cekajici.pop_back();
    if (long(m.prav) != pravidlo_pruchodu) {  // the walk of another rule begins
      pravidlo_pruchodu = m.prav;
      pruchod = ++posledni_pruchod;
      terminaly_pruchodu.resize(zaklad_terminalu);
    }
    atom x = atom_na_pozici(m);
    // Every First entry with a terminal is a table entry, and the table has
    // no other while the First phase runs: an entry new to FsDf is new to
    // the table too.
    if (x <= terms) {
      pek e{N, x, m.prav};
      if (nove(x)) {
        pridej_fsdf(e);
        if (x > 0) pridej_tab(e);
      }
      if (x == 0) vloz_ne(N);
      continue;
    }
    std::uint32_t pred_volanim = posledni_pruchod;
    urci_first(x);
    if (posledni_pruchod != pred_volanim)  // nested walks may have taken the marks
      for (std::size_t i = zaklad_terminalu; i < terminaly_pruchodu.size(); ++i)
        razitka[terminaly_pruchodu[i]] = pruchod;
    // x's entries are sorted by terminal, so the entries of one terminal
    // lie together and each goes onto Buff once.
    Buff_pocet = 0;
    bool muze_zmizet = false;
    long posledni = -1;
    const fsdf_typ& fs = *FsDf;
    for (long i = najdi_fsdf(x); i > 0 && i <= FsDf_pocet && fs[i].net == x; ++i) {
      long t = fs[i].ter;
      if (t == 0) {
        muze_zmizet = true;
      } else if (t != posledni) {
        pridej_buff(pek{N, t, m.prav});
        posledni = t;
      }
    }
    if (muze_zmizet) {
      pekm dalsi{m.prav, static_cast<std::uint16_t>(m.pos + 1)};
      preskoc_specialni(dalsi);
      odloz(dalsi);
    }
    while (Buff_pocet > 0) {
      pek e = odeber_buff();
      if (nove(e.ter)) {
        pridej_fsdf(e);
        pridej_tab(e);
      }
    }
  }
  terminaly_pruchodu.resize(zaklad_terminalu);
  otevreno[N] = false;
  hotovo[N] = true;
  hloubka = hloubka - 1;
}

}  // namespace lltable
