// Reading SNT text: characters, words, word numbers and rules.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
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

/// The block of the text at hand, [p, konec): bytes are taken from the
/// read buffer, a block at a time, with no call per character.
const char* p = nullptr;
const char* konec = nullptr;
/// The lookahead: the next character not yet taken, A-Z lowered; eof_char
/// at the end of the text or at a byte 26, where it stays.
char znak = mezery;

/// The longest word kept while reading; further characters are dropped.
constexpr std::size_t max_slovo = 255;
/// The word returned at the end of the text.
constexpr char eof_text[1] = {eof_char};
constexpr std::string_view eof_slovo(eof_text, 1);
/// The word being read: slovo_text[0 .. delka).
char slovo_text[max_slovo];
std::size_t delka = 0;

/// The classes of the bytes, one lookup each: blanks, digits, the bytes
/// that start a name, those that continue one, capitals, and those that
/// end a quoted word's run (its quote, the end).
enum : unsigned char { mezera = 1, cislice = 2, zacatek_jmena = 4, znak_jmena = 8, velke = 16, konci_apostrof = 32 };
constexpr auto tridy = [] {
  std::array<unsigned char, 256> t{};
  t['\t'] = t['\n'] = t['\r'] = t[' '] = mezera;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = zacatek_jmena | znak_jmena;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = zacatek_jmena | znak_jmena | velke;
  t['_'] = zacatek_jmena | znak_jmena;
  for (int c = '0'; c <= '9'; ++c) t[c] = cislice | znak_jmena;
  t['\''] = t[static_cast<unsigned char>(eof_char)] = konci_apostrof;
  return t;
}();
/// The classes of byte c.
unsigned char trida_bajtu(char c) { return tridy[static_cast<unsigned char>(c)]; }
bool je_mezera(char c) { return trida_bajtu(c) & mezera; }

/// Eight bytes from w as a number, read whole.
std::uint64_t osm(const char* w) {
  std::uint64_t x;
  std::memcpy(&x, w, 8);
  return x;
}
/// Four bytes from w as a number, read whole.
std::uint32_t ctyri(const char* w) {
  std::uint32_t x;
  std::memcpy(&x, w, 4);
  return x;
}

/// Reads the next block into [p, konec); false at the end of the file.
bool dalsi_blok() {
  soubor_snt.take(std::size_t(konec - soubor_snt.ahead_now().data()));
  std::string_view a = soubor_snt.ahead();
  p = a.data();
  konec = a.data() + a.size();
  return !a.empty();
}

/// The lookahead from the byte at p: A-Z lowered, a byte 26 the end.
void nastav_znak() { znak = ascii::lower(*p); }

/// Moves the lookahead to the next character.
void posun() {
  if (znak == eof_char) return;
  if (++p == konec && !dalsi_blok()) {
    znak = eof_char;
    return;
  }
  nastav_znak();
}

/// The first lookahead of the text.
void zacni_cist() {
  p = konec = soubor_snt.ahead_now().data();
  if (dalsi_blok())
    nastav_znak();
  else
    znak = eof_char;
}

void preskoc_mezery() {
  while (je_mezera(znak)) {
    // The blanks within the block at hand in one step.
    while (++p < konec && je_mezera(*p)) {
    }
    if (p < konec)
      nastav_znak();
    else if (!dalsi_blok())
      znak = eof_char;
    else
      nastav_znak();
  }
}

/// Takes the lookahead into the word unless it is full.
void vezmi() {
  if (delka < max_slovo) slovo_text[delka++] = znak;
  posun();
}

/// The end of the word that begins at p (the lookahead), when the word and
/// the character after it lie in the block at hand; nullptr otherwise.
/// `ma_velke` tells whether the word may hold a capital (from the classes
/// of the bytes passed over, gathered on the way).
const char* konec_v_bloku(bool& ma_velke) {
  const char* q = p;
  unsigned char t = trida_bajtu(*q), vse = t, u;
  if (t & cislice) {
    while (++q < konec && (trida_bajtu(*q) & cislice)) {
    }
  } else if (t & zacatek_jmena) {
    while (++q < konec && ((u = trida_bajtu(*q)) & znak_jmena)) vse |= u;
  } else if (*q == '\'') {
    do {
      while (++q < konec && !((u = trida_bajtu(*q)) & konci_apostrof)) vse |= u;
      if (q == konec || *q == eof_char) return nullptr;
      ++q;
    } while (q < konec && *q == '\'');
  } else if (*q == '[') {
    while (++q < konec && *q != ']' && *q != eof_char) vse |= trida_bajtu(*q);
    if (q == konec || *q == eof_char) return nullptr;
    ++q;
  } else {
    ++q;
  }
  ma_velke = vse & velke;
  return q < konec && std::size_t(q - p) <= max_slovo ? q : nullptr;
}

/// The next word, or eof_slovo at the end of the text, A-Z lowered; it
/// stays valid until the next call. A quoted or bracketed word still open at the end
/// ends there.
std::string_view cti_slovo_snt() {
  preskoc_mezery();
  delka = 0;
  if (znak == eof_char) return eof_slovo;
  bool velka;
  if (const char* q = konec_v_bloku(velka)) {
    // Most words lie within the block: taken from it as they stand, or
    // copied lowered when they hold a capital.
    std::size_t n = std::size_t(q - p);
    const char* od = p;
    p = q;
    nastav_znak();
    if (!velka) return std::string_view(od, n);
    for (std::size_t i = 0; i < n; ++i) slovo_text[i] = ascii::lower(od[i]);
    delka = n;
  } else if (ascii::is_digit(znak)) {
    while (ascii::is_digit(znak)) vezmi();
  } else if (ascii::is_name_start(znak)) {
    while (ascii::is_word_char(znak)) vezmi();
  } else if (znak == '\'') {
    while (znak == '\'') {
      vezmi();
      while (znak != '\'' && znak != eof_char) vezmi();
      if (znak == eof_char) break;
      vezmi();
    }
  } else if (znak == '[') {
    while (znak != ']' && znak != eof_char) vezmi();
    if (znak != eof_char) vezmi();
  } else {
    vezmi();
  }
  return std::string_view(slovo_text, delka);  // A-Z lowered as taken
}

/// The word numbers by their texts: open addressing over at least twice as
/// many slots as words, doubled as the words grow. A slot holds the word's number in its low 16
/// bits and 16 bits of its hash above them, which tell most other words
/// apart without a look at the word table; 0 is a free slot.
std::vector<std::uint32_t> rejstrik;
/// How many of the words 1 .. atoms the index holds; another count than
/// atoms means the store was filled otherwise, and the index is rebuilt.
long rejstrik_slov = -1;
static_assert(max_atom <= 0xFFFF, "word numbers fit a slot");

/// The hash of w: its bytes taken eight (or four) at a time, the last ones
/// by a load that overlaps the one before, so that no word needs a loop
/// over its bytes; mixed by multiplication.
std::uint32_t rozptyl(std::string_view w) {
  const char* s = w.data();
  std::size_t n = w.size();
  std::uint64_t x;
  if (n >= 8) {
    std::uint64_t h = n;
    for (std::size_t i = 0; i + 8 < n; i += 8) h = (h ^ osm(s + i)) * 0x9E3779B97F4A7C15u;
    x = h ^ osm(s + n - 8);
  } else if (n >= 4) {
    x = (std::uint64_t(ctyri(s)) << 32 | ctyri(s + n - 4)) ^ n;
  } else if (n > 0) {
    x = std::uint64_t(static_cast<unsigned char>(s[0])) << 16 | std::uint64_t(static_cast<unsigned char>(s[n / 2])) << 8 |
        static_cast<unsigned char>(s[n - 1]) | std::uint64_t(n) << 24;
  } else {
    x = 0;
  }
  x *= 0xD6E8FEB86659FD93u;
  x ^= x >> 32;
  x *= 0xD6E8FEB86659FD93u;
  return std::uint32_t(x >> 32);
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

/// Indexes the words 1 .. atoms of the store, in room for `slov` words.
void zarad_slova(std::size_t slov = 0) {
  rejstrik.assign(std::bit_ceil(std::max<std::size_t>(1024, 2 * (std::max<std::size_t>(slov, atoms) + 1))), 0);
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
  bool plny = 2 * std::size_t(n + 1) > rejstrik.size();
  ++atoms;
  slovo[n] = w;
  len_of_str = static_cast<std::uint16_t>(len_of_str + w.size() + 1);
  switch (trida_slova(w)) {
    case trida::terminal: ++terms; break;
    case trida::specialni: ++specs; break;
    case trida::neterminal: ++neterms; break;
  }
  if (plny) zarad_slova(2 * std::size_t(n));
  return n;
}

void cti_syntaxi(const std::string& soubor) {
  platform::place here("cti_syntaxi");
  hlas_soubor("Ctu  syntaxi (SNT) ze souboru ", soubor);
  platform::scr_write("Pravidlo : ");
  soubor_snt.assign(soubor);
  soubor_snt.reset();
  zacni_cist();
  progress::procenta_start(100);

  leve.clear();
  prave.clear();
  vektor.clear();
  slovo.clear();
  pravidel = 0;
  atoms = 0;
  // Room in the index for a word in every 16 bytes of the first block (a
  // grammar has about one in 25), as many as the store holds at most: it
  // is seldom rebuilt as it fills.
  zarad_slova(std::min<std::size_t>(std::size_t(max_atom), std::size_t(konec - p) / 16));
  terms = 0;
  neterms = 0;
  specs = 0;
  len_of_str = 0;
  index_ k = 1;

  std::string_view w = cti_slovo_snt();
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
