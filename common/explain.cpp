#include "common/explain.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/ascii.h"
#include "common/lookahead.h"
#include "common/made_names.h"
#include "platform/runtime.h"

using namespace glob_var;

namespace explain {

using namespace sets;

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
/// taken; empty when r does not begin with t. Only nonterminals whose First
/// holds t are walked, each once.
std::vector<long> retez_zacatku(const vysvetleni& v, long r, long t) {
  std::unordered_map<long, long> pres;  // a reached nonterminal: the rule through which it was reached
  std::deque<long> fronta;
  pres[leve[r]] = 0;
  // True when t stands at q's front; the nonterminals there that can begin with t are queued.
  auto projdi = [&](long q) {
    for (long k = prave[q]; k < long(prave[q + 1]); ++k) {
      long x = vektor[k];
      if (je_specialni(x)) continue;
      if (je_terminal(x)) return x == t;
      if (obsahuje(v.m.first[std::size_t(x)], t) && pres.emplace(x, q).second) fronta.push_back(x);
      if (!v.m.prazdny[std::size_t(x)]) return false;
    }
    return false;
  };
  auto az_k = [&](long q) {
    std::vector<long> cesta{q};
    while (cesta.back() != r) cesta.push_back(pres[leve[cesta.back()]]);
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
/// latter. The shortest chain is taken. Only left sides whose Follow holds
/// t are walked, each once: from any other no witness can be reached.
std::vector<long> retez_za(const vysvetleni& v, long N, long t, bool& konec) {
  /// How a nonterminal was reached: a rule of it that the nonterminal odkud ends.
  struct krok {
    long pres, odkud;
  };
  std::unordered_map<long, krok> kudy;
  std::deque<long> fronta{N};
  kudy[N] = {0, 0};
  auto cesta_k = [&](long x, long posledni) {
    std::vector<long> cesta;
    if (posledni > 0) cesta.push_back(posledni);
    for (; x != N; x = kudy[x].odkud) cesta.push_back(kudy[x].pres);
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
    std::span<const std::int32_t> kde = v.vyskyty[std::size_t(x)];
    std::span<const std::int32_t> pozice = v.pozice[std::size_t(x)];
    for (std::size_t i = 0; i < kde.size(); ++i) {
      if (t > 0 && zbytek_zacina(v.m, kde[i], pozice[i] + 1, t)) return cesta_k(x, kde[i]);
      long p = leve[kde[i]];
      if (obsahuje(v.m.follow[std::size_t(p)], t) && !kudy.contains(p) &&
          zbytek_mizi(v.m, kde[i], pozice[i] + 1)) {
        kudy[p] = {kde[i], x};
        fronta.push_back(p);
      }
    }
  }
  return {};
}

/// The rules a generated nonterminal stands in, up to the first one whose
/// left side is not generated: the bracket of the SYN text and its rule.
std::vector<long> kde_stoji(const vysvetleni& v, long N) {
  std::vector<long> cesta;
  std::unordered_set<long> videno;
  for (long x = N; made_names::je_generovany(slovo[x].view()) && videno.insert(x).second;) {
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
std::string radek_za(const vysvetleni& v, long N, long t) {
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
  return s;
}

/// The fewest tokens each nonterminal derives (255 for as many or more, and
/// for none that derives a string of terminals): a rule's sum is taken
/// again each time a nonterminal of it gets a lower count, and no count
/// goes down more than 255 times.
std::vector<std::uint8_t> nejkratsi_retezce(const vysvetleni& v) {
  constexpr int mnoho = 255;
  std::vector<std::uint8_t> delka(std::size_t(long(atoms)) + 1, mnoho);
  auto soucet = [&](long r) {
    int s = 0;
    for (long k = prave[r]; k < long(prave[r + 1]) && s < mnoho; ++k) {
      long x = vektor[k];
      s += je_specialni(x) ? 0 : je_terminal(x) ? 1 : delka[std::size_t(x)];
    }
    return std::min(s, mnoho);
  };
  std::vector<long> fronta;
  auto zkus = [&](long r) {
    int s = soucet(r);
    std::uint8_t& d = delka[std::size_t(long(leve[r]))];
    if (s < d) {
      d = std::uint8_t(s);
      fronta.push_back(long(leve[r]));
    }
  };
  for (long r = 1; r <= pravidel; ++r) zkus(r);
  while (!fronta.empty()) {
    long x = fronta.back();
    fronta.pop_back();
    for (std::int32_t r : v.vyskyty[std::size_t(x)]) zkus(r);
  }
  return delka;
}

/// The rules of the cell of `a` and `b` when `b` is its last entry in the
/// table, in the table's order: the entries before it of the same cell.
/// Empty when an entry of the same cell follows `b`. Entries that are not
/// the table's own (copies) make a cell of those two rules.
std::vector<long> pravidla_bunky_do(const pek& a, const pek& b) {
  const tabulka_typ& tab = *tabulka;
  long i = long(&b - tab.begin());
  auto stejna = [&](const pek& e) { return e.net == b.net && e.ter == b.ter; };
  if (i < 1 || i > long(t_) || &tab[i] != &b) return {long(a.prav), long(b.prav)};
  if (i < long(t_) && stejna(tab[i + 1])) return {};
  std::vector<long> pravidla;
  for (long k = i; k >= 1 && stejna(tab[k]); --k)
    if (pravidla.empty() || pravidla.back() != long(tab[k].prav)) pravidla.push_back(long(tab[k].prav));
  std::reverse(pravidla.begin(), pravidla.end());
  return pravidla;
}

}  // namespace

void pridej_cast_pravidla(std::string& radek, long r) {
  // "->", the number, " (", the right side and ")", in one growth of the line.
  constexpr std::size_t cislic = 10;
  std::size_t at = radek.size();
  radek.resize(at + 2 + cislic + 2 + delka_prave_strany(r) + znaku_na_slovo + 1);
  char* d = radek.data() + at;
  *d++ = '-';
  *d++ = '>';
  d = std::to_chars(d, d + cislic, r).ptr;
  *d++ = ' ';
  *d++ = '(';
  d = napis_pravou_stranu(d, r);
  *d++ = ')';
  radek.resize(std::size_t(d - radek.data()));
}

void pis_radek_popisu(std::string& radek, const pek& e) {
  radek = "   ";
  radek += slovo[e.ter].view();
  pridej_cast_pravidla(radek, long(e.prav));
}

std::string radek_popisu(const pek& e) {
  std::string radek;
  pis_radek_popisu(radek, e);
  return radek;
}

std::string radek_konfliktu(const pek& e) {
  std::string s(slovo[e.net].view());
  s += " -> ";
  s += slovo[e.ter].view();
  return s;
}

vysvetleni priprav_vysvetleni() {
  platform::place here("priprav_vysvetleni");
  vysvetleni v;
  v.m = spocitej_mnoziny();
  std::size_t n = std::size_t(long(atoms)) + 1;
  std::vector<std::int32_t> leve_strany, pravidla, symboly, vyskyty, pozice;
  for (long r = 1; r <= pravidel; ++r) {
    leve_strany.push_back(std::int32_t(long(leve[r])));
    pravidla.push_back(std::int32_t(r));
    for (long k = prave[r]; k < long(prave[r + 1]); ++k) {
      symboly.push_back(std::int32_t(long(vektor[k])));
      vyskyty.push_back(std::int32_t(r));
      pozice.push_back(std::int32_t(k - long(prave[r])));
    }
  }
  v.pravidla = seskup(n, leve_strany, pravidla);
  v.vyskyty = seskup(n, symboly, vyskyty);
  v.pozice = seskup(n, symboly, pozice);
  v.nejkratsi = nejkratsi_retezce(v);
  return v;
}

druh druh_konfliktu(const vysvetleni& v, const pek& a, const pek& b) {
  long N = a.net, t = a.ter;
  // How each rule comes to the entry: it begins with t, or it derives
  // the empty string and t can follow N.
  auto zacina = [&](long r) { return t > 0 && zbytek_zacina(v.m, r, 0, t); };
  auto mizi = [&](long r) { return zbytek_mizi(v.m, r, 0) && obsahuje(v.m.follow[std::size_t(N)], t); };
  long r1 = a.prav, r2 = b.prav;
  if (zacina(r1) && zacina(r2)) return druh::first_first;
  if ((zacina(r1) && mizi(r2)) || (mizi(r1) && zacina(r2))) return druh::first_follow;
  if (mizi(r1) && mizi(r2)) return druh::follow_follow;
  return druh::zadny;
}

const char* jmeno_druhu(druh d) {
  switch (d) {
    case druh::first_first: return "First/First";
    case druh::first_follow: return "First/Follow";
    case druh::follow_follow: return "Follow/Follow";
    case druh::zadny: return "";
  }
  return "";
}

std::vector<std::string> vysvetli(const vysvetleni& v, const pek& a, const pek& b) {
  platform::place here("vysvetli_konflikt");
  std::vector<std::string> radky{radek_popisu(a), radek_popisu(b)};
  long N = a.net, t = a.ter;
  long r1 = a.prav, r2 = b.prav;
  std::string za = " a " + terminal(t) + " muze nasledovat za " + std::string(slovo[N].view());
  switch (druh_konfliktu(v, a, b)) {
    case druh::first_first:
      radky.push_back("   First/First : obe pravidla mohou zacinat " + terminal(t));
      radky.push_back("   " + retez(retez_zacatku(v, r1, t)));
      radky.push_back("   " + retez(retez_zacatku(v, r2, t)));
      break;
    case druh::first_follow: {
      long z = t > 0 && zbytek_zacina(v.m, r1, 0, t) ? r1 : r2, e = z == r1 ? r2 : r1;
      radky.push_back("   First/Follow : pravidlo " + std::to_string(e) + " odvodi prazdny retezec" + za);
      radky.push_back("   " + retez(retez_zacatku(v, z, t)));
      radky.push_back(radek_za(v, N, t));
      break;
    }
    case druh::follow_follow:
      radky.push_back("   Follow/Follow : obe pravidla odvodi prazdny retezec" + za);
      radky.push_back(radek_za(v, N, t));
      break;
    case druh::zadny:
      break;
  }
  std::vector<long> kde = kde_stoji(v, N);
  if (!kde.empty()) radky.push_back("   " + std::string(slovo[N].view()) + " stoji v : " + retez(kde));
  return radky;
}

void vysvetli_konflikt(const vysvetleni& v, const pek& a, const pek& b) {
  for (const std::string& radek : vysvetli(v, a, b)) stdout_.writeln(radek);
  // After the last two rules of the cell: how many tokens tell all its rules apart.
  std::vector<long> pravidla_bunky = pravidla_bunky_do(a, b);
  if (pravidla_bunky.size() >= 2)
    stdout_.writeln(radek_rozliseni(pravidla_bunky, rozlis_pravidla(v, a.net, a.ter, pravidla_bunky)));
}

}  // namespace explain
