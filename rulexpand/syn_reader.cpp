#include "rulexpand/syn_reader.h"

#include "platform/runtime.h"

namespace rulexpand {

char input_char = ' ';
platform::text_file f;

namespace {

/// The character in lower case: A-Z become a-z, every other byte stays.
char male(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

/// The word last read, in lower case as it was taken.
char slovo[max_slovo];

/// Takes the bytes that follow the lookahead for as long as `bere` holds
/// for them, as repeated calls of next_char would, and makes the byte that
/// ends the run the lookahead. The run is taken from the bytes read ahead as
/// a whole. The word `slovo`, which holds `n` characters, keeps up to `mez`;
/// with `zahazuje` the rest of the run is taken and dropped, else the limit
/// ends the run and the byte at it becomes the lookahead.
template <class P>
void ber_beh(P bere, std::size_t mez, bool zahazuje, std::size_t& n) {
  for (;;) {
    std::string_view a = f.ahead();
    if (a.empty()) {
      input_char = glob_var::eof_char;
      return;
    }
    const char* p = a.data();
    const char* konec = p + a.size();
    const char* e = !zahazuje && std::size_t(konec - p) > mez - n ? p + (mez - n) : konec;
    const char* q = p;
    while (q < e && bere(*q)) ++q;
    std::size_t beh = std::size_t(q - p);
    std::size_t vezme = std::min(beh, mez - n);
    for (std::size_t i = 0; i < vezme; ++i) slovo[n + i] = male(p[i]);
    n += vezme;
    if (q < konec) {
      input_char = *q;  // a byte 26 is the end itself
      f.take(beh + 1);
      return;
    }
    f.take(beh);  // the run goes on in the next block
  }
}

}  // namespace

void zermez() {
  while (je(input_char, oddelovac)) {
    std::string_view a = f.ahead();
    if (a.empty()) {
      input_char = glob_var::eof_char;
      return;
    }
    std::size_t i = 0;
    while (i < a.size() && je(a[i], oddelovac)) ++i;
    if (i < a.size()) {
      input_char = a[i];
      f.take(i + 1);
      return;
    }
    f.take(i);
  }
}

std::string_view cti_slovo_obecne() {
  platform::place here("cti_slovo");
  // Words are mostly apart by one blank: that one is taken here at once.
  if (je(input_char, oddelovac)) {
    std::string_view a = f.ahead();
    if (!a.empty() && !je(a[0], oddelovac)) {
      input_char = a[0];
      f.take(1);
    } else {
      zermez();
    }
  }
  char c = input_char;
  if (c == glob_var::eof_char) return konec_souboru;
  std::size_t n = 0;
  if (je(c, zacatek_jmena)) {
    slovo[n++] = male(c);
    ber_beh([](char b) { return je(b, znak_jmena); }, max_slovo, true, n);
  } else if (c == '\'') {
    // The quote, then the characters up to the closing quote or the end
    // while the word has fewer than max_uvozovky, then the closing quote
    // (or the character at the limit).
    slovo[n++] = c;
    ber_beh([](char b) { return b != '\'' && b != glob_var::eof_char; }, max_uvozovky, false, n);
    if (input_char != glob_var::eof_char) slovo[n++] = male(next_char());
  } else {
    slovo[n++] = male(next_char());
  }
  return std::string_view(slovo, n);
}

}  // namespace rulexpand
