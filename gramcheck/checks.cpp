// The grammar checks: every nonterminal used is defined, and every
// nonterminal can be derived from the start symbol.

#include <vector>

#include "common/glob_var.h"
#include "common/progress.h"
#include "gramcheck/grammar.h"
#include "platform/runtime.h"
#include "platform/screen.h"

using namespace glob_var;

namespace grammar {

namespace {

/// One flag per atom 0 .. atoms, sized by the grammar (not the store).
using priznaky = std::vector<char>;

/// Reports every use of a nonterminal that has no rule; true when none.
bool vse_definovano() {
  priznaky definovano(std::size_t(atoms) + 1, 0);
  for (long r = 1; r <= pravidel; ++r) definovano[std::size_t(leve[r])] = true;
  platform::scr_writeln("Proveruji, zda je vse definovano :");
  long konec = long(prave[pravidel + 1]) - 1;
  progress::procenta_start(konec);
  platform::scr_write("%");
  bool ok = true;
  const std::vector<char> neterminal = neterminaly();
  for (long x = 1; x <= konec; ++x) {
    atom a = vektor[x];
    if (!definovano[std::size_t(a)] && (std::size_t(a) < neterminal.size()
                               ? neterminal[std::size_t(a)]
                               : trida_slova(slovo[a].view()) == trida::neterminal)) {
      ok = false;
      stdout_.write("      \"");
      stdout_.write(slovo[a].view());
      stdout_.writeln("\" nedefinovano !");
    }
    progress::procenta_krok();
  }
  stdout_.writeln();
  return ok;
}

/// Reports every nonterminal that the start symbol cannot derive; true when none.
bool vse_odvoditelne() {
  platform::scr_write("Proveruji redundanci ... ");
  progress::vrtule_start(10);
  priznaky dosazeno(std::size_t(atoms) + 1, 0);
  atom start = leve[1];
  long prvni = long(terms) + long(specs) + 1;
  // Every nonterminal reached is scanned once, from a list of those still
  // to scan: the same words are reached, with one spinner step each.
  const pravidla_leve podle = pravidla_podle_leve();
  std::vector<atom> ke_zpracovani;
  auto dosahni = [&](long a) {
    if (dosazeno[std::size_t(a)]) return;
    dosazeno[std::size_t(a)] = true;
    if (a >= prvni && a <= atoms) ke_zpracovani.push_back(a);
  };
  dosahni(start);
  while (!ke_zpracovani.empty()) {
    long j = ke_zpracovani.back();
    ke_zpracovani.pop_back();
    progress::vrtule_krok();
    for (std::int32_t i = podle.zacatek[std::size_t(j)]; i < podle.zacatek[std::size_t(j) + 1]; ++i) {
      long r = podle.poradi[std::size_t(i)];
      for (long x = prave[r]; x < prave[r + 1]; ++x) dosahni(vektor[x]);
    }
  }
  stdout_.write(' ');
  stdout_.writeln();
  bool ok = true;
  for (long j = prvni; j <= atoms; ++j) {
    if (dosazeno[std::size_t(j)]) continue;
    ok = false;
    stdout_.write("Z \"");
    stdout_.write(slovo[start].view());
    stdout_.write("\" nelze odvodit \"");
    stdout_.write(slovo[j].view());
    stdout_.writeln("\" !");
  }
  return ok;
}

}  // namespace

bool proveruj_syntaxi() {
  platform::place here("proveruj_syntaxi");
  rad_atomy();
  bool definovano = vse_definovano();
  bool odvoditelne = vse_odvoditelne();
  return definovano && odvoditelne;
}

}  // namespace grammar
