// Productivity: every nonterminal with rules derives some string of
// terminals. A nonterminal that never does can still be derived and
// defined, so the other checks let it through.

#include <cstdint>
#include <vector>

#include "common/glob_var.h"
#include "gramcheck/grammar.h"
#include "platform/runtime.h"

using namespace glob_var;

namespace grammar {

bool vse_produktivni() {
  platform::place here("vse_produktivni");
  // One flag per atom, sized by the grammar.
  std::vector<char> ma_pravidlo(std::size_t(atoms) + 1, 0), produktivni(std::size_t(atoms) + 1, 0);
  for (long r = 1; r <= pravidel; ++r) ma_pravidlo[std::size_t(leve[r])] = true;
  // A word ends a derivation when it is a terminal or a special, a
  // nonterminal found productive, or one without rules: that one is
  // reported as undefined already, and its users are not blamed for it.
  // A rule makes its left side productive once every word of its right
  // side ends one; each rule counts the words it still waits for, and a
  // nonterminal found productive counts down the rules that use it.
  std::vector<char> ceka(std::size_t(atoms) + 1, 0);  // a nonterminal with rules
  for (long a = 0; a <= atoms; ++a)
    ceka[std::size_t(a)] = ma_pravidlo[std::size_t(a)] && trida_slova(slovo[a].view()) == trida::neterminal;
  auto ceka_na = [&](long a) { return std::size_t(a) < ceka.size() && ceka[std::size_t(a)]; };
  std::vector<std::int32_t> chybi(std::size_t(pravidel) + 1, 0);
  std::vector<std::int32_t> od(std::size_t(atoms) + 2, 0);  // the rules that use each atom
  for (long r = 1; r <= pravidel; ++r)
    for (long x = prave[r]; x < prave[r + 1]; ++x)
      if (ceka_na(vektor[x])) {
        ++chybi[std::size_t(r)];
        ++od[std::size_t(vektor[x]) + 1];
      }
  for (std::size_t a = 1; a < od.size(); ++a) od[a] += od[a - 1];
  std::vector<std::int32_t> uziti(std::size_t(od.back()));
  std::vector<std::int32_t> dalsi(od.begin(), od.end() - 1);
  for (long r = 1; r <= pravidel; ++r)
    for (long x = prave[r]; x < prave[r + 1]; ++x)
      if (ceka_na(vektor[x])) uziti[std::size_t(dalsi[std::size_t(vektor[x])]++)] = std::int32_t(r);
  std::vector<std::int32_t> hotova;  // rules that wait for nothing more
  for (long r = 1; r <= pravidel; ++r)
    if (chybi[std::size_t(r)] == 0) hotova.push_back(std::int32_t(r));
  while (!hotova.empty()) {
    long a = leve[hotova.back()];
    hotova.pop_back();
    if (produktivni[std::size_t(a)]) continue;
    produktivni[std::size_t(a)] = true;
    if (!ceka_na(a)) continue;
    for (std::int32_t i = od[std::size_t(a)]; i < od[std::size_t(a) + 1]; ++i)
      if (--chybi[std::size_t(uziti[std::size_t(i)])] == 0) hotova.push_back(uziti[std::size_t(i)]);
  }
  bool ok = true;
  for (long j = 1; j <= atoms; ++j) {
    if (!ma_pravidlo[std::size_t(j)] || produktivni[std::size_t(j)]) continue;
    ok = false;
    stdout_.write("Z \"");
    stdout_.write(slovo[j].view());
    stdout_.writeln("\" nelze odvodit retezec terminalu !");
  }
  return ok;
}

}  // namespace grammar
