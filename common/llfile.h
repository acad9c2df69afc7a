#pragma once
// The LL1 file of the store: the grammar laid out as a SYM file, then the
// parse table. Its bytes are read by file_data's reader, which the parser
// library shares.

#include <string>

namespace llfile {

/// Writes the store's grammar and table to `soubor`.
void pis_rozkladovou_tabulku(const std::string& soubor);
/// Fills the store's grammar and table from `soubor`; a file of the wrong
/// form ends the program with "Spatny tvar souboru LL1" and code 1.
void cti_rozkladovou_tabulku(const std::string& soubor);
/// The same, but false for a file of the wrong form, which leaves the store
/// as it was. A file cut short or a number out of range ends the program
/// with its run-time error, as there.
bool zkus_cist_rozkladovou_tabulku(const std::string& soubor);

}  // namespace llfile
