#pragma once
// The structure of a SYN text, checked while the first pass reads it: each
// rule a name, "=", a body and "."; brackets that match; words the
// notation knows. Faults and warnings are reported as FILE:LINE:COL lines
// at the end of the run, in the order of their places.

#include <string>
#include <string_view>
#include <vector>

#include "common/syn_reader.h"

namespace syn_check {

using syn_reader::pozice;

/// Most lines kept for the report; further ones are only counted.
constexpr std::size_t max_nalezu = 1000;

/// Starts the checks of the SYN file `soubor`: the reader hands its words
/// over until the end of the input, which ends the checks.
void zacni_kontrolu(const std::string& soubor);

/// Checks the next word of the SYN text, which began at `od` and ended
/// before `po`; the end-of-file word ends the checks.
void zkontroluj_slovo(std::string_view w, pozice od, pozice po);

/// While the checks run (the first pass, up to the end of its input): true,
/// with the place of the word read last in `kde`.
bool misto_slova(pozice& kde);

/// Records the report line of a bracket left open, at the bracket's place.
void hlas_neuzavrenou(pozice kde, const std::string& zprava);

/// Records the report line of a fault that the passes found, at `kde`.
void hlas_chybu(pozice kde, const std::string& zprava);

/// The report lines found, in the order of their places, and the line of
/// those left out; `chyba` tells whether one of them is a fault rather than
/// a warning.
std::vector<std::string> radky_nalezu(bool& chyba);

/// Writes the lines found, in the order of their places, to stdout_;
/// true when one of them is a fault rather than a warning.
bool pis_nalezy();

/// The line of a group left open: its nonterminal `jmeno` and the closing
/// bracket `zaviraci` it lacks.
std::string chybi_zavorka(std::string_view jmeno, char zaviraci);

}  // namespace syn_check
