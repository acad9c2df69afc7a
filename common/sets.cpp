#include "common/sets.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <string>

#include "common/components.h"
#include "platform/runtime.h"

using namespace glob_var;

namespace sets {

bool obsahuje(const terminaly& s, long t) {
  return t >= 0 && t <= UINT16_MAX && std::binary_search(s.begin(), s.end(), std::uint16_t(t));
}

seznamy seskup(std::size_t n, const std::vector<std::int32_t>& klice,
               const std::vector<std::int32_t>& hodnoty) {
  seznamy s;
  s.od.assign(n + 1, 0);
  for (std::int32_t k : klice) ++s.od[std::size_t(k) + 1];
  for (std::size_t k = 0; k < n; ++k) s.od[k + 1] += s.od[k];
  s.prvky.resize(hodnoty.size());
  std::vector<std::int32_t> dalsi(s.od.begin(), s.od.end() - 1);
  for (std::size_t i = 0; i < klice.size(); ++i)
    s.prvky[std::size_t(dalsi[std::size_t(klice[i])]++)] = hodnoty[i];
  return s;
}

bool je_terminal(long x) { return x <= terms; }

bool je_specialni(long x) { return x > terms && slovo[x].first() == '['; }

bool zbytek_zacina(const mnoziny& m, long r, long od, long t) {
  for (long k = long(prave[r]) + od; k < long(prave[r + 1]); ++k) {
    long x = vektor[k];
    if (je_specialni(x)) continue;
    if (je_terminal(x)) return x == t;
    if (obsahuje(m.first[std::size_t(x)], t)) return true;
    if (!m.prazdny[std::size_t(x)]) return false;
  }
  return false;
}

bool zbytek_mizi(const mnoziny& m, long r, long od) {
  for (long k = long(prave[r]) + od; k < long(prave[r + 1]); ++k) {
    long x = vektor[k];
    if (je_specialni(x)) continue;
    if (je_terminal(x) || !m.prazdny[std::size_t(x)]) return false;
  }
  return true;
}

namespace {

/// The least sets F with F(x) holding the terminals of vlastni[x] (in any
/// order, repeats allowed) and F(y) for every edge x -> y, for terminals
/// below `hodnot`. The strongly connected parts of the edges are taken in
/// the order they close, so the parts a part leads to are complete before
/// it: each member gets the union of its members' own sets and of the sets
/// they lead to. Each set is held in exactly its size.
std::vector<terminaly> uzaver(std::vector<terminaly> vlastni, const seznamy& hrany, std::size_t hodnot) {
  const auto n = std::int32_t(vlastni.size());
  std::vector<std::int32_t> cast = components::strong_components(hrany.od, hrany.prvky);
  std::int32_t casti = 0;
  for (std::int32_t c : cast) casti = std::max(casti, c + 1);
  std::vector<std::int32_t> cisla(static_cast<std::size_t>(n));
  std::iota(cisla.begin(), cisla.end(), 0);
  seznamy cleny = seskup(std::size_t(casti), cast, cisla);
  std::vector<std::int32_t> razitko(hodnot, -1);  // the last part a terminal was taken into
  terminaly spolecna;
  for (std::int32_t c = 0; c < casti; ++c) {
    auto pridej = [&](const terminaly& s) {
      for (std::uint16_t t : s)
        if (razitko[t] != c) {
          razitko[t] = c;
          spolecna.push_back(t);
        }
    };
    spolecna.clear();
    for (std::int32_t clen : cleny[std::size_t(c)]) {
      pridej(vlastni[std::size_t(clen)]);
      for (std::int32_t y : hrany[std::size_t(clen)])
        if (cast[std::size_t(y)] != c) pridej(vlastni[std::size_t(y)]);
    }
    std::sort(spolecna.begin(), spolecna.end());
    for (std::int32_t clen : cleny[std::size_t(c)]) vlastni[std::size_t(clen)] = terminaly(spolecna.begin(), spolecna.end());
  }
  return vlastni;
}

/// The atoms that derive the empty string: a rule vanishes once every
/// symbol of it is known to, each occurrence counted down once.
std::vector<bool> prazdne(std::size_t n) {
  std::vector<bool> prazdny(n, false);
  // Per rule: its symbols not yet known to vanish, -1 when a terminal stands in it.
  std::vector<std::int32_t> zbyva(std::size_t(long(pravidel)) + 1, 0);
  std::vector<std::int32_t> symboly, pravidla_vyskytu, fronta;
  auto mizi = [&](long a) {
    if (prazdny[std::size_t(a)]) return;
    prazdny[std::size_t(a)] = true;
    fronta.push_back(std::int32_t(a));
  };
  for (long r = 1; r <= pravidel; ++r) {
    std::int32_t& z = zbyva[std::size_t(r)];
    for (long k = prave[r]; k < long(prave[r + 1]); ++k) {
      long x = vektor[k];
      if (je_specialni(x)) continue;
      if (je_terminal(x)) {
        z = -1;
        break;
      }
      ++z;
      symboly.push_back(std::int32_t(x));
      pravidla_vyskytu.push_back(std::int32_t(r));
    }
    if (z == 0) mizi(leve[r]);
  }
  seznamy vyskyty = seskup(n, symboly, pravidla_vyskytu);
  while (!fronta.empty()) {
    std::int32_t a = fronta.back();
    fronta.pop_back();
    for (std::int32_t r : vyskyty[std::size_t(a)])
      if (zbyva[std::size_t(r)] > 0 && --zbyva[std::size_t(r)] == 0) mizi(leve[r]);
  }
  return prazdny;
}

/// Adds the terminals of the ascending set `co` to the ascending set `kam`;
/// `pomocna` is scratch space.
void pripoj(terminaly& kam, const terminaly& co, terminaly& pomocna) {
  if (kam.empty()) {
    kam = co;
    return;
  }
  pomocna.clear();
  std::set_union(kam.begin(), kam.end(), co.begin(), co.end(), std::back_inserter(pomocna));
  if (pomocna.size() != kam.size()) kam.assign(pomocna.begin(), pomocna.end());
}

/// First of every atom: the terminal a rule begins with behind symbols
/// that can vanish, and First of each nonterminal there up to the first
/// that cannot.
std::vector<terminaly> first_mnoziny(const std::vector<bool>& prazdny, std::size_t n, std::size_t hodnot) {
  std::vector<terminaly> vlastni(n);
  std::vector<std::int32_t> z, k_cemu;
  for (long r = 1; r <= pravidel; ++r) {
    long A = leve[r];
    for (long k = prave[r]; k < long(prave[r + 1]); ++k) {
      long x = vektor[k];
      if (je_specialni(x)) continue;
      if (je_terminal(x)) {
        vlastni[std::size_t(A)].push_back(std::uint16_t(x));
        break;
      }
      z.push_back(std::int32_t(A));
      k_cemu.push_back(std::int32_t(x));
      if (!prazdny[std::size_t(x)]) break;
    }
  }
  return uzaver(std::move(vlastni), seskup(n, z, k_cemu), hodnot);
}

/// Follow of every atom: what begins the rest of a rule behind an
/// occurrence, and when that rest can vanish, Follow of the rule's left
/// side; 0 after the start symbol. Each rule is walked from its end,
/// knowing what begins the rest behind the symbol at hand: nothing, a
/// terminal, First of one nonterminal (kept as a reference, so that an
/// occurrence costs the same however large that First is, and a nonterminal
/// followed by the same one in many rules takes its First once), or the
/// union of several, built as the walk passes nonterminals that can vanish.
std::vector<terminaly> follow_mnoziny(const mnoziny& m, std::size_t n, std::size_t hodnot) {
  enum class zacatek { nic, terminal, first, sjednoceni };
  std::vector<std::int32_t> z_primo, primo;    // a nonterminal, a terminal that follows it
  std::vector<std::int32_t> z_odkazu, odkazy;  // a nonterminal, one whose First follows it
  std::vector<std::int32_t> z_konce, konce;    // a nonterminal, the left side of a rule it ends
  std::vector<terminaly> sjednoceni(n);        // unions that follow it, ascending
  terminaly jeden(1), spojene, pomocna;
  for (long r = 1; r <= pravidel; ++r) {
    long A = leve[r];
    zacatek za = zacatek::nic;
    long co = 0;        // the terminal, or the nonterminal whose First begins the rest
    bool konci = true;  // the rest can vanish
    for (long k = long(prave[r + 1]) - 1; k >= long(prave[r]); --k) {
      long B = vektor[k];
      if (je_specialni(B)) continue;
      if (je_terminal(B)) {
        za = zacatek::terminal;
        co = B;
        konci = false;
        continue;
      }
      switch (za) {
        case zacatek::terminal:
          z_primo.push_back(std::int32_t(B));
          primo.push_back(std::int32_t(co));
          break;
        case zacatek::first:
          z_odkazu.push_back(std::int32_t(B));
          odkazy.push_back(std::int32_t(co));
          break;
        case zacatek::sjednoceni:
          pripoj(sjednoceni[std::size_t(B)], spojene, pomocna);
          break;
        case zacatek::nic:
          break;
      }
      if (konci) {
        z_konce.push_back(std::int32_t(B));
        konce.push_back(std::int32_t(A));
      }
      const terminaly& fb = m.first[std::size_t(B)];
      if (!m.prazdny[std::size_t(B)] || za == zacatek::nic) {
        za = zacatek::first;
        co = B;
        konci = konci && m.prazdny[std::size_t(B)];
      } else if (!fb.empty()) {
        jeden[0] = std::uint16_t(co);
        const terminaly& dosud = za == zacatek::terminal ? jeden
                                 : za == zacatek::first  ? m.first[std::size_t(co)]
                                                         : spojene;
        pomocna.clear();
        std::set_union(dosud.begin(), dosud.end(), fb.begin(), fb.end(), std::back_inserter(pomocna));
        spojene.swap(pomocna);
        za = zacatek::sjednoceni;
      }
    }
  }
  // Each nonterminal's own part: its unions, its terminals and the First
  // sets it refers to, each set taken once.
  seznamy po_primo = seskup(n, z_primo, primo), po_odkazech = seskup(n, z_odkazu, odkazy);
  std::vector<terminaly> vlastni(n);
  std::vector<std::int32_t> vzato(n, -1), razitko(hodnot, -1);
  for (std::size_t B = 0; B < n; ++B) {
    terminaly& s = vlastni[B];
    s = std::move(sjednoceni[B]);
    auto pridej = [&](std::uint16_t t) {
      if (razitko[t] == std::int32_t(B)) return;
      razitko[t] = std::int32_t(B);
      s.push_back(t);
    };
    for (std::uint16_t t : s) razitko[t] = std::int32_t(B);
    for (std::int32_t t : po_primo[B]) pridej(std::uint16_t(t));
    for (std::int32_t C : po_odkazech[B])
      if (vzato[std::size_t(C)] != std::int32_t(B)) {
        vzato[std::size_t(C)] = std::int32_t(B);
        for (std::uint16_t t : m.first[std::size_t(C)]) pridej(t);
      }
  }
  if (pravidel > 0) vlastni[std::size_t(long(leve[1]))].push_back(0);
  return uzaver(std::move(vlastni), seskup(n, z_konce, konce), hodnot);
}

}  // namespace

mnoziny spocitej_mnoziny() {
  platform::place here("spocitej_mnoziny");
  mnoziny m;
  const std::size_t n = std::size_t(long(atoms)) + 1;
  const std::size_t hodnot = std::size_t(long(terms)) + 1;
  m.prazdny = prazdne(n);
  m.first = first_mnoziny(m.prazdny, n, hodnot);
  m.follow = follow_mnoziny(m, n, hodnot);
  return m;
}

namespace {

/// One line per nonterminal: its name padded to `sirka`, " :", then the
/// terminals of its set, the end of the input written as "(konec)".
void pis_blok(const char* nadpis, const std::vector<terminaly>& sady, std::size_t sirka) {
  stdout_.writeln(nadpis);
  std::string radek;
  for (long N = long(terms) + long(specs) + 1; N <= atoms; ++N) {
    radek.assign(slovo[N].view());
    radek.resize(sirka, ' ');
    radek += " :";
    for (std::uint16_t t : sady[std::size_t(N)]) {
      if (t == 0) {
        radek += " (konec)";
      } else {
        radek += ' ';
        radek += slovo[t].view();
      }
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

}  // namespace sets
