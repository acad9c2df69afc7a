#pragma once
// The word reader of SYN text: one character of lookahead, separators
// skipped, one word at a time in lower case.

#include <string>
#include <string_view>

#include "platform/file.h"

namespace rulexpand {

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
using sledovani_slov = void (*)(const std::string& w, pozice od, pozice po);
/// Called by cti_slovo when set.
extern sledovani_slov po_slovu;

/// The word returned at the end of the input, and at every call after it.
inline constexpr std::string_view konec_souboru = "\x1a";

/// True when `w` is the end-of-file word.
inline bool je_konec(const std::string& w) { return w.size() == 1 && w[0] == konec_souboru[0]; }

/// Returns the lookahead and reads the next character of `f` into it.
char next_char();

/// Skips blanks, CRs and LFs.
void zermez();

/// The next word of `f` in lower case, or the end-of-file word.
std::string cti_slovo();

}  // namespace rulexpand
