#include "common/symfile.h"

#include <cstdint>
#include <vector>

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

/// Reads n 16-bit numbers into a plain buffer, element 1 first.
std::vector<std::uint16_t> cti_cisla(platform::bin_file& f, long n) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(2 * n));
  f.read_exact(bytes.data(), bytes.size());
  std::vector<std::uint16_t> out(static_cast<std::size_t>(n) + 1, 0);
  for (long i = 0; i < n; ++i)
    out[static_cast<std::size_t>(i) + 1] =
        static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return out;
}

/// Appends a 16-bit number, least significant byte first.
void pridej_cislo(std::string& out, long w) {
  out.push_back(static_cast<char>(w & 0xFF));
  out.push_back(static_cast<char>((w >> 8) & 0xFF));
}

}  // namespace

void pis_gramatiku(platform::bin_file& f) {
  long p = pravidel;
  long v = prave[p + 1];
  std::string out;
  pridej_cislo(out, p);
  for (long r = 1; r <= p; ++r) pridej_cislo(out, leve[r]);
  for (long r = 1; r <= p + 1; ++r) pridej_cislo(out, prave[r]);
  for (long x = 1; x <= v - 1; ++x) pridej_cislo(out, vektor[x]);
  pridej_cislo(out, atoms);
  pridej_cislo(out, terms);
  pridej_cislo(out, neterms);
  pridej_cislo(out, specs);
  for (long a = 1; a <= atoms; ++a) {
    out.push_back(static_cast<char>(slovo[a].length()));
    out.append(slovo[a].view());
  }
  f.block_write(out.data(), out.size());
}

void cti_gramatiku(platform::bin_file& f, std::string_view chyba, bool vetsi_je_chyba) {
  auto nevejde_se = [&] {
    if (vetsi_je_chyba) spatny_tvar(chyba);
    platform::runtime_error(platform::range_error);
  };
  leve.clear();
  prave.clear();
  vektor.clear();
  slovo.clear();

  long p = f.read_word();
  if (p > max_pravidel - 1) nevejde_se();
  pravidel = p;
  std::vector<std::uint16_t> l = cti_cisla(f, p);
  std::vector<std::uint16_t> r = cti_cisla(f, p + 1);
  long v = r[static_cast<std::size_t>(p) + 1];
  // The right-side starts rise from 1 to the end mark, which the vector must hold.
  if (v == 0 || v > max_vektor || r[1] != 1) spatny_tvar(chyba);
  for (long i = 2; i <= p + 1; ++i)
    if (r[static_cast<std::size_t>(i)] < r[static_cast<std::size_t>(i) - 1]) spatny_tvar(chyba);
  std::vector<std::uint16_t> x = cti_cisla(f, v - 1);

  long a = f.read_word(), t = f.read_word(), n = f.read_word(), s = f.read_word();
  if (static_cast<std::uint16_t>(t + n + s) != a) spatny_tvar(chyba);
  if (a > max_atom) nevejde_se();
  // Counts that add up only in 16 bits (a wrapped sum) do not fit the store.
  if (t + n + s != a) platform::runtime_error(platform::range_error);
  atoms = a;
  terms = t;
  neterms = n;
  specs = s;
  for (long i = 1; i <= p; ++i)
    if (l[static_cast<std::size_t>(i)] < 1 || l[static_cast<std::size_t>(i)] > a) spatny_tvar(chyba);
  for (long i = 1; i <= v - 1; ++i)
    if (x[static_cast<std::size_t>(i)] < 1 || x[static_cast<std::size_t>(i)] > a) spatny_tvar(chyba);

  for (long i = 1; i <= p; ++i) leve[i] = l[static_cast<std::size_t>(i)];
  for (long i = 1; i <= p + 1; ++i) prave[i] = r[static_cast<std::size_t>(i)];
  for (long i = 1; i <= v - 1; ++i) vektor[i] = x[static_cast<std::size_t>(i)];

  len_of_str = 0;
  for (long i = 1; i <= a; ++i) {
    std::uint8_t len = f.read_byte();
    if (len > znaku_na_slovo) spatny_tvar(chyba);
    char text[znaku_na_slovo];
    f.read_exact(text, len);
    slovo[i] = std::string_view(text, len);
    len_of_str = static_cast<std::uint16_t>(len_of_str + len + 1);
  }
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
  stdout_.write_uint(static_cast<std::uint16_t>(2 * konec + 4 * long(pravidel) - 2 + len_of_str), 4);
  stdout_.writeln(" byte");
}

}  // namespace symfile
