// Ordering a grammar: words sorted by class and bytes, rules breadth-first
// from the start symbol.

#include <algorithm>
#include <compare>
#include <cstdint>
#include <vector>

#include "common/glob_var.h"
#include "common/progress.h"
#include "common/ascii.h"
#include "gramcheck/grammar.h"
#include "platform/runtime.h"
#include "platform/screen.h"

using namespace glob_var;

namespace grammar {

namespace {

/// Sort rank of a word: the empty word first, then terminals, specials and
/// nonterminals, so that the number ranges always match the class counts.
int poradi_tridy(const popis_atomu& w) {
  if (w.empty()) return 0;
  switch (trida_slova(w.view())) {
    case trida::terminal: return 1;
    case trida::specialni: return 2;
    case trida::neterminal: return 3;
  }
  return 3;
}

/// True when word a sorts after word b: by class, then by bytes.
bool je_vetsi(const popis_atomu& a, const popis_atomu& b) {
  int ta = poradi_tridy(a), tb = poradi_tridy(b);
  if (ta != tb) return ta > tb;
  return (a <=> b) == std::strong_ordering::greater;
}

/// A word's place in the sort: its class rank and first seven bytes, which
/// decide most comparisons, and its number before the sort.
struct razeni {
  std::uint64_t klic;
  std::uint16_t cislo;
};

/// The class rank in bits 56 and 57, then the first seven bytes, the first
/// highest; words that agree in it are told apart by all their bytes.
std::uint64_t predni_klic(const popis_atomu& w) {
  std::uint64_t k = std::uint64_t(poradi_tridy(w)) << 56;
  std::string_view v = w.view();
  for (std::size_t i = 0; i < v.size() && i < 7; ++i)
    k |= std::uint64_t(static_cast<unsigned char>(v[i])) << (8 * (6 - i));
  return k;
}
static_assert(max_atom <= 0xFFFF, "word numbers fit razeni::cislo");

/// True when a razeni sorts before b: by key, then by all bytes, then by
/// the number before the sort.
bool pred(const razeni& a, const razeni& b) {
  if (a.klic != b.klic) return a.klic < b.klic;
  if (je_vetsi(slovo[b.cislo], slovo[a.cislo])) return true;
  if (je_vetsi(slovo[a.cislo], slovo[b.cislo])) return false;
  return a.cislo < b.cislo;
}

/// Sorts many words: by key a byte at a time from the last (each pass keeps
/// the order of the one before, so equal keys keep their numbers' order),
/// then each run of equal keys by all bytes.
void setrid_mnoho(std::vector<razeni>& poradi) {
  std::vector<razeni> pomoc(poradi.size());
  for (int posun = 0; posun < 64; posun += 8) {
    std::size_t pocty[257] = {};
    for (const razeni& r : poradi) ++pocty[((r.klic >> posun) & 0xFF) + 1];
    if (std::count(pocty + 1, pocty + 257, std::size_t(0)) == 255) continue;  // one value: no change
    for (int k = 1; k <= 256; ++k) pocty[k] += pocty[k - 1];
    for (const razeni& r : poradi) pomoc[pocty[(r.klic >> posun) & 0xFF]++] = r;
    poradi.swap(pomoc);
  }
  for (auto od = poradi.begin(); od != poradi.end();) {
    auto po = od + 1;
    while (po != poradi.end() && po->klic == od->klic) ++po;
    if (po - od > 1) std::sort(od, po, pred);
    od = po;
  }
}

/// True when w holds a letter A-Z.
bool ma_velka(std::string_view w) { return std::any_of(w.begin(), w.end(), ascii::is_upper); }

/// Sorts the word table and renumbers the rules to match. Equal words keep
/// their order, as an exchange sort that never exchanges them would.
void setrid_slova() {
  std::vector<std::uint16_t> nove_cislo(std::size_t(atoms) + 1, 0);
  std::vector<razeni> poradi(std::size_t(atoms) + 1);
  for (long i = 0; i <= atoms; ++i) {
    if (ma_velka(slovo[i].view())) slovo[i] = ascii::lowered(slovo[i].view());
    poradi[std::size_t(i)] = razeni{predni_klic(slovo[i]), static_cast<std::uint16_t>(i)};
  }
  platform::scr_write("Radim atomy ... ");
  progress::procenta_start(long(atoms) + 1);
  if (poradi.size() > 4096)
    setrid_mnoho(poradi);
  else
    // The keys decide most comparisons: compared in place, without a call.
    std::sort(poradi.begin(), poradi.end(),
              [](const razeni& a, const razeni& b) { return a.klic != b.klic ? a.klic < b.klic : pred(a, b); });
  std::vector<popis_atomu> stara(slovo.begin(), slovo.begin() + long(atoms) + 1);
  for (long i = 0; i <= atoms; ++i) {
    // The words come from all over the copy: one some places ahead is asked for early.
    if (i + 16 <= atoms) __builtin_prefetch(&stara[poradi[std::size_t(i) + 16].cislo]);
    long puvodni = poradi[std::size_t(i)].cislo;
    slovo[i] = stara[std::size_t(puvodni)];
    nove_cislo[std::size_t(puvodni)] = static_cast<std::uint16_t>(i);
  }
  // One step a word, as one pass of an exchange sort would count.
  for (long i = 0; i <= atoms; ++i) progress::procenta_krok();
  for (long r = 1; r <= pravidel; ++r) leve[r] = nove_cislo[std::size_t(leve[r])];
  for (long x = 1; x <= long(prave[pravidel + 1]) - 1; ++x) vektor[x] = nove_cislo[std::size_t(vektor[x])];
  platform::scr_writeln();
}

/// Reorders the rules breadth-first from the start symbol; unreached rules go.
void setrid_pravidla() {
  platform::scr_write("Radim pravidla ... ");
  progress::vrtule_start(20);
  const pravidla_leve podle = pravidla_podle_leve();
  const std::vector<char> neterminal = neterminaly();
  // The new rules, as long as the old ones at most (the unreached go).
  long stare_pravidel = pravidel, stary_konec = prave[stare_pravidel + 1];
  std::vector<std::uint16_t> nove_leve(std::size_t(stare_pravidel) + 2, 0), nove_prave(nove_leve.size(), 0);
  std::vector<std::uint16_t> novy_vektor(std::size_t(std::max(stary_konec, 1L)), 0);
  // A left side whose rules are placed; atom 0 counts as one (nove_leve[0] holds it).
  std::vector<char> umisteno(std::size_t(atoms) + 1, 0);
  umisteno[0] = 1;
  long n = 0;
  novy_vektor[0] = leve[1];
  long q = 1;
  for (long p = 0; p < q; ++p) {
    atom a = novy_vektor[std::size_t(p)];
    if (std::size_t(a) < neterminal.size() ? !neterminal[std::size_t(a)]
                                           : trida_slova(slovo[a].view()) != trida::neterminal)
      continue;
    progress::vrtule_krok();
    if (umisteno[std::size_t(a)]) continue;
    for (std::int32_t i = podle.zacatek[std::size_t(a)]; i < podle.zacatek[std::size_t(a) + 1]; ++i) {
      long r = podle.poradi[std::size_t(i)];
      ++n;
      nove_leve[std::size_t(n)] = static_cast<std::uint16_t>(long(a));
      nove_prave[std::size_t(n)] = static_cast<std::uint16_t>(q);
      for (long x = prave[r]; x < prave[r + 1]; ++x) novy_vektor[std::size_t(q++)] = static_cast<std::uint16_t>(long(vektor[x]));
      umisteno[std::size_t(a)] = 1;
    }
  }
  // The new rules replace the old; what the old held beyond them becomes 0.
  for (long r = 1; r <= stare_pravidel + 1; ++r) {
    leve[r] = r <= n ? nove_leve[std::size_t(r)] : 0;
    prave[r] = r <= n ? nove_prave[std::size_t(r)] : 0;
  }
  for (long x = 1; x < stary_konec; ++x) vektor[x] = x < q ? novy_vektor[std::size_t(x)] : 0;
  leve[0] = 0;
  prave[0] = 0;
  vektor[0] = 0;
  pravidel = n;
  prave[n + 1] = q;
  platform::scr_write(" ");
  platform::scr_writeln();
}

}  // namespace

std::vector<char> neterminaly() {
  std::vector<char> n(std::size_t(atoms) + 1);
  for (long a = 0; a <= atoms; ++a) n[std::size_t(a)] = trida_slova(slovo[a].view()) == trida::neterminal;
  return n;
}

pravidla_leve pravidla_podle_leve() {
  pravidla_leve p;
  p.zacatek.assign(std::size_t(atoms) + 2, 0);
  for (long r = 1; r <= pravidel; ++r) ++p.zacatek[std::size_t(leve[r]) + 1];
  for (std::size_t a = 1; a < p.zacatek.size(); ++a) p.zacatek[a] += p.zacatek[a - 1];
  p.poradi.resize(std::size_t(pravidel));
  std::vector<std::int32_t> dalsi(p.zacatek.begin(), p.zacatek.end() - 1);
  for (long r = 1; r <= pravidel; ++r) p.poradi[std::size_t(dalsi[std::size_t(leve[r])]++)] = std::int32_t(r);
  return p;
}

void rad_atomy() {
  platform::place here("rad_atomy");
  setrid_slova();
  setrid_pravidla();
}

}  // namespace grammar
