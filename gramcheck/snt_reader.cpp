// Reading SNT text: characters, words, word numbers and rules.

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "common/ascii.h"
#include "common/glob_var.h"
#include "common/progress.h"
#include "gramcheck/grammar.h"
#include "platform/runtime.h"
#include "platform/screen.h"

using namespace glob_var;

namespace grammar {

namespace {

platform::text_file soubor_snt;  ///< the text being read
char znak = mezery;              ///< the next character not yet taken

/// The longest word kept while reading; further characters are dropped.
constexpr std::size_t max_slovo = 255;
/// The word returned at the end of the text.
const std::string eof_slovo(1, eof_char);

bool je_mezera(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

/// Returns the lookahead and reads the next character (A-Z lowered); at the
/// end of the text or at a byte 26 the lookahead stays eof_char.
char cti_znak() {
  char c = znak;
  if (znak != eof_char) {
    if (soubor_snt.eof()) {
      znak = eof_char;
    } else {
      char n = soubor_snt.read_char();
      znak = ascii::lower(n);
    }
  }
  return c;
}

void preskoc_mezery() {
  while (je_mezera(znak)) cti_znak();
}

/// Takes the lookahead into w unless w is full.
void vezmi(std::string& w) {
  char c = cti_znak();
  if (w.size() < max_slovo) w.push_back(c);
}

/// The next word, or eof_slovo at the end of the text. A quoted or
/// bracketed word still open at the end ends there.
std::string cti_slovo_snt() {
  preskoc_mezery();
  std::string w;
  if (znak == eof_char) return eof_slovo;
  if (ascii::is_digit(znak)) {
    while (ascii::is_digit(znak)) vezmi(w);
  } else if (ascii::is_name_start(znak)) {
    while (ascii::is_word_char(znak)) vezmi(w);
  } else if (znak == '\'') {
    while (znak == '\'') {
      vezmi(w);
      while (znak != '\'' && znak != eof_char) vezmi(w);
      if (znak == eof_char) break;
      vezmi(w);
    }
  } else if (znak == '[') {
    while (znak != ']' && znak != eof_char) vezmi(w);
    if (znak != eof_char) vezmi(w);
  } else {
    vezmi(w);
  }
  return w;  // cti_znak has lowered A-Z already
}

/// The word numbers by their texts: open addressing over twice as many
/// slots as the word table. A slot holds the word's number in its low 16
/// bits and 16 bits of its hash above them, which tell most other words
/// apart without a look at the word table; 0 is a free slot.
std::vector<std::uint32_t> rejstrik;
/// How many of the words 1 .. atoms the index holds; another count than
/// atoms means the store was filled otherwise, and the index is rebuilt.
long rejstrik_slov = -1;
static_assert(max_atom <= 0xFFFF, "word numbers fit a slot");

/// The hash of w (FNV-1a).
std::uint32_t rozptyl(std::string_view w) {
  std::uint32_t h = 2166136261u;
  for (char c : w) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

/// The slot where w is, or the free one where it goes, for w's hash h.
std::size_t slot_slova(std::string_view w, std::uint32_t h) {
  std::size_t maska = rejstrik.size() - 1;
  std::uint32_t znacka = h & 0xFFFF0000u;
  for (std::size_t i = (h ^ (h >> 16)) & maska;; i = (i + 1) & maska) {
    std::uint32_t v = rejstrik[i];
    if (v == 0 || ((v & 0xFFFF0000u) == znacka && slovo[v & 0xFFFF].view() == w)) return i;
  }
}

/// Indexes the words 1 .. atoms of the store.
void zarad_slova() {
  rejstrik.assign(std::bit_ceil(2 * std::size_t(max_atom + 1)), 0);
  for (long a = 1; a <= atoms; ++a) {
    std::uint32_t h = rozptyl(slovo[a].view());
    std::size_t i = slot_slova(slovo[a].view(), h);
    if (rejstrik[i] == 0) rejstrik[i] = (h & 0xFFFF0000u) | std::uint32_t(a);
  }
  rejstrik_slov = atoms;
}

/// Reports malformed text at the current rule and ends with exit code 1.
[[noreturn]] void chyba(const char* zprava) {
  stdout_.write("Pravidlo ");
  stdout_.write_int(pravidel);
  stdout_.writeln(zprava);
  platform::halt(1);
}

}  // namespace

trida trida_slova(std::string_view w) {
  if (!w.empty() && w[0] == '\'') return trida::terminal;
  if (!w.empty() && w[0] == '[') return trida::specialni;
  return trida::neterminal;
}

atom najdi_atom(std::string_view w) {
  platform::place here("najdi_atom");
  w = w.substr(0, znaku_na_slovo);
  if (rejstrik_slov != long(atoms)) zarad_slova();
  std::uint32_t h = rozptyl(w);
  std::size_t i = slot_slova(w, h);
  if (rejstrik[i] != 0) return long(rejstrik[i] & 0xFFFF);
  // A new word: the word table must have room for it.
  long n = long(atoms) + 1;
  if (n > max_atom) platform::runtime_error(platform::range_error);
  rejstrik[i] = (h & 0xFFFF0000u) | std::uint32_t(n);
  rejstrik_slov = n;
  ++atoms;
  slovo[n] = w;
  len_of_str = static_cast<std::uint16_t>(len_of_str + w.size() + 1);
  switch (trida_slova(w)) {
    case trida::terminal: ++terms; break;
    case trida::specialni: ++specs; break;
    case trida::neterminal: ++neterms; break;
  }
  return n;
}

void cti_syntaxi(const std::string& soubor) {
  platform::place here("cti_syntaxi");
  hlas_soubor("Ctu  syntaxi (SNT) ze souboru ", soubor);
  platform::scr_write("Pravidlo : ");
  soubor_snt.assign(soubor);
  soubor_snt.reset();
  znak = mezery;
  progress::procenta_start(100);

  leve.clear();
  prave.clear();
  vektor.clear();
  slovo.clear();
  pravidel = 0;
  atoms = 0;
  zarad_slova();
  terms = 0;
  neterms = 0;
  specs = 0;
  len_of_str = 0;
  index_ k = 1;

  std::string w = cti_slovo_snt();
  while (w != eof_slovo) {
    progress::procenta_krok();
    ++pravidel;
    prave[pravidel] = k;
    leve[pravidel] = najdi_atom(w);
    if (cti_slovo_snt() != "=") chyba(": chybi \"=>\"");
    if (cti_slovo_snt() != ">") chyba(": za \"=\" chybi \">\"");
    w = cti_slovo_snt();
    for (;;) {
      while (w != "|" && w != "#") {
        if (w == eof_slovo) chyba(": chybi \"#\"");
        vektor[k] = najdi_atom(w);
        ++k;
        w = cti_slovo_snt();
      }
      if (w == "#") break;
      ++pravidel;
      prave[pravidel] = k;
      leve[pravidel] = leve[pravidel - 1];
      w = cti_slovo_snt();
    }
    w = cti_slovo_snt();
  }
  prave[pravidel + 1] = k;
  platform::scr_writeln();
  soubor_snt.close();
}

}  // namespace grammar
