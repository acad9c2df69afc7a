#include "common/lookahead.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <utility>

#include "platform/runtime.h"

using namespace glob_var;

namespace explain {

using namespace sets;

namespace {

/// Two rules followed on the same tokens: the symbols of each still to
/// come (the top last) and the nonterminal whose context lies below both,
/// not yet known (0: the end of the input follows).
struct stav {
  std::vector<std::int32_t> z[2];
  std::int32_t kontext = 0;
  /// Per stack: its bottom is cut off, as it cannot be reached within the
  /// tokens still to be read; the context does not concern it any more.
  bool hluboky[2] = {false, false};
  /// Rests of rules put below a stack that is not cut off since the last token.
  std::uint8_t vlozeno = 0;
};

/// A state as one vector, for the sets of states met.
std::vector<std::int32_t> klic(const stav& s) {
  std::vector<std::int32_t> k;
  k.reserve(s.z[0].size() + s.z[1].size() + 2);
  k.push_back(s.kontext);
  k.push_back(std::int32_t(s.z[0].size()) * 4 + s.hluboky[0] * 2 + s.hluboky[1]);
  k.push_back(s.vlozeno);
  k.insert(k.end(), s.z[0].begin(), s.z[0].end());
  k.insert(k.end(), s.z[1].begin(), s.z[1].end());
  return k;
}

/// The most states one pair of rules may make, the deepest stack it
/// follows, and the most rests of rules that the contexts of one stack may
/// put below the other while it reads one token. The ways cut off there
/// (very many ways, a left recursion in a table loaded as written, or
/// contexts that vanish round a cycle) leave the answer open only when it
/// would have been a number: a string both rules can begin with, and a
/// proof of an ambiguity, hold however many ways were cut off.
constexpr long nejvic_stavu = 200000;
constexpr std::size_t nejhlubsi = 256;
constexpr std::uint8_t nejvic_vlozenych = 4;

/// The search for one pair of rules, level by level: the states after
/// each token that both rules can have read.
class hledani {
 public:
  hledani(const vysvetleni& v, int nejvic) : v_(v), nejvic_(nejvic) {}

  rozliseni dvojice(long N, long t, long r1, long r2) {
    stav s;
    s.z[0] = obracene(r1, 0);
    s.z[1] = obracene(r2, 0);
    s.kontext = std::int32_t(N);
    std::vector<stav> uroven{s};
    for (cteno_ = 0; cteno_ < nejvic_; ++cteno_) {
      std::set<std::vector<std::int32_t>> videno;
      std::vector<stav> dalsi;
      for (const stav& u : uroven) {
        terminaly kandidati;
        if (cteno_ == 0) {
          kandidati.push_back(std::uint16_t(t));
        } else {
          terminaly a = zacatky(u, 0), b = zacatky(u, 1);
          std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(kandidati));
        }
        for (std::uint16_t a : kandidati) {
          std::vector<stav> po_prvnim, po_obou;
          k_terminalu(u, 0, a, po_prvnim);
          for (const stav& p : po_prvnim) k_terminalu(p, 1, a, po_obou);
          if (nejednoznacne_) return {0, true, false};
          for (stav& p : po_obou) {
            // Both at the end of the input, or both with the same symbols
            // to come: the same string in the same context, whatever follows.
            if (a == 0) return {0, true, false};
            p.z[0].pop_back();
            p.z[1].pop_back();
            if (!p.hluboky[0] && !p.hluboky[1] && p.z[0] == p.z[1]) return {0, true, false};
            for (int i = 0; i < 2; ++i) orizni(p, i, nejvic_ - cteno_ - 1);
            p.vlozeno = 0;
            if (videno.insert(klic(p)).second) dalsi.push_back(std::move(p));
          }
        }
      }
      if (dalsi.empty()) return preruseno_ ? rozliseni{0, false, true} : rozliseni{cteno_ + 1, false, false};
      uroven = std::move(dalsi);
    }
    return {};
  }

 private:
  /// The right side of rule r from position od on, reversed (its first symbol last).
  static std::vector<std::int32_t> obracene(long r, long od) {
    std::vector<std::int32_t> z;
    for (long k = long(prave[r + 1]) - 1; k >= long(prave[r]) + od; --k) z.push_back(std::int32_t(long(vektor[k])));
    return z;
  }

  /// The fewest tokens symbol x derives.
  int nejmene(long x) const {
    if (je_specialni(x)) return 0;
    if (je_terminal(x)) return 1;
    return v_.nejkratsi[std::size_t(x)];
  }

  /// Cuts off the bottom of stack i that lies below symbols deriving at
  /// least `zbyva` tokens: within the tokens still to be read it is not reached.
  void orizni(stav& s, int i, int zbyva) const {
    std::vector<std::int32_t>& z = s.z[i];
    int soucet = 0;
    for (std::size_t k = z.size(); k-- > 0;) {
      soucet += nejmene(z[k]);
      if (soucet >= zbyva) {
        if (k > 0 || !s.hluboky[i]) {
          z.erase(z.begin(), z.begin() + std::ptrdiff_t(k));
          s.hluboky[i] = true;
        }
        return;
      }
    }
  }

  /// True when every symbol of stack i can vanish and its bottom is not cut off.
  bool mizi(const stav& s, int i) const {
    return !s.hluboky[i] && std::all_of(s.z[i].begin(), s.z[i].end(), [&](std::int32_t x) {
      return je_specialni(x) || (!je_terminal(x) && v_.m.prazdny[std::size_t(x)]);
    });
  }

  /// The terminals stack i of `s` can begin with (0: the end of the input).
  terminaly zacatky(const stav& s, int i) const {
    terminaly out;
    const std::vector<std::int32_t>& z = s.z[i];
    for (auto it = z.rbegin(); it != z.rend(); ++it) {
      long x = *it;
      if (je_specialni(x)) continue;
      if (je_terminal(x)) {
        out.push_back(std::uint16_t(x));
        break;
      }
      const terminaly& f = v_.m.first[std::size_t(x)];
      out.insert(out.end(), f.begin(), f.end());
      if (!v_.m.prazdny[std::size_t(x)]) break;
    }
    if (mizi(s, i)) {
      if (s.kontext == 0)
        out.push_back(0);
      else
        out.insert(out.end(), v_.m.follow[std::size_t(s.kontext)].begin(), v_.m.follow[std::size_t(s.kontext)].end());
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }

  /// Every state from `s` in which stack i has terminal a on top (for a =
  /// 0: has come to the end of the input): its nonterminals expanded by
  /// the rules that can begin with a or passed over when they can vanish,
  /// its empty stack continued in each place its context can stand, which
  /// puts the rest of that rule below both stacks (below the other only
  /// when its bottom is not cut off).
  void k_terminalu(const stav& s, int i, long a, std::vector<stav>& out) {
    std::vector<stav> prace{s};
    std::set<std::vector<std::int32_t>> videno;
    while (!prace.empty() && !nejednoznacne_) {
      stav u = std::move(prace.back());
      prace.pop_back();
      if (!videno.insert(klic(u)).second) continue;
      if (++stavu_ > nejvic_stavu) {
        preruseno_ = true;
        return;
      }
      std::vector<std::int32_t>& z = u.z[i];
      if (z.empty()) {
        // A cut-off bottom is never reached within the tokens to be read.
        if (u.hluboky[i]) continue;
        // Both rules have derived the same tokens, and the other can vanish
        // as this one has: the same string in the same context.
        if (mizi(u, 1 - i)) {
          nejednoznacne_ = true;
          return;
        }
        if (u.kontext == 0) {
          if (a == 0) out.push_back(std::move(u));
          continue;
        }
        long C = u.kontext;
        if (pravidel > 0 && C == long(leve[1])) {
          stav n = u;
          n.kontext = 0;
          prace.push_back(std::move(n));
        }
        std::span<const std::int32_t> kde = v_.vyskyty[std::size_t(C)], pozice = v_.pozice[std::size_t(C)];
        for (std::size_t k = 0; k < kde.size(); ++k) {
          stav n = u;
          n.kontext = std::int32_t(long(leve[kde[k]]));
          std::vector<std::int32_t> zbytek = obracene(kde[k], pozice[k] + 1);
          for (int j = 0; j < 2; ++j)
            if (!n.hluboky[j]) n.z[j].insert(n.z[j].begin(), zbytek.begin(), zbytek.end());
          orizni(n, 1 - i, nejvic_ - cteno_);
          if (!zbytek.empty() && !n.hluboky[1 - i] && ++n.vlozeno > nejvic_vlozenych) {
            preruseno_ = true;
            continue;
          }
          if (n.z[0].size() > nejhlubsi || n.z[1].size() > nejhlubsi) {
            preruseno_ = true;
            continue;
          }
          prace.push_back(std::move(n));
        }
        continue;
      }
      long x = z.back();
      if (je_specialni(x)) {
        z.pop_back();
        prace.push_back(std::move(u));
        continue;
      }
      if (je_terminal(x)) {
        if (x == a && a != 0) out.push_back(std::move(u));
        continue;
      }
      if (v_.m.prazdny[std::size_t(x)]) {
        stav n = u;
        n.z[i].pop_back();
        prace.push_back(std::move(n));
      }
      if (a == 0) continue;
      for (std::int32_t r : v_.pravidla[std::size_t(x)]) {
        if (!zbytek_zacina(v_.m, r, 0, a)) continue;
        stav n = u;
        n.z[i].pop_back();
        std::vector<std::int32_t> strana = obracene(r, 0);
        n.z[i].insert(n.z[i].end(), strana.begin(), strana.end());
        if (n.z[i].size() > nejhlubsi) {
          preruseno_ = true;
          continue;
        }
        prace.push_back(std::move(n));
      }
    }
  }

  const vysvetleni& v_;
  int nejvic_;
  int cteno_ = 0;  ///< the tokens both have read before the one being read
  long stavu_ = 0;
  bool preruseno_ = false;
  bool nejednoznacne_ = false;
};

/// "1 symbol", "2 symboly", "5 symbolu".
std::string symbolu(int k) {
  return std::to_string(k) + (k == 1 ? " symbol" : k <= 4 ? " symboly" : " symbolu");
}

}  // namespace

rozliseni rozlis_pravidla(const vysvetleni& v, long N, long t, const std::vector<long>& pravidla, int nejvic) {
  platform::place here("rozlis_pravidla");
  rozliseni celkem;
  bool nerozlisene = false;
  for (std::size_t i = 0; i < pravidla.size(); ++i)
    for (std::size_t j = i + 1; j < pravidla.size(); ++j) {
      rozliseni r = hledani(v, nejvic).dvojice(N, t, pravidla[i], pravidla[j]);
      if (r.nejednoznacne) return r;
      celkem.nezjisteno = celkem.nezjisteno || r.nezjisteno;
      nerozlisene = nerozlisene || (r.symbolu == 0 && !r.nezjisteno);
      celkem.symbolu = std::max(celkem.symbolu, r.symbolu);
    }
  if (nerozlisene || celkem.nezjisteno) celkem.symbolu = 0;
  if (nerozlisene) celkem.nezjisteno = false;
  return celkem;
}

std::string radek_rozliseni(const std::vector<long>& pravidla, const rozliseni& r, int nejvic) {
  std::string s = "   Dopredu : pravidla ";
  for (std::size_t i = 0; i < pravidla.size(); ++i) {
    if (i > 0) s += i + 1 == pravidla.size() ? " a " : ", ";
    s += std::to_string(pravidla[i]);
  }
  if (r.nejednoznacne) return s + " nerozlisi zadny pocet symbolu, gramatika je nejednoznacna";
  if (r.nezjisteno) return s + " : prilis mnoho moznosti, pocet symbolu nezjisten";
  if (r.symbolu == 0) return s + " nerozlisi ani " + symbolu(nejvic);
  return s + " rozlisi " + symbolu(r.symbolu);
}

}  // namespace explain
