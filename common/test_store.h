#pragma once
// For the unit tests: grammars written as rule text loaded straight into
// the store, entries of the store as text, and the LL1 file of a small
// grammar.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/glob_var.h"
#include "common/llfile.h"
#include "common/test_reports.h"
#include "platform/test_files.h"

namespace store_test {

using namespace glob_var;

/// The class of a word: 0 terminal, 1 special, 2 nonterminal.
inline int trida(const std::string& w) { return w[0] == '\'' ? 0 : w[0] == '[' ? 1 : 2; }

/// Loads an ordered grammar from rule text such as "s => 'x' a | # a => #":
/// the words numbered terminals, specials, nonterminals, each in byte
/// order; the rules numbered as written (each left side's rules must stand
/// together, the start symbol's first).
inline void nahraj(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> slova_textu;
  for (std::string w; in >> w;) slova_textu.push_back(w);
  std::vector<std::string> jmena;
  std::set<std::string> videna;
  for (const std::string& w : slova_textu)
    if (w != "=>" && w != "|" && w != "#" && videna.insert(w).second) jmena.push_back(w);
  std::sort(jmena.begin(), jmena.end(), [](const std::string& a, const std::string& b) {
    return trida(a) != trida(b) ? trida(a) < trida(b) : a < b;
  });
  std::map<std::string, long> cislo;
  slovo.clear();
  leve.clear();
  prave.clear();
  vektor.clear();
  len_of_str = 0;
  long t = 0, s = 0;
  for (std::size_t i = 0; i < jmena.size(); ++i) {
    cislo[jmena[i]] = long(i) + 1;
    slovo[long(i) + 1] = jmena[i];
    len_of_str = static_cast<std::uint16_t>(len_of_str + jmena[i].size() + 1);
    t += trida(jmena[i]) == 0;
    s += trida(jmena[i]) == 1;
  }
  atoms = long(jmena.size());
  terms = t;
  specs = s;
  neterms = long(jmena.size()) - t - s;
  long r = 0, x = 1, levy = 0;
  for (std::size_t i = 0; i < slova_textu.size(); ++i) {
    const std::string& w = slova_textu[i];
    if (i + 1 < slova_textu.size() && slova_textu[i + 1] == "=>") {
      levy = cislo[w];
      ++r;
      leve[r] = levy;
      prave[r] = x;
      ++i;
    } else if (w == "|") {
      ++r;
      leve[r] = levy;
      prave[r] = x;
    } else if (w != "#") {
      vektor[x++] = cislo[w];
    }
  }
  pravidel = r;
  prave[r + 1] = x;
}

/// The atom number of a word of the loaded grammar.
inline long a(const std::string& jmeno) {
  for (long i = 1; i <= atoms; ++i)
    if (slovo[i].view() == jmeno) return i;
  ADD_FAILURE() << "no word " << jmeno;
  return 0;
}

/// An entry as text: "net ter prav", the end of the input written as $.
inline std::string text(const pek& p) {
  std::string ter = p.ter == 0 ? "$" : slovo[p.ter].str();
  return slovo[p.net].str() + " " + ter + " " + std::to_string(long(p.prav));
}

/// Entries 1..pocet of a store as text, in store order.
template <class Arr>
std::vector<std::string> texty(const Arr& arr, long pocet) {
  std::vector<std::string> out;
  for (long i = 1; i <= pocet; ++i) out.push_back(text(arr[i]));
  return out;
}

/// The table as text, in table order.
inline std::vector<std::string> tabulka_text() { return texty(*tabulka, t_); }

/// The LL1 file of "s => 'x' a [k] # a => 'y' | #" with the table lltable
/// builds for it, (a, $, 3), (a, 'y', 2), (s, 'x', 1): written from the
/// store, which keeps the grammar and the table, and read back as `obraz`.
class Ll1Example : public testing::Test {
 protected:
  void SetUp() override {
    if (tabulka == nullptr) tabulka = platform::new_zeroed<tabulka_typ>();
    tabulka->clear();
    soubor = test_files::temp_name("gram.ll1");
    nahraj("s => 'x' a [k] # a => 'y' | #");
    t_ = 3;
    (*tabulka)[1] = pek{a("a"), 0, 3};
    (*tabulka)[2] = pek{a("a"), a("'y'"), 2};
    (*tabulka)[3] = pek{a("s"), a("'x'"), 1};
    llfile::pis_rozkladovou_tabulku(soubor);
    obraz = test_files::contents(soubor);
    reports();
  }
  void TearDown() override { ::unlink(soubor.c_str()); }
  /// What was reported on stdout_ since the last call.
  std::string reports() { return caught.take(); }
  /// Offsets in the file image: P = 3, V = 5, names of 8 + 4 + 4 + 2 + 2 bytes.
  static constexpr std::size_t P = 3, V = 5;
  static constexpr std::size_t poc = 2 + 4 * P + 2 * V;  // atoms, terms, neterms, specs
  static constexpr std::size_t jmena = poc + 8;
  static constexpr std::size_t Z = jmena + 4 + 4 + 4 + 2 + 2;
  test_files::caught_reports caught;
  std::string soubor, obraz;
};

/// Sets the 16-bit number at `pos` of a file image.
inline void put_word(std::string& s, std::size_t pos, long w) {
  s[pos] = static_cast<char>(w & 0xFF);
  s[pos + 1] = static_cast<char>((w >> 8) & 0xFF);
}

}  // namespace store_test
