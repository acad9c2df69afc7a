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

/// The word returned at the end of the input, and at every call after it.
inline constexpr std::string_view konec_souboru = "\x1a";

/// Returns the lookahead and reads the next character of `f` into it.
char next_char();

/// Skips blanks, CRs and LFs.
void zermez();

/// The next word of `f` in lower case, or the end-of-file word.
std::string cti_slovo();

}  // namespace rulexpand
