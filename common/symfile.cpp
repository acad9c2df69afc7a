/*
 * Moves the grammar between the global store and a binary file, and prints statistics of the
 * store. Writing lays out the numbers and then the words in one buffer and sends it in a single
 * block. Reading goes through a separate file_data::gramatika, which is copied into the store only
 * after it was read without an error; otherwise the program is ended with a message or a runtime
 * error.
 */
#include "common/symfile.h"

#include <cstdint>
#include <cstring>

#include "common/glob_var.h"
#include "platform/runtime.h"

using namespace glob_var;

namespace symfile {

namespace {

/// Refuses a file of the wrong form: the message on stdout_, exit code 1.
[[noreturn]] void spatny_tvar(std::string_view chyba) {
  stdout_.writeln(chyba);
  platform::halt(1);
}

}  // namespace

void pis_gramatiku(platform::bin_file& f) {
  long p = pravidel;
  // The entry behind the last rule marks where its right side ends, so the symbols are vektor[1]
  // to vektor[v - 1].
  long v = prave[p + 1];
  // The whole part in one block, its size known beforehand.
  std::size_t velikost = 2 * std::size_t(1 + p + (p + 1) + (v - 1) + 4);
  for (long a = 1; a <= atoms; ++a) velikost += slovo[a].length() + 1u;
  // The spare znaku_na_slovo bytes give room for the last word, whose copy below has a fixed
  // length however short the word is.
  std::string out(velikost + znaku_na_slovo, '\0');
  char* d = out.data();
  // Holds d by reference, so each number written moves the position on for the next one.
  auto cislo = [&d](long w) { d = file_data::pis_cislo(d, w); };
  cislo(p);
  for (long r = 1; r <= p; ++r) cislo(leve[r]);
  for (long r = 1; r <= p + 1; ++r) cislo(prave[r]);
  for (long x = 1; x <= v - 1; ++x) cislo(vektor[x]);
  cislo(atoms);
  cislo(terms);
  cislo(neterms);
  cislo(specs);
  // A word is its length byte and its characters: the stored string as it
  // lies, copied whole.
  for (long a = 1; a <= atoms; ++a) {
    *d = static_cast<char>(slovo[a].length());
    std::memcpy(d + 1, slovo[a].view().data(), znaku_na_slovo);
    // Advances by the real length only, so the next word overwrites the copied surplus: a word of
    // 3 characters takes 4 bytes.
    d += 1 + slovo[a].length();
  }
  // Writes velikost bytes, not out.size(), which keeps the spare room out of the file.
  f.block_write(out.data(), velikost);
}

// Replaces the grammar in the store. The vectors of g count from 1 with element 0 unused, so a
// g.leve of 9 elements means 8 rules, and g.prave must reach index p + 1.
void uloz_gramatiku(const file_data::gramatika& g) {
  leve.clear();
  prave.clear();
  vektor.clear();
  slovo.clear();
  long p = long(g.leve.size()) - 1;
  pravidel = p;
  for (long i = 1; i <= p; ++i) leve[i] = g.leve[static_cast<std::size_t>(i)];
  for (long i = 1; i <= p + 1; ++i) prave[i] = g.prave[static_cast<std::size_t>(i)];
  for (long i = 1; i < long(g.vektor.size()); ++i) vektor[i] = g.vektor[static_cast<std::size_t>(i)];
  atoms = g.atoms;
  terms = g.terms;
  neterms = g.neterms;
  specs = g.specs;
  for (long i = 1; i <= g.atoms; ++i) slovo[i] = g.slovo[static_cast<std::size_t>(i)];
  len_of_str = g.len_of_str;
}

// Turns a read error into the end of the program. A grammar that does not fit is a range error
// unless vetsi_je_chyba is set, when it counts as a file of the wrong form. The cases have no
// break because control is not meant to come back from the calls in them.
void ukonci_cteni(file_data::chyba_cteni c, std::string_view chyba, bool vetsi_je_chyba) {
  using file_data::chyba_cteni;
  switch (c) {
    case chyba_cteni::nevejde_se:
      if (!vetsi_je_chyba) platform::runtime_error(platform::range_error);
      spatny_tvar(chyba);
    case chyba_cteni::rozsah:
      platform::runtime_error(platform::range_error);
    case chyba_cteni::konec_souboru:
      platform::runtime_error(platform::disk_read_error);
    default:
      spatny_tvar(chyba);
  }
}

void cti_gramatiku(platform::bin_file& f, std::string_view chyba, bool vetsi_je_chyba) {
  file_data::gramatika g;
  file_data::chyba_cteni c = file_data::nacti_gramatiku(
      [&f](void* buf, std::size_t n) {
        // The callback reports success every time; a short read is left to read_exact to deal
        // with.
        f.read_exact(buf, n);
        return true;
      },
      g);
  if (c != file_data::chyba_cteni::zadna) ukonci_cteni(c, chyba, vetsi_je_chyba);
  uloz_gramatiku(g);
}

void pis_tabulku_symbolu(const std::string& soubor) {
  platform::place here("pis_tabulku_symbolu");
  hlas_soubor("Pisi tabulku symbolu (SYM) do souboru ", soubor);
  stdout_.writeln();
  platform::bin_file f;
  f.assign(soubor);
  f.rewrite();
  pis_gramatiku(f);
  f.close();
}

void cti_tabulku_symbolu(const std::string& soubor) {
  platform::place here("cti_tabulku_symbolu");
  hlas_soubor("Ctu  tabulku symbolu (SYM) ze souboru ", soubor);
  platform::bin_file f;
  f.assign(soubor);
  f.reset();
  cti_gramatiku(f, "Spatny tvar souboru SYM");
  f.close();
}

void pis_statistiku(std::string_view prvni_radek) {
  struct radek {
    const char* popis;
    long hodnota;
  };
  long konec = prave[pravidel + 1];
  const radek pocty[] = {{"slov           ", atoms},
                         {"terminalu      ", terms},
                         {"neterminalu    ", neterms},
                         {"specialnich    ", specs}};
  stdout_.writeln(prvni_radek);
  for (const radek& r : pocty) {
    stdout_.write(r.popis);
    stdout_.write_int(r.hodnota, 4);
    stdout_.writeln();
  }
  stdout_.writeln();
  stdout_.write("pocet pravidel ");
  stdout_.write_int(pravidel, 4);
  stdout_.writeln();
  stdout_.write("delka vektoru  ");
  stdout_.write_int(konec - 1, 4);
  stdout_.writeln();
  stdout_.write("delka stringu  ");
  stdout_.write_uint(len_of_str, 4);
  stdout_.writeln();
  stdout_.writeln("===================");
  stdout_.write(" C E L K E M   ");
  // Two bytes for each of the konec - 1 symbols, four for each rule, and the string length: konec
  // 20, 8 rules and length 30 give 40 + 32 - 2 + 30 = 100. The sum is kept to 16 bits, so it is
  // shown modulo 65536.
  stdout_.write_uint(static_cast<std::uint16_t>(2 * konec + 4 * long(pravidel) - 2 + len_of_str), 4);
  stdout_.writeln(" byte");
}

}  // namespace symfile
