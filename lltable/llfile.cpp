#include "lltable/llfile.h"

#include <cstdint>
#include <vector>

#include "common/glob_var.h"
#include "common/symfile.h"
#include "platform/file.h"
#include "platform/runtime.h"

using namespace glob_var;

namespace lltable {

namespace {

constexpr const char* spatny_tvar_ll1 = "Spatny tvar souboru LL1";

/// Refuses the file: the message on stdout_, exit code 1.
[[noreturn]] void spatny_tvar() {
  stdout_.writeln(spatny_tvar_ll1);
  platform::halt(1);
}

/// Reads one 16-bit number if the file still has it.
bool cti_cislo(platform::bin_file& f, long& w) {
  std::uint8_t b[2];
  if (f.block_read(b, 2) != 2) return false;
  w = b[0] | (b[1] << 8);
  return true;
}

/// Skips n bytes if the file still has them.
bool preskoc(platform::bin_file& f, long n) {
  std::vector<std::uint8_t> buf(static_cast<std::size_t>(n));
  return f.block_read(buf.data(), buf.size()) == buf.size();
}

/// Refuses a file whose rule count or atom count does not fit the store.
/// Looks only as far as the file goes; what ends early or has another
/// fault is left to the grammar reader.
void over_velikost(const std::string& soubor) {
  platform::bin_file f;
  f.assign(soubor);
  f.reset();
  long p = 0, v = 0, a = 0;
  if (!cti_cislo(f, p)) return;
  if (p > max_pravidel - 1) spatny_tvar();
  if (!preskoc(f, 4 * p) || !cti_cislo(f, v)) return;
  if (v == 0 || v > max_vektor) return;
  if (!preskoc(f, 2 * (v - 1)) || !cti_cislo(f, a)) return;
  if (a > max_atom) spatny_tvar();
  f.close();
}

}  // namespace

void pis_rozkladovou_tabulku(const std::string& soubor) {
  platform::place here("pis_rozkladovou_tabulku");
  stdout_.write("Pisi rozkladovou tabulku (LL1) do souboru ");
  stdout_.write(soubor);
  stdout_.write(' ');
  stdout_.writeln();
  stdout_.writeln();
  platform::bin_file f;
  f.assign(soubor);
  f.rewrite();
  symfile::pis_gramatiku(f);
  f.write_word(static_cast<std::uint16_t>(long(t_)));
  const tabulka_typ& tab = *tabulka;
  for (long i = 1; i <= t_; ++i) {
    f.write_word(static_cast<std::uint16_t>(long(tab[i].net)));
    f.write_word(static_cast<std::uint16_t>(long(tab[i].ter)));
    f.write_word(static_cast<std::uint16_t>(long(tab[i].prav)));
  }
  f.close();
}

void cti_rozkladovou_tabulku(const std::string& soubor) {
  platform::place here("cti_rozkladovou_tabulku");
  over_velikost(soubor);
  platform::bin_file f;
  f.assign(soubor);
  f.reset();
  tabulka->clear();
  symfile::cti_gramatiku(f, spatny_tvar_ll1);

  long T = f.read_word();
  if (T > maxtab) spatny_tvar();
  std::vector<std::uint8_t> data(static_cast<std::size_t>(6 * T));
  f.read_exact(data.data(), data.size());
  auto slovo_na = [&](long i) { return long(data[2 * i] | (data[2 * i + 1] << 8)); };
  // Every entry names a nonterminal, a terminal or the end of the input,
  // and a rule of the grammar.
  long prvni_net = long(terms) + long(specs) + 1;
  for (long i = 0; i < T; ++i) {
    long net = slovo_na(3 * i), ter = slovo_na(3 * i + 1), prav = slovo_na(3 * i + 2);
    if (net < prvni_net || net > atoms || ter > terms || prav < 1 || prav > pravidel)
      spatny_tvar();
  }
  tabulka_typ& tab = *tabulka;
  for (long i = 0; i < T; ++i)
    tab[i + 1] = pek{slovo_na(3 * i), slovo_na(3 * i + 1), slovo_na(3 * i + 2)};
  t_ = T;
  f.close();
}

}  // namespace lltable
