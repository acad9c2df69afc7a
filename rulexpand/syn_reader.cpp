#include "rulexpand/syn_reader.h"

#include "common/glob_var.h"
#include "common/tools.h"
#include "platform/runtime.h"

namespace rulexpand {

char input_char = ' ';
platform::text_file f;
pozice pozice_znaku;
sledovani_slov po_slovu = nullptr;

namespace {

/// Most characters in a word: the capacity of a length-prefixed string.
constexpr std::size_t max_slovo = 255;
/// A quoted word stops taking characters at this length, before its closing quote.
constexpr std::size_t max_uvozovky = 250;

/// True for a character that starts an identifier: a letter or "_".
bool je_pismeno(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
/// True for a character that continues an identifier: a letter, a digit or "_".
bool je_znak_jmena(char c) { return je_pismeno(c) || (c >= '0' && c <= '9'); }

}  // namespace

char next_char() {
  char result = input_char;
  // The end, once met, stays: nothing after a byte 26 is read.
  if (input_char == glob_var::eof_char) return result;
  if (f.eof()) {
    input_char = glob_var::eof_char;
  } else {
    input_char = f.read_char();  // a byte 26 reads as the end itself
  }
  if (result == '\n' || (result == '\r' && input_char != '\n')) {
    ++pozice_znaku.radek;
    pozice_znaku.sloupec = 1;
  } else {
    ++pozice_znaku.sloupec;
  }
  return result;
}

void zermez() {
  while (input_char == ' ' || input_char == '\r' || input_char == '\n') next_char();
}

std::string cti_slovo() {
  platform::place here("cti_slovo");
  zermez();
  pozice od = pozice_znaku;
  if (input_char == glob_var::eof_char) {
    std::string konec(konec_souboru);
    if (po_slovu) po_slovu(konec, od, od);
    return konec;
  }
  char w[max_slovo];
  std::size_t n = 0;
  if (je_pismeno(input_char)) {
    while (je_znak_jmena(input_char)) {
      char c = next_char();
      if (n < max_slovo) w[n++] = c;
    }
  } else if (input_char == '\'') {
    w[n++] = next_char();
    while (n < max_uvozovky && input_char != '\'' && input_char != glob_var::eof_char) w[n++] = next_char();
    if (input_char != glob_var::eof_char) w[n++] = next_char();
  } else {
    w[n++] = next_char();
  }
  std::string slovo = tools::lowstr(std::string_view(w, n));
  if (po_slovu) po_slovu(slovo, od, pozice_znaku);
  return slovo;
}

}  // namespace rulexpand
