#include "lltable/stores.h"

#include <algorithm>
#include <bit>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/memory.h"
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

/// A set of 64-bit keys, to tell an entry already in a store in one look:
/// open addressing, at most half the slots used, doubled as it fills.
/// Emptying it clears the slots it wrote, when they are few.
class mnozina_klicu {
 public:
  /// Empties the set, with room for `klicu` keys without growing.
  void vyprazdni(std::size_t klicu = 0) {
    std::size_t mist = std::bit_ceil(std::max<std::size_t>(64, 2 * klicu));
    zapsane_.reserve(klicu);
    if (sloty_.size() < mist)
      sloty_.assign(mist, 0);
    else if (zapsane_.size() * 8 < sloty_.size())
      for (std::size_t i : zapsane_) sloty_[i] = 0;
    else
      std::fill(sloty_.begin(), sloty_.end(), 0);
    zapsane_.clear();
  }
  /// True when k is in the set.
  bool ma(std::uint64_t k) const { return sloty_[najdi(k + 1)] != 0; }
  /// Adds k; false when it was there already.
  bool pridej(std::uint64_t k) {
    std::size_t i = najdi(k + 1);  // 0 marks a free slot
    if (sloty_[i] != 0) return false;
    sloty_[i] = k + 1;
    zapsane_.push_back(i);
    if (zapsane_.size() * 2 > sloty_.size()) zdvojnasob();
    return true;
  }

 private:
  /// The slot that holds v, or the free one where it would go.
  std::size_t najdi(std::uint64_t v) const {
    std::size_t maska = sloty_.size() - 1;
    std::size_t i = std::size_t((v * 0x9E3779B97F4A7C15ull) >> 32) & maska;
    while (sloty_[i] != 0 && sloty_[i] != v) i = (i + 1) & maska;
    return i;
  }
  void zdvojnasob() {
    std::vector<std::uint64_t> stare(sloty_.size() * 2, 0);
    stare.swap(sloty_);
    zapsane_.clear();
    for (std::uint64_t v : stare)
      if (v != 0) {
        std::size_t i = najdi(v);
        sloty_[i] = v;
        zapsane_.push_back(i);
      }
  }
  std::vector<std::uint64_t> sloty_;
  std::vector<std::size_t> zapsane_;  // the slots in use
};

/// Puts entries [od, do_) in order of `pole` (0 .. nejvyssi), keeping the
/// order of equal ones: a counting sort through `pomoc`.
template <class Pole>
void setrid_podle(pek* od, pek* do_, long nejvyssi, Pole pole, std::vector<pek>& pomoc) {
  std::vector<std::int32_t> pocty(std::size_t(nejvyssi) + 2, 0);
  for (pek* p = od; p != do_; ++p) ++pocty[std::size_t(pole(*p)) + 1];
  for (std::size_t k = 1; k < pocty.size(); ++k) pocty[k] += pocty[k - 1];
  pomoc.resize(std::size_t(do_ - od));
  for (pek* p = od; p != do_; ++p) pomoc[std::size_t(pocty[std::size_t(pole(*p))]++)] = *p;
  std::copy(pomoc.begin(), pomoc.end(), od);
}

/// Element i of a list kept for every atom, the list grown to hold it.
template <class T>
T& prvek(std::vector<T>& v, std::size_t i, T nove = T{}) {
  if (i >= v.size()) v.resize(i + 1, nove);
  return v[i];
}

/// FwWk's pairs, kept once; it holds the pairs of entries 1 .. v_fwwk
/// (and of the entries that sloz_fwwk gave another net: their calls are
/// over, so no pair of theirs comes again before FwWk is emptied).
mnozina_klicu klice_fwwk;
long v_fwwk = -1;

/// The table's entries, kept once; it holds the keys of entries 1 .. v_tabulce.
mnozina_klicu klice_tabulky;
long v_tabulce = -1;

/// One flag per atom in NE (kept for NE[1] .. NE[v_ne]; another count than
/// n_ means NE was filled otherwise, and the flags are made anew).
std::vector<char> v_nullovych;
long v_ne = -1;

/// Where each atom's entries begin in FwDf (0: none) and how many there are.
std::vector<pozice> fwdf_od;
std::vector<pozice> fwdf_delka;
/// How many FwDf entries the two lists describe; another count than
/// FwDf_pocet means the store was filled otherwise, and they are rebuilt.
long v_fwdf = -1;

/// Describes FwDf's entries anew, from its groups of equal `net`.
void zarad_fwdf() {
  fwdf_od.assign(std::size_t(atoms) + 1, 0);
  fwdf_delka.assign(std::size_t(atoms) + 1, 0);
  const fwdf_typ& df = *FwDf;
  for (long i = 1; i <= FwDf_pocet; ++i) {
    std::size_t n = std::size_t(df[i].net);
    if (prvek(fwdf_od, n) == 0) fwdf_od[n] = pozice(i);
    ++prvek(fwdf_delka, n);
  }
  v_fwdf = FwDf_pocet;
}

/// FsDf's entries, kept once (keys of net, ter and prav).
mnozina_klicu klice_fsdf;
/// FsDf_pocet as klice_fsdf knows it.
long v_klicu_fsdf = -1;
/// The entries gathered and not yet placed in FsDf, those of each atom
/// chained in the order they came: dalsi_sberu holds the next of the same
/// atom (-1: none), prvni_sberu and posledni_sberu the ends of each chain.
std::vector<pek> sber;
std::vector<std::int32_t> dalsi_sberu;
std::vector<std::int32_t> prvni_sberu;
std::vector<std::int32_t> posledni_sberu;
/// Gathered entries not yet placed; the lists empty when none is left.
long v_sberu = 0;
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
  sber.clear();
  dalsi_sberu.clear();
  prvni_sberu.assign(std::size_t(atoms) + 1, -1);
  posledni_sberu.assign(std::size_t(atoms) + 1, -1);
  v_sberu = 0;
  fsdf_od.assign(std::size_t(atoms) + 1, 0);
  fsdf_delka.assign(std::size_t(atoms) + 1, 0);
  const fsdf_typ& fs = *FsDf;
  for (long i = 1; i <= FsDf_pocet; ++i) {
    std::size_t n = std::size_t(fs[i].net);
    if (prvek(fsdf_od, n) == 0) fsdf_od[n] = pozice(i);
    ++prvek(fsdf_delka, n);
  }
  fsdf_umisteno = FsDf_pocet;
  v_fsdf = FsDf_pocet;
  // The key set is made when it is first asked, at the size it needs then.
  v_klicu_fsdf = -1;
}

/// Places the gathered entries of `a` in FsDf: its group, by ter, equal
/// ter in the order they came, goes behind the other groups.
void umisti_fsdf(atom a) {
  std::size_t n = std::size_t(a);
  if (n >= prvni_sberu.size() || prvni_sberu[n] < 0) return;
  prvek(fsdf_od, n);
  prvek(fsdf_delka, n);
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
  // The gathered entries go behind the group, then into its order by ter.
  pek* novych = fs.begin() + fsdf_umisteno + 1;
  pek* konec = novych;
  for (std::int32_t i = prvni_sberu[n]; i >= 0; i = dalsi_sberu[std::size_t(i)]) *konec++ = sber[std::size_t(i)];
  prvni_sberu[n] = posledni_sberu[n] = -1;
  auto podle_ter = [](const pek& x, const pek& y) { return long(x.ter) < long(y.ter); };
  if (konec - novych > 64) {
    long ter = 0;
    for (pek* e = novych; e != konec; ++e) ter = std::max(ter, long(e->ter));
    std::vector<pek> pomoc;
    setrid_podle(novych, konec, ter, [](const pek& e) { return long(e.ter); }, pomoc);
  } else {
    // A few: sorted by inserting, which keeps the order of equal ones.
    for (pek* e = novych + 1; e < konec; ++e)
      for (pek* f = e; f > novych && podle_ter(*f, f[-1]); --f) std::swap(*f, f[-1]);
  }
  if (novych > fs.begin() + fsdf_od[n]) std::inplace_merge(fs.begin() + fsdf_od[n], novych, konec, podle_ter);
  long pocet = konec - novych;
  fsdf_delka[n] += pozice(pocet);
  fsdf_umisteno += pocet;
  v_sberu -= pocet;
  if (v_sberu == 0) {
    sber.clear();
    dalsi_sberu.clear();
  }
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
  // The five work blocks, in this order: new ones start zeroed (pages the
  // system gives zeroed, never written until used), older ones are cleared.
  auto priprav = [](auto*& blok) {
    using typ = std::remove_reference_t<decltype(*blok)>;
    if (blok == nullptr)
      blok = platform::new_zeroed<typ>();
    else
      blok->clear();
  };
  priprav(FsDf);
  priprav(FwDf);
  priprav(FwWk);
  priprav(FwSt);
  priprav(navstiveno);
  FsDf_pocet = 0;
  FwDf_pocet = 0;
  v_tabulce = v_fsdf = v_fwdf = v_ne = -1;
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
    klice_tabulky.vyprazdni(std::size_t(long(t_)));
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

void pridej_tab(pek p) {
  platform::place here("vloz_tab");
  long n = t_;
  if (n >= maxtab) platform::runtime_error(platform::range_error);
  (*tabulka)[n + 1] = p;
  t_ = n + 1;
  ukaz_stav(2, "|Tab |=", t_);
}

void setrid_tab() {
  tabulka_typ& tab = *tabulka;
  pek* od = tab.begin() + 1;
  pek* do_ = tab.begin() + long(t_) + 1;
  // By prav, then by ter, then by net, each sort keeping the order of the one before.
  long net = 0, ter = 0, prav = 0;
  for (pek* p = od; p != do_; ++p) {
    net = std::max(net, long(p->net));
    ter = std::max(ter, long(p->ter));
    prav = std::max(prav, long(p->prav));
  }
  std::vector<pek> pomoc;
  setrid_podle(od, do_, prav, [](const pek& e) { return long(e.prav); }, pomoc);
  setrid_podle(od, do_, ter, [](const pek& e) { return long(e.ter); }, pomoc);
  setrid_podle(od, do_, net, [](const pek& e) { return long(e.net); }, pomoc);
}

namespace {

/// Makes klice_fsdf hold every entry of FsDf, if it does not.
void zarad_klice_fsdf() {
  if (v_fsdf != long(FsDf_pocet)) zarad_fsdf();
  if (v_klicu_fsdf == long(FsDf_pocet)) return;
  // Entries added by pridej_fsdf: the key set learns every entry anew.
  klice_fsdf.vyprazdni(std::size_t(long(FsDf_pocet)));
  for (long i = 1; i <= fsdf_umisteno; ++i) klice_fsdf.pridej(std::uint64_t(klic_tri((*FsDf)[i])));
  for (const pek& e : sber) klice_fsdf.pridej(std::uint64_t(klic_tri(e)));
  v_klicu_fsdf = FsDf_pocet;
}

}  // namespace

bool vloz_fsdf(pek p) {
  platform::place here("vloz_fsdf");
  zarad_klice_fsdf();
  if (klice_fsdf.ma(std::uint64_t(klic_tri(p)))) return false;
  pridej_fsdf(p);
  return true;
}

void pridej_fsdf(pek p) {
  platform::place here("vloz_fsdf");
  if (v_fsdf != long(FsDf_pocet)) zarad_fsdf();
  long n = FsDf_pocet;
  if (n >= max_fsdf) platform::runtime_error(platform::range_error);
  std::size_t net = std::size_t(p.net);
  std::int32_t i = std::int32_t(sber.size());
  sber.push_back(p);
  dalsi_sberu.push_back(-1);
  if (prvek(prvni_sberu, net, -1) < 0)
    prvni_sberu[net] = i;
  else
    dalsi_sberu[std::size_t(posledni_sberu[net])] = i;
  prvek(posledni_sberu, net, -1) = i;
  ++v_sberu;
  FsDf_pocet = n + 1;
  v_fsdf = FsDf_pocet;
  // The key set learns the entry when it knows the others.
  if (v_klicu_fsdf == n) {
    klice_fsdf.pridej(std::uint64_t(klic_tri(p)));
    v_klicu_fsdf = FsDf_pocet;
  }
  if (fsdf_umisteno < FsDf_pocet) (*FsDf)[fsdf_umisteno + 1] = pek{};
  ukaz_stav(3, "|FsDf|=", FsDf_pocet);
}

bool je_v_fsdf(pek p) {
  zarad_klice_fsdf();
  return klice_fsdf.ma(std::uint64_t(klic_tri(p)));
}

void uzavri_fsdf() {
  if (v_fsdf != long(FsDf_pocet)) zarad_fsdf();
  for (std::size_t a = 0; a < prvni_sberu.size(); ++a) umisti_fsdf(atom(long(a)));
  // The Follow phase looks up the entries of the nullable nonterminals.
  if (n_ > 0) zarad_klice_fsdf();
}

void vloz_fwdf(atom net, atom ter) {
  platform::place here("vloz_fwdf");
  fwdf_typ& df = *FwDf;
  if (v_fwdf != long(FwDf_pocet)) zarad_fwdf();
  std::size_t n = std::size_t(net);
  long od = prvek(fwdf_od, n), delka = prvek(fwdf_delka, n);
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

namespace {

/// Makes klice_fwwk hold the pairs of FwWk's entries, if it does not.
void zarad_fwwk() {
  // An empty FwWk starts anew (a top-level call emptied it).
  if (v_fwwk == long(FwWk_pocet) && FwWk_pocet > 0) return;
  klice_fwwk.vyprazdni();
  const fwwk_typ& wk = *FwWk;
  for (long i = 1; i <= FwWk_pocet; ++i) klice_fwwk.pridej(std::uint64_t(klic_dvou(wk[i])));
  v_fwwk = FwWk_pocet;
}

}  // namespace

void vloz_fwwk(atom net, atom ter) {
  platform::place here("vloz_fwwk");
  zarad_fwwk();
  pek p{net, ter, 0};
  if (long(FwWk_pocet) >= max_fwwk && !klice_fwwk.ma(std::uint64_t(klic_dvou(p))))
    platform::runtime_error(platform::range_error);
  if (!klice_fwwk.pridej(std::uint64_t(klic_dvou(p)))) return;
  long n = FwWk_pocet;
  (*FwWk)[n + 1] = p;
  FwWk_pocet = n + 1;
  v_fwwk = FwWk_pocet;
  zvedni_znacku(FwWk_max, FwWk_pocet, 7, "|FwWk|=");
}

void sloz_fwwk(long od, atom net) {
  zarad_fwwk();
  fwwk_typ& wk = *FwWk;
  long w = od;
  for (long i = od; i <= FwWk_pocet; ++i) {
    pek p{net, wk[i].ter, 0};
    if (klice_fwwk.pridej(std::uint64_t(klic_dvou(p)))) wk[w++] = p;
  }
  FwWk_pocet = w - 1;
  v_fwwk = FwWk_pocet;
}

void setrid_fwwk_od(long od) {
  fwwk_typ& wk = *FwWk;
  pek* zacatek = wk.begin() + od;
  pek* konec = wk.begin() + long(FwWk_pocet) + 1;
  if (konec - zacatek <= 64) {
    std::sort(zacatek, konec, [](const pek& a, const pek& b) { return klic_dvou(a) < klic_dvou(b); });
    return;
  }
  // A large set is put in order a byte of its keys at a time, in time that
  // grows with it alone (the keys are distinct, so any order of equal ones
  // does); a byte that all keys share is passed over.
  std::int64_t ruzne = 0;
  for (const pek* e = zacatek; e != konec; ++e) ruzne |= klic_dvou(*e) ^ klic_dvou(*zacatek);
  std::vector<pek> pomoc;
  for (int posun = 0; posun < 32; posun += 8)
    if ((ruzne >> posun) & 0xFF)
      setrid_podle(zacatek, konec, 255, [posun](const pek& e) { return long((klic_dvou(e) >> posun) & 0xFF); }, pomoc);
}

void vloz_ne(atom a) {
  platform::place here("vloz_ne");
  if (v_ne != long(n_)) {
    v_nullovych.assign(std::size_t(atoms) + 1, 0);
    for (long i = 1; i <= n_; ++i) prvek(v_nullovych, std::size_t(NE[i])) = 1;
  }
  char& uz = prvek(v_nullovych, std::size_t(a));
  if (uz) return;
  long n = n_;
  if (n >= maxne) platform::runtime_error(platform::range_error);
  uz = 1;
  NE[n + 1] = a;
  n_ = n + 1;
  v_ne = n_;
  zvedni_znacku(Ne_max, n_, 5, "|Ne  |=");
}

void setrid_ne() { std::sort(NE.begin() + 1, NE.begin() + long(n_) + 1); }

pozice najdi_fsdf(atom a) {
  if (v_fsdf != long(FsDf_pocet)) zarad_fsdf();
  umisti_fsdf(a);
  return std::size_t(a) < fsdf_od.size() ? fsdf_od[std::size_t(a)] : 0;
}
pozice najdi_fwdf(atom a) {
  if (v_fwdf != long(FwDf_pocet)) zarad_fwdf();
  return std::size_t(a) < fwdf_od.size() ? fwdf_od[std::size_t(a)] : 0;
}
pozice najdi_fwwk(atom a) {
  const fwwk_typ& wk = *FwWk;
  for (long i = 1; i <= FwWk_pocet; ++i)
    if (wk[i].net == a) return static_cast<pozice>(i);
  return 0;
}

void setrid_fwwk() {
  fwwk_typ& wk = *FwWk;
  long n = FwWk_pocet;
  std::sort(wk.begin() + 1, wk.begin() + n + 1,
            [](const pek& a, const pek& b) { return klic_dvou(a) < klic_dvou(b); });
  pek* konec = std::unique(wk.begin() + 1, wk.begin() + n + 1, [](const pek& a, const pek& b) {
    return klic_dvou(a) == klic_dvou(b);
  });
  FwWk_pocet = konec - (wk.begin() + 1);
  v_fwwk = -1;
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
