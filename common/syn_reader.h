#pragma once
// The word reader of SYN text: one character of lookahead, separators
// skipped, one word at a time in lower case.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "common/glob_var.h"
#include "platform/file.h"

namespace syn_reader {

/// The lookahead: the next character of `f` that no word has taken yet.
extern char input_char;

/// The input of the current pass.
extern platform::text_file f;

/// A place in the input: its line and its column in bytes, both from 1.
struct pozice {
  long radek = 1;
  long sloupec = 0;  ///< 0 before the first character of the line
};

/// The place of input_char. A line ends with LF, CR LF or a lone CR.
extern pozice pozice_znaku;

/// What hears of every word that cti_slovo returns, the end-of-file word
/// included: the word, the place of its first character and the place of
/// the character after it.
using sledovani_slov = void (*)(std::string_view w, pozice od, pozice po);
/// Called by cti_slovo when set.
extern sledovani_slov po_slovu;

/// The word returned at the end of the input, and at every call after it.
inline constexpr std::string_view konec_souboru = "\x1a";

/// True when `w` is the end-of-file word.
inline bool je_konec(std::string_view w) { return w.size() == 1 && w[0] == konec_souboru[0]; }

/// The next byte of `f`, or the end-of-file character at its end.
inline char next_char_of_file() { return f.eof() ? glob_var::eof_char : f.read_char(); }

/// Returns the lookahead and reads the next character of `f` into it; at
/// the end of `f`, or at a byte 26, the lookahead becomes the end and stays.
/// The place moves on past the character returned.
inline char next_char() {
  char result = input_char;
  if (input_char == glob_var::eof_char) return result;
  input_char = next_char_of_file();
  if (result == '\n' || (result == '\r' && input_char != '\n')) {
    ++pozice_znaku.radek;
    pozice_znaku.sloupec = 1;
  } else {
    ++pozice_znaku.sloupec;
  }
  return result;
}

/// Skips blanks, CRs and LFs.
void zermez();

/// Most characters in a word: the capacity of a length-prefixed string.
inline constexpr std::size_t max_slovo = 255;
/// A quoted word stops taking characters at this length, before its closing quote.
inline constexpr std::size_t max_uvozovky = 250;

/// The classes of the bytes, one lookup each: separators, the characters
/// that start an identifier, those that continue one, those of them that
/// need no lowering, capitals, and those that end the quick reading of a
/// quoted word (its closing quote, the end, a line end, a capital).
enum : unsigned char {
  oddelovac = 1,
  zacatek_jmena = 2,
  znak_jmena = 4,
  maly_znak_jmena = 8,
  velke = 16,
  konci_uvozovku = 32
};
inline constexpr auto tridy = [] {
  std::array<unsigned char, 256> t{};
  t[' '] = t['\r'] = t['\n'] = oddelovac;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = zacatek_jmena | znak_jmena | maly_znak_jmena;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = zacatek_jmena | znak_jmena | velke | konci_uvozovku;
  t['_'] = zacatek_jmena | znak_jmena | maly_znak_jmena;
  for (int c = '0'; c <= '9'; ++c) t[c] = znak_jmena | maly_znak_jmena;
  t['\''] = t[static_cast<unsigned char>(glob_var::eof_char)] = konci_uvozovku;
  t['\r'] |= konci_uvozovku;
  t['\n'] |= konci_uvozovku;
  return t;
}();
/// True when byte `c` is of class `k`.
inline bool je(char c, unsigned char k) { return tridy[static_cast<unsigned char>(c)] & k; }

/// cti_slovo for every case: runs of separators, words that need lowering
/// or cross the end of a block, long words and the end.
std::string_view cti_slovo_obecne();

/// Takes the next word at once when it can be: the lookahead is a separator
/// and the word follows it in lower case, on one line, whole in the bytes
/// read ahead. True then, with the word in `w`.
inline bool cti_slovo_hned(std::string_view& w) {
  std::string_view a = f.ahead_now();
  if (!je(input_char, oddelovac) || a.size() < 2 || je(a[0], oddelovac)) return false;
  std::size_t i = 1;
  char c = a[0];
  if (je(c, zacatek_jmena)) {
    while (i < a.size() && je(a[i], maly_znak_jmena)) ++i;
    if (i == a.size() || i > max_slovo || je(a[i], znak_jmena) || je(c, velke)) return false;
  } else if (c == '\'') {
    std::size_t mez = std::min(a.size() - 1, max_uvozovky);
    while (i < mez && !je(a[i], konci_uvozovku)) ++i;
    if (i == mez || a[i] != '\'') return false;
    ++i;  // the closing quote
  } else if (c == glob_var::eof_char) {
    return false;
  }
  // The word begins after the separator: on its line, or on the next one
  // after a line end (an LF, or a CR that no LF follows).
  pozice od = pozice_znaku;
  if (input_char == ' ') {
    ++od.sloupec;
  } else {
    ++od.radek;
    od.sloupec = 1;
  }
  input_char = a[i];  // a byte 26 is the end itself
  f.take(i + 1);
  pozice_znaku = {od.radek, od.sloupec + long(i)};
  w = a.substr(0, i);
  if (po_slovu) po_slovu(w, od, pozice_znaku);
  return true;
}

/// The next word of `f` in lower case, or the end-of-file word. The text
/// stays valid until the next call.
inline std::string_view cti_slovo() {
  std::string_view w;
  return cti_slovo_hned(w) ? w : cti_slovo_obecne();
}

}  // namespace syn_reader
