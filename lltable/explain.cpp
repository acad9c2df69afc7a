#include "lltable/explain.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "lltable/popis.h"
#include "platform/runtime.h"

using namespace glob_var;

namespace lltable {

namespace {

/// Rule r written out: "R: left => right".
std::string pravidlo(long r) {
  std::string s = std::to_string(r) + ": ";
  s += slovo[leve[r]].view();
  s += " =>";
  for (long k = prave[r]; k < long(prave[r + 1]); ++k) {
    s += ' ';
    s += slovo[vektor[k]].view();
  }
  return s;
}

/// Rules written out one after the other, joined by " ; ".
std::string retez(const std::vector<long>& pravidla) {
  std::string s;
  for (long r : pravidla) s += (s.empty() ? "" : " ; ") + pravidlo(r);
  return s;
}

/// The terminal's name, or "konec vstupu" for the end of the input.
std::string terminal(long t) { return t == 0 ? "konec vstupu" : std::string(slovo[t].view()); }

/// The chain of rules by which rule r begins with terminal t: r, then a
/// rule of a nonterminal at r's front, and so on down to a rule where t
/// itself stands after symbols that can all vanish. The shortest chain is
/// taken; empty when r does not begin with t.
std::vector<long> retez_zacatku(const vysvetleni& v, long r, long t) {
  std::vector<bool> videno(std::size_t(atoms) + 1, false);
  std::vector<long> pres(std::size_t(atoms) + 1, 0);  // the rule through which a nonterminal was reached
  std::deque<long> fronta;
  videno[std::size_t(leve[r])] = true;
  // True when t stands at q's front; the nonterminals there that can begin with t are queued.
  auto projdi = [&](long q) {
    for (long k = prave[q]; k < long(prave[q + 1]); ++k) {
      long x = vektor[k];
      if (je_specialni(x)) continue;
      if (je_terminal(x)) return x == t;
      if (v.m.first[std::size_t(x)].test(std::size_t(t)) && !videno[std::size_t(x)]) {
        videno[std::size_t(x)] = true;
        pres[std::size_t(x)] = q;
        fronta.push_back(x);
      }
      if (!v.m.prazdny[std::size_t(x)]) return false;
    }
    return false;
  };
  auto az_k = [&](long q) {
    std::vector<long> cesta{q};
    while (cesta.back() != r) cesta.push_back(pres[std::size_t(leve[cesta.back()])]);
    std::reverse(cesta.begin(), cesta.end());
    return cesta;
  };
  if (t > 0 && projdi(r)) return {r};
  while (!fronta.empty()) {
    long y = fronta.front();
    fronta.pop_front();
    for (long q : v.pravidla[std::size_t(y)])
      if (projdi(q)) return az_k(q);
  }
  return {};
}

/// The witness that t can follow N: the rules that N (and then the left
/// side of each) ends, up to a rule where what follows begins with t, or
/// to the start symbol when t is the end of the input. `konec` tells the
/// latter. The shortest chain is taken.
std::vector<long> retez_za(const vysvetleni& v, long N, long t, bool& konec) {
  std::vector<bool> videno(std::size_t(atoms) + 1, false);
  // pres[x] is a rule of x that the nonterminal odkud[x] ends.
  std::vector<long> pres(std::size_t(atoms) + 1, 0);
  std::vector<long> odkud(std::size_t(atoms) + 1, 0);
  std::deque<long> fronta{N};
  videno[std::size_t(N)] = true;
  auto cesta_k = [&](long x, long posledni) {
    std::vector<long> cesta;
    if (posledni > 0) cesta.push_back(posledni);
    for (; x != N; x = odkud[std::size_t(x)]) cesta.push_back(pres[std::size_t(x)]);
    std::reverse(cesta.begin(), cesta.end());
    return cesta;
  };
  konec = false;
  while (!fronta.empty()) {
    long x = fronta.front();
    fronta.pop_front();
    if (t == 0 && pravidel > 0 && x == leve[1]) {
      konec = true;
      return cesta_k(x, 0);
    }
    const std::vector<long>& kde = v.vyskyty[std::size_t(x)];
    for (std::size_t i = 0; i < kde.size(); ++i) {
      bool prazdny = false;
      terminaly f = first_zbytku(v.m, kde[i], v.pozice[std::size_t(x)][i] + 1, prazdny);
      if (t > 0 && f.test(std::size_t(t))) return cesta_k(x, kde[i]);
      long p = leve[kde[i]];
      if (prazdny && !videno[std::size_t(p)]) {
        videno[std::size_t(p)] = true;
        pres[std::size_t(p)] = kde[i];
        odkud[std::size_t(p)] = x;
        fronta.push_back(p);
      }
    }
  }
  return {};
}

/// True for a name that rulexpand makes: "_k", "_h" or "_s" and a number.
bool je_generovany(std::string_view w) {
  if (w.size() < 3 || w[0] != '_' || (w[1] != 'k' && w[1] != 'h' && w[1] != 's')) return false;
  return std::all_of(w.begin() + 2, w.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// The rules a generated nonterminal stands in, up to the first one whose
/// left side is not generated: the bracket of the SYN text and its rule.
std::vector<long> kde_stoji(const vysvetleni& v, long N) {
  std::vector<long> cesta;
  std::vector<bool> videno(std::size_t(atoms) + 1, false);
  for (long x = N; je_generovany(slovo[x].view()) && !videno[std::size_t(x)];) {
    videno[std::size_t(x)] = true;
    long kde = 0;
    for (long r : v.vyskyty[std::size_t(x)])
      if (leve[r] != x) {
        kde = r;
        break;
      }
    if (kde == 0) break;
    cesta.push_back(kde);
    x = leve[kde];
  }
  return cesta;
}

/// The line that shows why t can follow N.
void pis_za(const vysvetleni& v, long N, long t) {
  bool konec = false;
  std::vector<long> cesta = retez_za(v, N, t, konec);
  std::string s = "   za ";
  s += slovo[N].view();
  s += " : ";
  s += retez(cesta);
  if (konec) {
    s += cesta.empty() ? "" : " ; ";
    s += "konec vstupu za ";
    s += slovo[leve[1]].view();
  }
  stdout_.writeln(s);
}

}  // namespace

vysvetleni priprav_vysvetleni() {
  platform::place here("priprav_vysvetleni");
  vysvetleni v;
  v.m = spocitej_mnoziny();
  std::size_t n = std::size_t(atoms) + 1;
  v.pravidla.assign(n, {});
  v.vyskyty.assign(n, {});
  v.pozice.assign(n, {});
  for (long r = 1; r <= pravidel; ++r) {
    v.pravidla[std::size_t(leve[r])].push_back(r);
    for (long k = prave[r]; k < long(prave[r + 1]); ++k) {
      v.vyskyty[std::size_t(vektor[k])].push_back(r);
      v.pozice[std::size_t(vektor[k])].push_back(k - long(prave[r]));
    }
  }
  return v;
}

void vysvetli_konflikt(const vysvetleni& v, const pek& a, const pek& b) {
  platform::place here("vysvetli_konflikt");
  stdout_.writeln(radek_popisu(a));
  stdout_.writeln(radek_popisu(b));
  long N = a.net, t = a.ter;
  // How each rule comes to the entry: it begins with t, or it derives
  // the empty string and t can follow N.
  auto zacina = [&](long r) {
    bool prazdny = false;
    return t > 0 && first_zbytku(v.m, r, 0, prazdny).test(std::size_t(t));
  };
  auto mizi = [&](long r) {
    bool prazdny = false;
    first_zbytku(v.m, r, 0, prazdny);
    return prazdny && v.m.follow[std::size_t(N)].test(std::size_t(t));
  };
  long r1 = a.prav, r2 = b.prav;
  std::string za = " a " + terminal(t) + " muze nasledovat za " + std::string(slovo[N].view());
  if (zacina(r1) && zacina(r2)) {
    stdout_.writeln("   First/First : obe pravidla mohou zacinat " + terminal(t));
    stdout_.writeln("   " + retez(retez_zacatku(v, r1, t)));
    stdout_.writeln("   " + retez(retez_zacatku(v, r2, t)));
  } else if ((zacina(r1) && mizi(r2)) || (mizi(r1) && zacina(r2))) {
    long z = zacina(r1) ? r1 : r2, e = z == r1 ? r2 : r1;
    stdout_.writeln("   First/Follow : pravidlo " + std::to_string(e) + " odvodi prazdny retezec" + za);
    stdout_.writeln("   " + retez(retez_zacatku(v, z, t)));
    pis_za(v, N, t);
  } else if (mizi(r1) && mizi(r2)) {
    stdout_.writeln("   Follow/Follow : obe pravidla odvodi prazdny retezec" + za);
    pis_za(v, N, t);
  }
  std::vector<long> kde = kde_stoji(v, N);
  if (!kde.empty()) stdout_.writeln("   " + std::string(slovo[N].view()) + " stoji v : " + retez(kde));
}

}  // namespace lltable
