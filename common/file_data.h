#pragma once
// The SYM and LL1 files as plain data: the grammar part both hold and the
// LL1 file's table after it, read from a file's bytes with every check of
// the store's readers into arrays of their own. Nothing here touches the
// store or ends the program: the parser library reads its tables so, and
// the store's readers copy what they read into the store.

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "common/capacity.h"

namespace file_data {

/// A grammar as the grammar part of a SYM or LL1 file holds it, in plain
/// arrays indexed from 1 (element 0 holds 0 or ""), within the store's
/// limits; the numbers of the arrays as `cislo` (the files' 16 bits, or
/// the int of the parser library's table).
template <class cislo>
struct gramatika_jako {
  std::vector<cislo> leve;    ///< left sides, 0 .. P
  std::vector<cislo> prave;   ///< right-side starts, 0 .. P + 1
  std::vector<cislo> vektor;  ///< right-side symbols, 0 .. V - 1
  std::uint16_t atoms = 0, terms = 0, neterms = 0, specs = 0;
  std::vector<std::string> slovo;     ///< words, 0 .. atoms
  std::uint16_t len_of_str = 0;       ///< sum of (length + 1), wrapping
};
/// The grammar as the store's readers take it.
using gramatika = gramatika_jako<std::uint16_t>;

/// One entry of an LL1 file's table: expand `net` by `prav` when `ter` comes next.
struct polozka {
  std::uint16_t net, ter, prav;
};

/// What stopped a reader: nothing; a file of the wrong form; a count beyond
/// the store (the wrong form in an LL1 file, the range error in a SYM file);
/// a value beyond its range (the range error); the end of the file.
enum class chyba_cteni { zadna, spatny_tvar, nevejde_se, rozsah, konec_souboru };

/// Puts `w` at d as the files hold a number: 16 bits, the least
/// significant byte first; returns the place after it.
inline char* pis_cislo(char* d, long w) {
  d[0] = static_cast<char>(w & 0xFF);
  d[1] = static_cast<char>((w >> 8) & 0xFF);
  return d + 2;
}

/// Appends `w` as the files hold a number.
inline void pridej_cislo(std::string& out, long w) {
  char b[2];
  pis_cislo(b, w);
  out.append(b, 2);
}

// The readers take the file's bytes through `cti`, a callable
// bool(void* buf, std::size_t n) that fills buf with the next n bytes and
// gives false when the file ends first; one with a member
// `const char* ukaz(std::size_t n)` that gives the next n bytes in place
// (nullptr when they are not at hand together, and nothing is taken) has
// the words taken from there. They are templates so that a reader from a
// block in memory costs no call per word; the checks between the reads
// are the functions of file_data.cpp below.

namespace rozbor {
/// The n 16-bit numbers at w, read as the file's bytes, put into the
/// machine's order (no change where it is the files').
void cisla(std::uint16_t* w, std::size_t n);
/// After the rules' left sides and right-side starts: the wrong form when
/// the starts do not rise from 1 to an end mark the vector can hold, else zadna.
template <class cislo>
chyba_cteni zacatky(const gramatika_jako<cislo>& g, long p);
/// After the four counts: what they and the symbols of the rules say of
/// the file (the counts are put into g when they fit).
template <class cislo>
chyba_cteni pocty(gramatika_jako<cislo>& g, long a, long t, long n, long s);
/// The n entries at e, read as the file's bytes: put into the machine's
/// order; false when one does not fit g.
template <class cislo>
bool polozky(const gramatika_jako<cislo>& g, polozka* e, std::size_t n);
}  // namespace rozbor

/// Reads n 16-bit numbers through `cti` into out[1 .. n] (out[0] is 0);
/// false when the file ends first.
template <class cti_fn, class cislo>
bool nacti_cisla(cti_fn&& cti, long n, std::vector<cislo>& out) {
  out.assign(static_cast<std::size_t>(n) + 1, 0);
  if constexpr (std::is_same_v<cislo, std::uint16_t>) {
    // Straight into the array.
    if (!cti(out.data() + 1, 2 * static_cast<std::size_t>(n))) return false;
    rozbor::cisla(out.data() + 1, static_cast<std::size_t>(n));
  } else {
    std::uint16_t kus[2048];
    for (std::size_t od = 1; od <= static_cast<std::size_t>(n);) {
      std::size_t k = std::min(std::size(kus), static_cast<std::size_t>(n) + 1 - od);
      if (!cti(kus, 2 * k)) return false;
      rozbor::cisla(kus, k);
      std::copy(kus, kus + k, out.begin() + static_cast<std::ptrdiff_t>(od));
      od += k;
    }
  }
  return true;
}

/// Reads the grammar part of a SYM or LL1 file through `cti` into `g`, in
/// the readers' order and with all their checks; stops at the first fault.
template <class cti_fn, class cislo>
chyba_cteni nacti_gramatiku(cti_fn&& cti, gramatika_jako<cislo>& g) {
  using enum chyba_cteni;
  std::vector<std::uint16_t> jedno;
  auto cislo_ = [&](long& w) {
    if (!nacti_cisla(cti, 1, jedno)) return false;
    w = jedno[1];
    return true;
  };
  long p;
  if (!cislo_(p)) return konec_souboru;
  if (p > capacity::max_pravidel - 1) return nevejde_se;
  if (!nacti_cisla(cti, p, g.leve) || !nacti_cisla(cti, p + 1, g.prave)) return konec_souboru;
  if (chyba_cteni c = rozbor::zacatky(g, p); c != zadna) return c;
  if (!nacti_cisla(cti, long(g.prave[static_cast<std::size_t>(p) + 1]) - 1, g.vektor)) return konec_souboru;
  long a, t, n, s;
  if (!cislo_(a) || !cislo_(t) || !cislo_(n) || !cislo_(s)) return konec_souboru;
  if (chyba_cteni c = rozbor::pocty(g, a, t, n, s); c != zadna) return c;

  g.slovo.clear();
  g.slovo.reserve(static_cast<std::size_t>(a) + 1);
  g.slovo.emplace_back();
  g.len_of_str = 0;
  // A word's length byte is read with the word before it.
  std::uint8_t len;
  if (a >= 1 && !cti(&len, 1)) return konec_souboru;
  for (long i = 1; i <= a; ++i) {
    if (len > capacity::znaku_na_slovo) return spatny_tvar;
    std::size_t n = len + std::size_t{i < a};
    const char* text = nullptr;
    char kopie[capacity::znaku_na_slovo + 1];
    if constexpr (requires { cti.ukaz(n); }) text = cti.ukaz(n);
    if (text == nullptr) {
      if (!cti(kopie, n)) return konec_souboru;
      text = kopie;
    }
    g.slovo.emplace_back(text, len);
    g.len_of_str = static_cast<std::uint16_t>(g.len_of_str + len + 1);
    if (i < a) len = static_cast<std::uint8_t>(text[n - 1]);
  }
  return zadna;
}

/// Reads a whole LL1 file through `cti`, the grammar into `g` and the table
/// into `tab`, with every check of the store's LL1 reader; stops at the
/// first fault (a count beyond the store is the wrong form). An entry of
/// `tab` is made as zaznam{net, ter, prav}.
template <class cti_fn, class cislo, class zaznam>
chyba_cteni nacti_rozkladovou_tabulku(cti_fn&& cti, gramatika_jako<cislo>& g, std::vector<zaznam>& tab) {
  using enum chyba_cteni;
  chyba_cteni c = nacti_gramatiku(cti, g);
  if (c != zadna) return c;
  std::uint8_t pocet[2];
  if (!cti(pocet, 2)) return konec_souboru;
  long T = pocet[0] | (pocet[1] << 8);
  if (T > capacity::maxtab) return spatny_tvar;
  static_assert(sizeof(polozka) == 6, "an entry is read as its six bytes");
  bool dobre = true;
  if constexpr (std::is_same_v<zaznam, polozka>) {
    tab.assign(static_cast<std::size_t>(T), polozka{});
    if (!cti(tab.data(), 6 * tab.size())) return konec_souboru;
    dobre = rozbor::polozky(g, tab.data(), tab.size());
  } else {
    // The whole table is read before it is judged, as it is above.
    tab.clear();
    tab.reserve(static_cast<std::size_t>(T));
    polozka kus[1024];
    for (std::size_t zbyva = static_cast<std::size_t>(T); zbyva > 0;) {
      std::size_t k = std::min(std::size(kus), zbyva);
      if (!cti(kus, 6 * k)) return konec_souboru;
      dobre &= rozbor::polozky(g, kus, k);
      for (std::size_t i = 0; i < k; ++i) tab.push_back(zaznam{kus[i].net, kus[i].ter, kus[i].prav});
      zbyva -= k;
    }
  }
  if (dobre) return zadna;
  tab.clear();
  return spatny_tvar;
}

/// The message of an LL1 file of the wrong form.
inline constexpr const char* spatny_tvar_ll1 = "Spatny tvar souboru LL1";

}  // namespace file_data
