// Productivity: every nonterminal with rules derives some string of
// terminals. A nonterminal that never does can still be derived and
// defined, so the other checks let it through.

#include "common/glob_var.h"
#include "gramcheck/grammar.h"
#include "platform/runtime.h"

using namespace glob_var;

namespace grammar {

bool vse_produktivni() {
  platform::place here("vse_produktivni");
  checked_array<bool, max_atom> ma_pravidlo;
  checked_array<bool, max_atom> produktivni;
  for (long r = 1; r <= pravidel; ++r) ma_pravidlo[leve[r]] = true;
  // A word ends a derivation when it is a terminal or a special, a
  // nonterminal found productive, or one without rules: that one is
  // reported as undefined already, and its users are not blamed for it.
  auto konci = [&](atom a) {
    return trida_slova(slovo[a].view()) != trida::neterminal || !ma_pravidlo[a] || produktivni[a];
  };
  for (bool zmena = true; zmena;) {
    zmena = false;
    for (long r = 1; r <= pravidel; ++r) {
      if (produktivni[leve[r]]) continue;
      bool vse = true;
      for (long x = prave[r]; vse && x < prave[r + 1]; ++x) vse = konci(vektor[x]);
      if (vse) produktivni[leve[r]] = zmena = true;
    }
  }
  bool ok = true;
  for (long j = 1; j <= atoms; ++j) {
    if (!ma_pravidlo[j] || produktivni[j]) continue;
    ok = false;
    stdout_.write("Z \"");
    stdout_.write(slovo[j].view());
    stdout_.writeln("\" nelze odvodit retezec terminalu !");
  }
  return ok;
}

}  // namespace grammar
