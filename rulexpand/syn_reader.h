#pragma once
// The word reader of SYN text: one character of lookahead, separators
// skipped, one word at a time in lower case.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "common/glob_var.h"
#include "platform/file.h"

namespace rulexpand {

/// The lookahead: the next character of `f` that no word has taken yet.
extern char input_char;

/// The input of the current pass.
extern platform::text_file f;

/// The word returned at the end of the input, and at every call after it.
inline constexpr std::string_view konec_souboru = "\x1a";

/// True when `w` is the end-of-file word.
inline bool je_konec(std::string_view w) { return w.size() == 1 && w[0] == konec_souboru[0]; }

/// The next byte of `f`, or the end-of-file character at its end.
inline char next_char_of_file() { return f.eof() ? glob_var::eof_char : f.read_char(); }

/// Returns the lookahead and reads the next character of `f` into it; at
/// the end of `f`, or at a byte 26, the lookahead becomes the end and stays.
inline char next_char() {
  char result = input_char;
  if (input_char != glob_var::eof_char) input_char = next_char_of_file();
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
/// need no lowering, and capitals.
enum : unsigned char { oddelovac = 1, zacatek_jmena = 2, znak_jmena = 4, maly_znak_jmena = 8, velke = 16 };
inline constexpr auto tridy = [] {
  std::array<unsigned char, 256> t{};
  t[' '] = t['\r'] = t['\n'] = oddelovac;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = zacatek_jmena | znak_jmena | maly_znak_jmena;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = zacatek_jmena | znak_jmena | velke;
  t['_'] = zacatek_jmena | znak_jmena | maly_znak_jmena;
  for (int c = '0'; c <= '9'; ++c) t[c] = znak_jmena | maly_znak_jmena;
  return t;
}();
/// True when byte `c` is of class `k`.
inline bool je(char c, unsigned char k) { return tridy[static_cast<unsigned char>(c)] & k; }

/// cti_slovo for every case: separators of any kind, words that need
/// lowering or cross the end of a block, long words and the end.
std::string_view cti_slovo_obecne();

/// The next word of `f` in lower case, or the end-of-file word. The text
/// stays valid until the next call. Most words stand after one blank, in
/// lower case, whole in the bytes read ahead: they are taken there at once,
/// and the rest is left to cti_slovo_obecne.
inline std::string_view cti_slovo() {
  std::string_view a = f.ahead_now();
  if (input_char != ' ' || a.size() < 2 || je(a[0], oddelovac)) return cti_slovo_obecne();
  std::size_t i = 1;
  char c = a[0];
  if (je(c, zacatek_jmena)) {
    while (i < a.size() && je(a[i], maly_znak_jmena)) ++i;
    if (i == a.size() || i > max_slovo || je(a[i], znak_jmena) || je(c, velke)) return cti_slovo_obecne();
  } else if (c == '\'') {
    std::size_t mez = std::min(a.size() - 1, max_uvozovky);
    while (i < mez && a[i] != '\'' && a[i] != glob_var::eof_char && !je(a[i], velke)) ++i;
    if (i == mez || a[i] != '\'') return cti_slovo_obecne();
    ++i;  // the closing quote
  } else if (c == glob_var::eof_char) {
    return cti_slovo_obecne();
  }
  input_char = a[i];  // a byte 26 is the end itself
  f.take(i + 1);
  return a.substr(0, i);
}

}  // namespace rulexpand
