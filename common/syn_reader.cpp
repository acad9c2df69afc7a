#include "common/syn_reader.h"

#include "common/ascii.h"
#include "platform/runtime.h"

namespace syn_reader {

char input_char = ' ';
platform::text_file f;
pozice pozice_znaku;
sledovani_slov po_slovu = nullptr;

namespace {

/// The word last read, in lower case as it was taken.
char slovo[max_slovo];

}  // namespace

void zermez() {
  while (je(input_char, oddelovac)) next_char();
}

std::string_view cti_slovo_obecne() {
  platform::place here("cti_slovo");
  // The separators but the last, which stays the lookahead: the word after
  // them may then be taken at once.
  while (je(input_char, oddelovac)) {
    std::string_view a = f.ahead();
    if (a.empty() || !je(a[0], oddelovac)) break;
    next_char();
  }
  if (std::string_view w; cti_slovo_hned(w)) return w;
  zermez();
  pozice od = pozice_znaku;
  if (input_char == glob_var::eof_char) {
    if (po_slovu) po_slovu(konec_souboru, od, od);
    return konec_souboru;
  }
  std::size_t n = 0;
  if (je(input_char, zacatek_jmena)) {
    while (je(input_char, znak_jmena)) {
      char c = ascii::lower(next_char());
      if (n < max_slovo) slovo[n++] = c;
    }
  } else if (input_char == '\'') {
    slovo[n++] = next_char();
    while (n < max_uvozovky && input_char != '\'' && input_char != glob_var::eof_char)
      slovo[n++] = ascii::lower(next_char());
    if (input_char != glob_var::eof_char) slovo[n++] = ascii::lower(next_char());
  } else {
    slovo[n++] = ascii::lower(next_char());
  }
  std::string_view w(slovo, n);
  if (po_slovu) po_slovu(w, od, pozice_znaku);
  return w;
}

}  // namespace syn_reader
