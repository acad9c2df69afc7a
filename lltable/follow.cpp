#include "lltable/follow.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "lltable/first.h"
#include "lltable/stores.h"
#include "platform/runtime.h"

using namespace glob_var;

namespace lltable {

namespace {

/// One occurrence of an atom in the right sides: its position and its rule.
struct vyskyt_v {
  std::int32_t k;
  std::int32_t r;
};
/// The occurrences of every atom in position order: those of atom a are
/// vyskyty[vyskyty_od[a]] .. vyskyty[vyskyty_od[a + 1] - 1]. Empty until
/// the first call after follow_start.
std::vector<std::int32_t> vyskyty_od;
std::vector<vyskyt_v> vyskyty;
/// The atoms whose navstiveno flag is set.
std::vector<atom> navstivene;

/// Lists where every atom occurs, walking the right sides once.
void zarad_vyskyty() {
  long K = long(prave[long(pravidel) + 1]) - 1;
  long nejvyssi = atoms;
  for (long k = 1; k <= K; ++k) nejvyssi = std::max(nejvyssi, long(vektor[k]));
  vyskyty_od.assign(std::size_t(nejvyssi) + 2, 0);
  for (long k = 1; k <= K; ++k) ++vyskyty_od[std::size_t(vektor[k]) + 1];
  for (std::size_t a = 1; a < vyskyty_od.size(); ++a) vyskyty_od[a] += vyskyty_od[a - 1];
  vyskyty.resize(std::size_t(K));
  std::vector<std::int32_t> dalsi(vyskyty_od.begin(), vyskyty_od.end() - 1);
  long r = 1;
  for (long k = 1; k <= K; ++k) {
    while (r < pravidel && long(prave[r + 1]) <= k) ++r;
    vyskyty[std::size_t(dalsi[std::size_t(vektor[k])]++)] = vyskyt_v{std::int32_t(k), std::int32_t(r)};
  }
}

/// N ends rule r (what stands behind it can vanish): N gets what can follow
/// the rule's left side P.
void konec_pravidla(atom N, long r) {
  atom P = leve[r];
  if (P == leve[1]) vloz_fwwk(N, 0);
  if (long od = najdi_fwdf(P); od > 0) {
    const fwdf_typ& df = *FwDf;
    for (long i = od; i <= FwDf_pocet && df[i].net == P; ++i) vloz_fwwk(N, df[i].ter);
  } else if (!(*navstiveno)[P]) {
    // P's entries come behind N's and become N's.
    long od = long(FwWk_pocet) + 1;
    urci_follow(P);
    sloz_fwwk(od, N);
  } else {
    // P's call is open (or P ended unfinished inside an open one): every
    // entry above the nearest one with clen = P depends on it. When no entry
    // has clen = P, P ended final with an empty set: nothing to add.
    fwst_typ& st = *FwSt;
    long v = FwSt_pocet;
    while (v >= 1 && st[v].clen != P) --v;
    if (v >= 1)
      for (long j = v + 1; j <= FwSt_pocet; ++j) st[j].uplny = false;
  }
}

/// Handles one occurrence of N, `m` the item right behind it.
void vyskyt(atom N, pekm m) {
  while (true) {
    preskoc_specialni(m);
    atom x = atom_na_pozici(m);
    if (x == 0) {
      konec_pravidla(N, m.prav);
      return;
    }
    if (x <= terms) {
      vloz_fwwk(N, x);
      return;
    }
    bool muze_zmizet = false;
    const fsdf_typ& fs = *FsDf;
    for (long i = najdi_fsdf(x); i > 0 && i <= FsDf_pocet && fs[i].net == x; ++i) {
      if (fs[i].ter > 0)
        vloz_fwwk(N, fs[i].ter);
      else
        muze_zmizet = true;
    }
    if (!muze_zmizet) return;
    ++m.pos;
  }
}

}  // namespace

void follow_start() {
  vyskyty_od.clear();
  vyskyty.clear();
  navstivene.clear();
}

void nova_vrchni_follow() {
  for (atom a : navstivene) (*navstiveno)[a] = false;
  navstivene.clear();
  FwWk_pocet = 0;
}

void urci_follow(atom N) {
  platform::place here("urci_follow");
  if (!(*navstiveno)[N]) navstivene.push_back(N);
  (*navstiveno)[N] = true;
  pridej_fwst(fwst_polozka{N, N, true});
  // N's entries come behind those of the calls it is nested in.
  long od = long(FwWk_pocet) + 1;

  // The occurrences of N in the right sides, in position order.
  if (vyskyty_od.empty()) zarad_vyskyty();
  std::size_t n = std::min(std::size_t(N), vyskyty_od.size() - 1);
  for (std::int32_t i = vyskyty_od[n]; i < vyskyty_od[std::min(n + 1, vyskyty_od.size() - 1)]; ++i) {
    const vyskyt_v v = vyskyty[std::size_t(i)];
    vyskyt(N, pekm{v.r, static_cast<std::uint16_t>(v.k - long(prave[v.r]) + 1)});
  }

  // N's group leaves the stack; its first entry says whether the set is final.
  fwst_typ& st = *FwSt;
  fwst_polozka prvni{};
  while (FwSt_pocet > 0 && st[FwSt_pocet].skupina == N) {
    prvni = st[FwSt_pocet];
    FwSt_pocet = FwSt_pocet - 1;
  }
  if (prvni.uplny) {
    // In order of ter, each goes behind the others in FwDf.
    setrid_fwwk_od(od);
    const fwwk_typ& wk = *FwWk;
    for (long i = od; i <= FwWk_pocet; ++i) vloz_fwdf(N, wk[i].ter);
    return;
  }
  // Unfinished: N becomes a member of every group on the stack.
  if (FwSt_pocet == 0) return;
  atom G = st[FwSt_pocet].skupina;
  fwst_polozka kopie = st[FwSt_pocet];
  kopie.clen = N;
  pridej_fwst(kopie);
  for (long v = FwSt_pocet - 1; v >= 1; --v) {
    if (st[v].skupina == G) continue;
    G = st[v].skupina;
    vloz_fwst_za(v, N);
  }
}

}  // namespace lltable
