// Fuzzes the table build on symbol tables of every shape that the SYM reader
// lets through: the input bytes become the counts, the rules and the words
// (left sides and symbols anywhere in 1..atoms, rules of one left side
// scattered or missing, left recursion, specials and names of any class);
// then the build, the test, the description and an LL1 file read back.

#include <cstdio>

#include "fuzz/lltable_fuzz.h"

using namespace glob_var;

namespace {

/// Reads the input byte by byte, zeros past its end.
struct bajty {
  const std::uint8_t* d;
  std::size_t n, i = 0;
  long dalsi() { return i < n ? d[i++] : 0; }
  long cislo() { return dalsi() | (dalsi() << 8); }
};

/// Fills the store from the input, within the store's bounds.
void nahraj(bajty& b) {
  long t = b.dalsi() % 40, s = b.dalsi() % 4, n = 1 + b.dalsi() % 60;
  if (b.dalsi() == 255) t = 200 + b.dalsi() * 2, n = 1 + b.dalsi() * 2;  // large alphabets
  long a = std::min<long>(t + s + n, max_atom);
  n = a - t - s;
  atoms = a;
  terms = t;
  specs = s;
  neterms = n;
  len_of_str = 0;
  for (long i = 1; i <= a; ++i) {
    long druh = b.dalsi() % 8;  // mostly the class of the range, sometimes another
    std::string w = i <= t ? "'t" : i <= t + s ? "[s" : "n";
    if (druh == 7) w = "[x";
    if (druh == 6) w = "";
    w += std::to_string(i);
    slovo[i] = w;
    len_of_str = static_cast<std::uint16_t>(len_of_str + slovo[i].length() + 1);
  }
  long p = std::min<long>(b.dalsi() * 4 % 1000, max_pravidel - 1);
  long x = 1, lhs = t + s + 1;
  pravidel = p;
  for (long r = 1; r <= p; ++r) {
    long k = b.dalsi();
    if (k % 3 != 0) lhs = 1 + b.dalsi() % a;  // else: one more rule of the same left side
    leve[r] = lhs;
    prave[r] = x;
    long delka = (k >> 2) % 6;
    for (long j = 0; j < delka && x < max_vektor; ++j) {
      long c = b.dalsi();
      long sym = c < 128 ? t + s + 1 + c % std::max<long>(n, 1) : 1 + c % a;
      vektor[x++] = std::min(sym, a);
    }
  }
  prave[p + 1] = x;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lltable_fuzz::start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bajty b{data, size};
  std::string ll1 = fuzz::scratch() + "build.ll1";
  try {
    lltable::priprav_sklady();
    nahraj(b);
    lltable_fuzz::po_nacteni(false);
    llfile::pis_rozkladovou_tabulku(ll1);
    lltable::priprav_sklady();
    llfile::cti_rozkladovou_tabulku(ll1);
    lltable_fuzz::po_nacteni(true);
  } catch (const fuzz::stop&) {
  }
  std::remove(ll1.c_str());
  return 0;
}
