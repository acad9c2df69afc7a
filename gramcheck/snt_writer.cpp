// Writing the store's grammar as SNT text.

#include "common/glob_var.h"
#include "gramcheck/grammar.h"
#include "platform/runtime.h"

using namespace glob_var;

namespace grammar {

void pis_syntaxi(const std::string& soubor) {
  platform::place here("pis_syntaxi");
  stdout_.write("Pisu syntaxi (SNT) do souboru ");
  stdout_.writeln(soubor);
  stdout_.writeln();
  platform::text_file f;
  f.assign(soubor);
  f.rewrite();
  std::string radek;
  for (long r = 1; r <= pravidel; ++r) {
    if (r == 1 || leve[r - 1] != leve[r]) {
      f.write(slovo[leve[r]].view());
      f.writeln(" =>");
    }
    // The words lie all over the word table: those of a rule some rules ahead are asked for early.
    if (r + 4 <= pravidel)
      for (long x = prave[r + 4]; x < prave[r + 5] && x < prave[r + 4] + 8; ++x) __builtin_prefetch(&slovo[vektor[x]]);
    // One alternative a line, spelled in one growth and written at once.
    radek.resize(3 + delka_prave_strany(r) + znaku_na_slovo);
    char* d = radek.data();
    d[0] = d[1] = d[2] = ' ';
    d = napis_pravou_stranu(d + 3, r);
    *d++ = r < pravidel && leve[r + 1] == leve[r] ? '|' : '#';
    radek.resize(std::size_t(d - radek.data()));
    f.writeln(radek);
  }
  f.close();
}

}  // namespace grammar
