#include "common/symfile.h"

#include <cstdint>
#include <cstring>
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

/// Reads n 16-bit numbers into `out`, element 1 first; false at the end of the file.
bool cti_cisla(const cti_bajty& cti, long n, std::vector<std::uint16_t>& out) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(2 * n));
  if (!cti(bytes.data(), bytes.size())) return false;
  out.assign(static_cast<std::size_t>(n) + 1, 0);
  for (long i = 0; i < n; ++i)
    out[static_cast<std::size_t>(i) + 1] =
        static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return true;
}

}  // namespace

void pis_gramatiku(platform::bin_file& f) {
  long p = pravidel;
  long v = prave[p + 1];
  // The whole part in one block, its size known beforehand.
  std::size_t velikost = 2 * std::size_t(1 + p + (p + 1) + (v - 1) + 4);
  for (long a = 1; a <= atoms; ++a) velikost += slovo[a].length() + 1u;
  std::string out(velikost + znaku_na_slovo, '\0');
  char* d = out.data();
  auto cislo = [&d](long w) { d = pis_cislo(d, w); };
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
    d += 1 + slovo[a].length();
  }
  f.block_write(out.data(), velikost);
}

chyba_cteni nacti_gramatiku(const cti_bajty& cti, gramatika& g) {
  using enum chyba_cteni;
  std::vector<std::uint16_t> jedno;
  auto cislo = [&](long& w) {
    if (!cti_cisla(cti, 1, jedno)) return false;
    w = jedno[1];
    return true;
  };
  long p;
  if (!cislo(p)) return konec_souboru;
  if (p > max_pravidel - 1) return nevejde_se;
  if (!cti_cisla(cti, p, g.leve) || !cti_cisla(cti, p + 1, g.prave)) return konec_souboru;
  long v = g.prave[static_cast<std::size_t>(p) + 1];
  // The right-side starts rise from 1 to the end mark, which the vector must hold.
  if (v == 0 || v > max_vektor || g.prave[1] != 1) return spatny_tvar;
  for (long i = 2; i <= p + 1; ++i)
    if (g.prave[static_cast<std::size_t>(i)] < g.prave[static_cast<std::size_t>(i) - 1])
      return spatny_tvar;
  if (!cti_cisla(cti, v - 1, g.vektor)) return konec_souboru;

  long a, t, n, s;
  if (!cislo(a) || !cislo(t) || !cislo(n) || !cislo(s)) return konec_souboru;
  if (static_cast<std::uint16_t>(t + n + s) != a) return spatny_tvar;
  if (a > max_atom) return nevejde_se;
  // Counts that add up only in 16 bits (a wrapped sum) do not fit the store.
  if (t + n + s != a) return rozsah;
  g.atoms = static_cast<std::uint16_t>(a);
  g.terms = static_cast<std::uint16_t>(t);
  g.neterms = static_cast<std::uint16_t>(n);
  g.specs = static_cast<std::uint16_t>(s);
  for (long i = 1; i <= p; ++i)
    if (g.leve[static_cast<std::size_t>(i)] < 1 || g.leve[static_cast<std::size_t>(i)] > a)
      return spatny_tvar;
  for (long i = 1; i <= v - 1; ++i)
    if (g.vektor[static_cast<std::size_t>(i)] < 1 || g.vektor[static_cast<std::size_t>(i)] > a)
      return spatny_tvar;

  g.slovo.assign(static_cast<std::size_t>(a) + 1, std::string());
  g.len_of_str = 0;
  for (long i = 1; i <= a; ++i) {
    std::uint8_t len;
    if (!cti(&len, 1)) return konec_souboru;
    if (len > znaku_na_slovo) return spatny_tvar;
    char text[znaku_na_slovo];
    if (!cti(text, len)) return konec_souboru;
    g.slovo[static_cast<std::size_t>(i)].assign(text, len);
    g.len_of_str = static_cast<std::uint16_t>(g.len_of_str + len + 1);
  }
  return zadna;
}

void uloz_gramatiku(const gramatika& g) {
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

void ukonci_cteni(chyba_cteni c, std::string_view chyba, bool vetsi_je_chyba) {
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
  gramatika g;
  chyba_cteni c = nacti_gramatiku(
      [&f](void* buf, std::size_t n) {
        f.read_exact(buf, n);
        return true;
      },
      g);
  if (c != chyba_cteni::zadna) ukonci_cteni(c, chyba, vetsi_je_chyba);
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
  stdout_.write_uint(static_cast<std::uint16_t>(2 * konec + 4 * long(pravidel) - 2 + len_of_str), 4);
  stdout_.writeln(" byte");
}

}  // namespace symfile
