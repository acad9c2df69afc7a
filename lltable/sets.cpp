#include "lltable/sets.h"

#include <string>

#include "platform/runtime.h"

using namespace glob_var;

namespace lltable {

bool je_terminal(long x) { return x <= terms; }

bool je_specialni(long x) { return x > terms && slovo[x].first() == '['; }

terminaly first_zbytku(const mnoziny& m, long r, long od, bool& prazdny) {
  terminaly f;
  for (long k = long(prave[r]) + od; k < long(prave[r + 1]); ++k) {
    long x = vektor[k];
    if (je_specialni(x)) continue;
    if (je_terminal(x)) {
      f.set(std::size_t(x));
      prazdny = false;
      return f;
    }
    f |= m.first[std::size_t(x)];
    if (!m.prazdny[std::size_t(x)]) {
      prazdny = false;
      return f;
    }
  }
  prazdny = true;
  return f;
}

mnoziny spocitej_mnoziny() {
  platform::place here("spocitej_mnoziny");
  mnoziny m;
  std::size_t n = std::size_t(atoms) + 1;
  m.prazdny.assign(n, false);
  m.first.assign(n, {});
  m.follow.assign(n, {});
  // Nullable and First together: a rule adds what its right side begins with.
  for (bool zmena = true; zmena;) {
    zmena = false;
    for (long r = 1; r <= pravidel; ++r) {
      std::size_t A = leve[r];
      bool prazdny = false;
      terminaly f = first_zbytku(m, r, 0, prazdny);
      if (prazdny && !m.prazdny[A]) m.prazdny[A] = zmena = true;
      if ((f & ~m.first[A]).any()) {
        m.first[A] |= f;
        zmena = true;
      }
    }
  }
  // Follow: what begins the rest of a rule after an occurrence, and when
  // that rest can vanish, what follows the rule's left side; each rule is
  // walked from its end, carrying what can follow the symbol at hand.
  if (pravidel > 0) m.follow[leve[1]].set(0);
  for (bool zmena = true; zmena;) {
    zmena = false;
    for (long r = 1; r <= pravidel; ++r) {
      terminaly za = m.follow[leve[r]];
      for (long k = long(prave[r + 1]) - 1; k >= long(prave[r]); --k) {
        long B = vektor[k];
        if (je_specialni(B)) continue;
        if (je_terminal(B)) {
          za.reset();
          za.set(std::size_t(B));
          continue;
        }
        terminaly& fw = m.follow[std::size_t(B)];
        if ((za & ~fw).any()) {
          fw |= za;
          zmena = true;
        }
        if (m.prazdny[std::size_t(B)])
          za |= m.first[std::size_t(B)];
        else
          za = m.first[std::size_t(B)];
      }
    }
  }
  return m;
}

namespace {

/// One line per nonterminal: its name padded to `sirka`, " :", then the
/// terminals of its set, the end of the input written as "(konec)".
void pis_blok(const char* nadpis, const std::vector<terminaly>& sady, std::size_t sirka) {
  stdout_.writeln(nadpis);
  for (long N = long(terms) + long(specs) + 1; N <= atoms; ++N) {
    std::string radek(slovo[N].view());
    radek.resize(sirka, ' ');
    radek += " :";
    const terminaly& s = sady[std::size_t(N)];
    if (s.test(0)) radek += " (konec)";
    for (long t = 1; t <= terms; ++t)
      if (s.test(std::size_t(t))) {
        radek += ' ';
        radek += slovo[t].view();
      }
    stdout_.writeln(radek);
  }
}

}  // namespace

void pis_mnoziny(const mnoziny& m) {
  platform::place here("pis_mnoziny");
  long od = long(terms) + long(specs) + 1;
  std::size_t sirka = 0;
  for (long N = od; N <= atoms; ++N) sirka = std::max<std::size_t>(sirka, slovo[N].length());
  stdout_.writeln("Prazdny retezec lze odvodit z :");
  for (long N = od; N <= atoms; ++N)
    if (m.prazdny[std::size_t(N)]) stdout_.writeln(slovo[N].view());
  stdout_.writeln();
  pis_blok("First :", m.first, sirka);
  stdout_.writeln();
  pis_blok("Follow :", m.follow, sirka);
}

}  // namespace lltable
