#include "lltable/stores.h"

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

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
std::int64_t klic_dvou(const pek& p) { return (std::int64_t(p.net) << 16) | long(p.ter); }
/// Sort key of the table, ordered by (net, ter, prav).
std::int64_t klic_tri(const pek& p) { return (klic_dvou(p) << 16) | long(p.prav); }
static_assert(max_atom <= 0xFFFF && max_pravidel <= 0xFFFF, "each field of a key takes 16 bits");

/// Binary search: the position just behind the last of entries 1..pocet
/// whose key is not greater than `k`.
template <class Arr, class Klic>
long misto(const Arr& a, long pocet, std::int64_t k, Klic klic) {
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
pozice najdi(const Arr& a, long pocet, long hledany) {
  long lo = 1, hi = pocet;
  while (lo <= hi) {
    long mid = (lo + hi) / 2;
    if (long(a[mid].net) < hledany)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return static_cast<pozice>(lo <= pocet && long(a[lo].net) == hledany ? lo : 0);
}

/// Inserts (net, ter) into a store of unique pairs; true when it was new.
template <class Arr, class Count>
bool vloz_dvojici(Arr& a, Count& pocet, atom net, atom ter) {
  pek p{net, ter, 0};
  std::int64_t k = klic_dvou(p);
  long lo = misto(a, pocet, k, klic_dvou);
  if (lo > 1 && klic_dvou(a[lo - 1]) == k) return false;
  vsun(a, pocet, lo, p);
  return true;
}

/// A set of 64-bit keys, to tell an entry already in a store in one look:
/// open addressing over twice as many slots as the store holds.
class mnozina_klicu {
 public:
  explicit mnozina_klicu(long kapacita) : velikost_(std::bit_ceil(std::size_t(2 * (kapacita + 1)))) {}
  void vyprazdni() { sloty_.assign(velikost_, 0); }
  /// Adds k; false when it was there already.
  bool pridej(std::uint64_t k) {
    std::uint64_t v = k + 1;  // 0 marks a free slot
    std::size_t maska = sloty_.size() - 1;
    for (std::size_t i = (v * 0x9E3779B97F4A7C15ull) >> 20 & maska;; i = (i + 1) & maska) {
      if (sloty_[i] == v) return false;
      if (sloty_[i] == 0) {
        sloty_[i] = v;
        return true;
      }
    }
  }

 private:
  std::size_t velikost_;
  std::vector<std::uint64_t> sloty_;
};

/// The table's entries, kept once; it holds the keys of entries 1 .. v_tabulce.
mnozina_klicu klice_tabulky(maxtab);
long v_tabulce = -1;

/// Where each atom's entries begin in FwDf (0: none) and how many there are.
std::vector<pozice> fwdf_od;
std::vector<pozice> fwdf_delka;
/// How many FwDf entries the two lists describe; another count than
/// FwDf_pocet means the store was filled otherwise, and they are rebuilt.
long v_fwdf = -1;

/// Describes FwDf's entries anew, from its groups of equal `net`.
void zarad_fwdf() {
  fwdf_od.assign(std::size_t(max_atom) + 1, 0);
  fwdf_delka.assign(std::size_t(max_atom) + 1, 0);
  const fwdf_typ& df = *FwDf;
  for (long i = 1; i <= FwDf_pocet; ++i) {
    std::size_t n = std::size_t(df[i].net);
    if (fwdf_od[n] == 0) fwdf_od[n] = pozice(i);
    ++fwdf_delka[n];
  }
  v_fwdf = FwDf_pocet;
}

/// FsDf's entries, kept once (keys of net, ter and prav).
mnozina_klicu klice_fsdf(max_fsdf);
/// Each atom's entries not yet placed in FsDf, in the order they came.
std::vector<std::vector<pek>> fsdf_sber;
/// Where each atom's group begins in FsDf (0: none) and how long it is.
std::vector<pozice> fsdf_od;
std::vector<pozice> fsdf_delka;
/// Entries placed in FsDf, 1 .. fsdf_umisteno; FsDf_pocet counts the
/// gathered ones too.
long fsdf_umisteno = 0;
/// FsDf_pocet as the lists above know it; another count means the store
/// was filled otherwise, and they are made anew from FsDf.
long v_fsdf = -1;

/// Describes FsDf's entries anew, from its groups of equal `net`.
void zarad_fsdf() {
  fsdf_sber.assign(std::size_t(max_atom) + 1, {});
  fsdf_od.assign(std::size_t(max_atom) + 1, 0);
  fsdf_delka.assign(std::size_t(max_atom) + 1, 0);
  klice_fsdf.vyprazdni();
  const fsdf_typ& fs = *FsDf;
  for (long i = 1; i <= FsDf_pocet; ++i) {
    std::size_t n = std::size_t(fs[i].net);
    if (fsdf_od[n] == 0) fsdf_od[n] = pozice(i);
    ++fsdf_delka[n];
    klice_fsdf.pridej(std::uint64_t(klic_tri(fs[i])));
  }
  fsdf_umisteno = FsDf_pocet;
  v_fsdf = FsDf_pocet;
}

/// Places the gathered entries of `a` in FsDf: its group, by ter, equal
/// ter in the order they came, goes behind the other groups.
void umisti_fsdf(atom a) {
  std::size_t n = std::size_t(a);
  std::vector<pek>& sber = fsdf_sber[n];
  if (sber.empty()) return;
  fsdf_typ& fs = *FsDf;
  if (fsdf_od[n] != 0 && fsdf_od[n] + fsdf_delka[n] - 1 < fsdf_umisteno) {
    // The group moves behind the others; those behind it move down.
    long od = fsdf_od[n], delka = fsdf_delka[n];
    std::vector<pek> skupina(fs.begin() + od, fs.begin() + od + delka);
    std::copy(fs.begin() + od + delka, fs.begin() + fsdf_umisteno + 1, fs.begin() + od);
    for (std::size_t b = 0; b < fsdf_od.size(); ++b)
      if (fsdf_od[b] > od) fsdf_od[b] -= pozice(delka);
    std::copy(skupina.begin(), skupina.end(), fs.begin() + fsdf_umisteno - delka + 1);
    fsdf_od[n] = pozice(fsdf_umisteno - delka + 1);
  }
  if (fsdf_od[n] == 0) fsdf_od[n] = pozice(fsdf_umisteno + 1);
  auto podle_ter = [](const pek& x, const pek& y) { return long(x.ter) < long(y.ter); };
  std::stable_sort(sber.begin(), sber.end(), podle_ter);
  pek* konec = std::copy(sber.begin(), sber.end(), fs.begin() + fsdf_umisteno + 1);
  std::inplace_merge(fs.begin() + fsdf_od[n], fs.begin() + fsdf_umisteno + 1, konec, podle_ter);
  fsdf_delka[n] += pozice(sber.size());
  fsdf_umisteno += long(sber.size());
  sber.clear();
  // Behind the placed entries, a walk that looks for a nonterminal stops.
  if (fsdf_umisteno < FsDf_pocet) fs[fsdf_umisteno + 1] = pek{};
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
  v_tabulce = v_fsdf = v_fwdf = -1;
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
  if (v_tabulce != long(t_)) {
    klice_tabulky.vyprazdni();
    for (long i = 1; i <= t_; ++i) klice_tabulky.pridej(std::uint64_t(klic_tri(tab[i])));
    v_tabulce = t_;
  }
  long n = t_;
  if (!klice_tabulky.pridej(std::uint64_t(klic_tri(p)))) return;
  if (n >= maxtab) platform::runtime_error(platform::range_error);
  tab[n + 1] = p;
  t_ = n + 1;
  v_tabulce = t_;
  ukaz_stav(2, "|Tab |=", t_);
}

void setrid_tab() {
  tabulka_typ& tab = *tabulka;
  std::sort(tab.begin() + 1, tab.begin() + long(t_) + 1,
            [](const pek& a, const pek& b) { return klic_tri(a) < klic_tri(b); });
}

void vloz_fsdf(pek p) {
  platform::place here("vloz_fsdf");
  if (v_fsdf != long(FsDf_pocet)) zarad_fsdf();
  if (!klice_fsdf.pridej(std::uint64_t(klic_tri(p)))) return;
  long n = FsDf_pocet;
  if (n >= max_fsdf) platform::runtime_error(platform::range_error);
  fsdf_sber[std::size_t(p.net)].push_back(p);
  FsDf_pocet = n + 1;
  v_fsdf = FsDf_pocet;
  if (fsdf_umisteno < FsDf_pocet) (*FsDf)[fsdf_umisteno + 1] = pek{};
  ukaz_stav(3, "|FsDf|=", FsDf_pocet);
}

void uzavri_fsdf() {
  if (v_fsdf != long(FsDf_pocet)) zarad_fsdf();
  for (long a = 0; a <= max_atom; ++a) umisti_fsdf(a);
}

void vloz_fwdf(atom net, atom ter) {
  platform::place here("vloz_fwdf");
  fwdf_typ& df = *FwDf;
  if (v_fwdf != long(FwDf_pocet)) zarad_fwdf();
  std::size_t n = std::size_t(net);
  long od = fwdf_od[n], delka = fwdf_delka[n];
  long pocet = FwDf_pocet;
  // The place among net's entries, which go by ter.
  long lo = od == 0 ? pocet + 1 : od, hi = od == 0 ? pocet : od + delka - 1;
  while (lo <= hi) {
    long mid = (lo + hi) / 2;
    if (long(df[mid].ter) > long(ter))
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  if (od != 0 && lo > od && long(df[lo - 1].ter) == long(ter)) return;
  vsun(df, FwDf_pocet, lo, pek{net, ter, 0});
  // The entries of later groups moved up by one.
  if (od != 0 && od + delka - 1 < pocet)
    for (std::size_t a = 0; a < fwdf_od.size(); ++a)
      if (fwdf_od[a] >= lo && a != n) ++fwdf_od[a];
  if (od == 0) fwdf_od[n] = pozice(lo);
  ++fwdf_delka[n];
  v_fwdf = FwDf_pocet;
  ukaz_stav(6, "|FwDf|=", FwDf_pocet);
}

void vloz_fwwk(atom net, atom ter) {
  platform::place here("vloz_fwwk");
  if (vloz_dvojici(*FwWk, FwWk_pocet, net, ter))
    zvedni_znacku(FwWk_max, FwWk_pocet, 7, "|FwWk|=");
}

void vloz_ne(atom a) {
  platform::place here("vloz_ne");
  auto klic = [](const atom& x) { return std::int64_t(x); };
  long lo = misto(NE, n_, a, klic);
  if (lo > 1 && long(NE[lo - 1]) == long(a)) return;
  vsun(NE, n_, lo, a);
  zvedni_znacku(Ne_max, n_, 5, "|Ne  |=");
}

pozice najdi_fsdf(atom a) {
  if (v_fsdf != long(FsDf_pocet)) zarad_fsdf();
  umisti_fsdf(a);
  return fsdf_od[std::size_t(a)];
}
pozice najdi_fwdf(atom a) {
  if (v_fwdf != long(FwDf_pocet)) zarad_fwdf();
  return fwdf_od[std::size_t(a)];
}
pozice najdi_fwwk(atom a) { return najdi(*FwWk, FwWk_pocet, a); }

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
