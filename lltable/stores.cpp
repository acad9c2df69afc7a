#include "lltable/stores.h"

#include <algorithm>
#include <string>

#include "platform/runtime.h"
#include "platform/screen.h"

using namespace glob_var;

namespace lltable {

fsdf_typ* FsDf = nullptr;
fwdf_typ* FwDf = nullptr;
fwwk_typ* FwWk = nullptr;
fwst_typ* FwSt = nullptr;
navstiveno_typ* navstiveno = nullptr;
checked_array<pek, max_buff> Buff;

subrange<max_fsdf> FsDf_pocet;
subrange<max_fwdf> FwDf_pocet;
subrange<max_fwwk> FwWk_pocet;
subrange<max_fwst> FwSt_pocet;
subrange<max_buff> Buff_pocet;
std::int32_t FwWk_max = 0;
std::int32_t FwSt_max = 0;
std::int32_t Buff_max = 0;
std::int32_t Ne_max = 0;

namespace {

/// Sort key of the stores ordered by (net, ter).
long klic_dvou(const pek& p) { return long(p.net) * 1024 + long(p.ter); }
/// Sort key of the table, ordered by (net, ter, prav).
long klic_tri(const pek& p) { return klic_dvou(p) * 1024 + long(p.prav); }

/// Binary search: the position just behind the last of entries 1..pocet
/// whose key is not greater than `k`.
template <class Arr, class Klic>
long misto(const Arr& a, long pocet, long k, Klic klic) {
  long lo = 1, hi = pocet;
  while (lo <= hi) {
    long mid = (lo + hi) / 2;
    if (klic(a[mid]) > k)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return lo;
}

/// Writes `p` at `lo`, moving entries lo..pocet up by one; a full store
/// (pocet at its capacity, the array's bound) is the range error, before
/// anything moves.
template <class Arr, class Count, class T>
void vsun(Arr& a, Count& pocet, long lo, const T& p) {
  long n = pocet;
  if (n >= Arr::bound) platform::runtime_error(platform::range_error);
  std::copy_backward(a.begin() + lo, a.begin() + n + 1, a.begin() + n + 2);
  a[lo] = p;
  pocet = n + 1;
}

/// Lower bound on `net` alone: the first entry of `a`, or 0.
template <class Arr>
std::int16_t najdi(const Arr& a, long pocet, long hledany) {
  long lo = 1, hi = pocet;
  while (lo <= hi) {
    long mid = (lo + hi) / 2;
    if (long(a[mid].net) < hledany)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return static_cast<std::int16_t>(lo <= pocet && long(a[lo].net) == hledany ? lo : 0);
}

/// Inserts (net, ter) into a store of unique pairs; true when it was new.
template <class Arr, class Count>
bool vloz_dvojici(Arr& a, Count& pocet, atom net, atom ter) {
  pek p{net, ter, 0};
  long k = klic_dvou(p);
  long lo = misto(a, pocet, k, klic_dvou);
  if (lo > 1 && klic_dvou(a[lo - 1]) == k) return false;
  vsun(a, pocet, lo, p);
  return true;
}

/// Raises a high-water mark to `pocet` and shows it when it grows.
void zvedni_znacku(std::int32_t& znacka, long pocet, std::uint8_t radek, std::string_view popis) {
  if (pocet <= znacka) return;
  znacka = static_cast<std::int32_t>(pocet);
  ukaz_stav(radek, popis, znacka);
}

}  // namespace

void priprav_sklady() {
  NE.clear();
  FF.clear();
  slovo.clear();
  leve.clear();
  prave.clear();
  vektor.clear();
  tabulka->clear();
  Buff.clear();
  Buff_max = 0;
  Ne_max = 0;
  t_ = 0;
  n_ = 0;
  // The five work blocks, in this order; new blocks start zeroed.
  if (FsDf == nullptr) FsDf = new fsdf_typ();
  if (FwDf == nullptr) FwDf = new fwdf_typ();
  if (FwWk == nullptr) FwWk = new fwwk_typ();
  if (FwSt == nullptr) FwSt = new fwst_typ();
  if (navstiveno == nullptr) navstiveno = new navstiveno_typ();
  FsDf->clear();
  FwDf->clear();
  FwWk->clear();
  FwSt->clear();
  navstiveno->clear();
  FsDf_pocet = 0;
  FwDf_pocet = 0;
  FwWk_max = 0;
  FwWk_pocet = 0;
  FwSt_max = 0;
  FwSt_pocet = 0;
  Buff_pocet = 0;
}

void ukaz_stav(std::uint8_t radek, std::string_view popis, std::int32_t hodnota) {
  // Called on every insert: with no screen to be seen it costs one test.
  if (!platform::screen_active()) return;
  int x = platform::wherex(), y = platform::wherey();
  platform::gotoxy(50, radek);
  std::string text(popis);
  text += std::to_string(hodnota);
  text += "  ";
  platform::scr_write(text);
  platform::gotoxy(x, y);
}

void vloz_tab(pek p) {
  platform::place here("vloz_tab");
  tabulka_typ& tab = *tabulka;
  long k = klic_tri(p);
  long lo = misto(tab, t_, k, klic_tri);
  if (lo > 1 && klic_tri(tab[lo - 1]) == k) return;
  vsun(tab, t_, lo, p);
  ukaz_stav(2, "|Tab |=", t_);
}

void vloz_fsdf(pek p) {
  platform::place here("vloz_fsdf");
  fsdf_typ& fs = *FsDf;
  long k = klic_dvou(p);
  long lo = misto(fs, FsDf_pocet, k, klic_dvou);
  // Entries of equal (net, ter) lie just before lo; an identical one is kept once.
  for (long j = lo - 1; j >= 1 && klic_dvou(fs[j]) == k; --j)
    if (fs[j].prav == p.prav) return;
  vsun(fs, FsDf_pocet, lo, p);
  ukaz_stav(3, "|FsDf|=", FsDf_pocet);
}

void vloz_fwdf(atom net, atom ter) {
  platform::place here("vloz_fwdf");
  if (vloz_dvojici(*FwDf, FwDf_pocet, net, ter)) ukaz_stav(6, "|FwDf|=", FwDf_pocet);
}

void vloz_fwwk(atom net, atom ter) {
  platform::place here("vloz_fwwk");
  if (vloz_dvojici(*FwWk, FwWk_pocet, net, ter))
    zvedni_znacku(FwWk_max, FwWk_pocet, 7, "|FwWk|=");
}

void vloz_ne(atom a) {
  platform::place here("vloz_ne");
  auto klic = [](const atom& x) { return long(x); };
  long lo = misto(NE, n_, a, klic);
  if (lo > 1 && long(NE[lo - 1]) == long(a)) return;
  vsun(NE, n_, lo, a);
  zvedni_znacku(Ne_max, n_, 5, "|Ne  |=");
}

std::int16_t najdi_fsdf(atom a) { return najdi(*FsDf, FsDf_pocet, a); }
std::int16_t najdi_fwdf(atom a) { return najdi(*FwDf, FwDf_pocet, a); }
std::int16_t najdi_fwwk(atom a) { return najdi(*FwWk, FwWk_pocet, a); }

void setrid_fwwk() {
  fwwk_typ& wk = *FwWk;
  long n = FwWk_pocet;
  std::sort(wk.begin() + 1, wk.begin() + n + 1,
            [](const pek& a, const pek& b) { return klic_dvou(a) < klic_dvou(b); });
  pek* konec = std::unique(wk.begin() + 1, wk.begin() + n + 1, [](const pek& a, const pek& b) {
    return klic_dvou(a) == klic_dvou(b);
  });
  FwWk_pocet = konec - (wk.begin() + 1);
}

void pridej_buff(pek p) {
  Buff_pocet = Buff_pocet + 1;
  Buff[Buff_pocet] = p;
  zvedni_znacku(Buff_max, Buff_pocet, 4, "|Buff|=");
}

pek odeber_buff() {
  pek p = Buff[Buff_pocet];
  Buff_pocet = Buff_pocet - 1;
  return p;
}

void pridej_fwst(fwst_polozka e) {
  fwst_typ& st = *FwSt;
  FwSt_pocet = FwSt_pocet + 1;
  st[FwSt_pocet] = e;
  zvedni_znacku(FwSt_max, FwSt_pocet, 8, "|FwSt|=");
}

void vloz_fwst_za(long v, atom clen) {
  fwst_typ& st = *FwSt;
  fwst_polozka e = st[v];
  e.clen = clen;
  vsun(st, FwSt_pocet, v + 1, e);
  zvedni_znacku(FwSt_max, FwSt_pocet, 8, "|FwSt|=");
}

}  // namespace lltable
