#pragma once
// Shared by the builder's unit tests: grammars written as rule text loaded
// straight into the store, reports caught in a file, an in-memory screen.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/glob_var.h"
#include "lltable/first.h"
#include "lltable/follow.h"
#include "lltable/stores.h"
#include "platform/screen.h"
#include "common/test_reports.h"
#include "platform/test_files.h"

namespace lltable_test {

using namespace glob_var;

using test_files::contents;
using test_files::temp_name;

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

/// FsDf as text: each nonterminal's entries in the order it keeps them, the
/// nonterminals in atom order.
inline std::vector<std::string> fsdf_text() {
  std::vector<std::string> out;
  for (long n = 1; n <= atoms; ++n)
    for (long i = lltable::najdi_fsdf(n); i > 0 && i <= lltable::FsDf_pocet && (*lltable::FsDf)[i].net == n; ++i)
      out.push_back(text((*lltable::FsDf)[i]));
  return out;
}

/// The table as text, in table order.
inline std::vector<std::string> tabulka_text() { return texty(*tabulka, t_); }

/// NE as names.
inline std::vector<std::string> ne_text() {
  std::vector<std::string> out;
  for (long i = 1; i <= n_; ++i) out.push_back(slovo[NE[i]].str());
  return out;
}

/// Fresh stores for each test, reports into a file, the screen in memory.
class StoreTest : public testing::Test {
 protected:
  void SetUp() override {
    if (tabulka == nullptr) tabulka = platform::new_zeroed<tabulka_typ>();
    lltable::priprav_sklady();
    lltable::first_start();
    lltable::follow_start();
    t_ = 0;
    n_ = 0;
    platform::set_screen(&obrazovka);
  }
  void TearDown() override { platform::set_screen(nullptr); }
  /// What was reported on stdout_ since the last call.
  std::string reports() { return caught.take(); }
  platform::memory_screen obrazovka;
  test_files::caught_reports caught;
};

}  // namespace lltable_test
