// Ordering a grammar: words sorted by class and bytes, rules breadth-first
// from the start symbol.

#include <compare>

#include "common/glob_var.h"
#include "common/progress.h"
#include "common/tools.h"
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

/// Sorts the word table and renumbers the rules to match.
void setrid_slova() {
  checked_array<atom, max_atom> nove_cislo;
  checked_array<atom, max_atom> puvodni_cislo;
  for (long i = 0; i <= atoms; ++i) {
    slovo[i] = tools::lowstr(slovo[i].view());
    nove_cislo[i] = i;
    puvodni_cislo[i] = i;
  }
  platform::scr_write("Radim atomy ... ");
  progress::procenta_start(long(atoms) + 1);
  for (long i = atoms; i >= 0; --i) {
    for (long j = 0; j <= i - 1; ++j) {
      if (je_vetsi(slovo[j], slovo[j + 1])) {
        std::swap(slovo[j], slovo[j + 1]);
        std::swap(puvodni_cislo[j], puvodni_cislo[j + 1]);
        std::swap(nove_cislo[puvodni_cislo[j]], nove_cislo[puvodni_cislo[j + 1]]);
      }
    }
    progress::procenta_krok();
  }
  for (long r = 1; r <= pravidel; ++r) leve[r] = nove_cislo[leve[r]];
  for (long x = 1; x <= long(prave[pravidel + 1]) - 1; ++x) vektor[x] = nove_cislo[vektor[x]];
  platform::scr_writeln();
}

/// Reorders the rules breadth-first from the start symbol; unreached rules go.
void setrid_pravidla() {
  platform::scr_write("Radim pravidla ... ");
  progress::vrtule_start(20);
  leve_strany nove_leve;
  prave_strany nove_prave;
  vektor_pravych_stran novy_vektor;
  long n = 0;
  novy_vektor[0] = leve[1];
  long q = 1;
  for (long p = 0; p < q; ++p) {
    atom a = novy_vektor[p];
    if (trida_slova(slovo[a].view()) != trida::neterminal) continue;
    progress::vrtule_krok();
    bool umisteno = false;
    for (long i = 0; i <= n && !umisteno; ++i) umisteno = nove_leve[i] == a;
    if (umisteno) continue;
    for (long r = 1; r <= pravidel; ++r) {
      if (leve[r] != a) continue;
      ++n;
      nove_leve[n] = a;
      nove_prave[n] = q;
      for (long x = prave[r]; x < prave[r + 1]; ++x) novy_vektor[q++] = vektor[x];
    }
  }
  leve = nove_leve;
  prave = nove_prave;
  vektor = novy_vektor;
  leve[0] = 0;
  prave[0] = 0;
  vektor[0] = 0;
  pravidel = n;
  prave[n + 1] = q;
  platform::scr_write(" ");
  platform::scr_writeln();
}

}  // namespace

void rad_atomy() {
  platform::place here("rad_atomy");
  setrid_slova();
  setrid_pravidla();
}

}  // namespace grammar
