#pragma once
// The LL1 file: the grammar laid out as a SYM file, then the parse table.

#include <string>

namespace lltable {

/// Writes the store's grammar and table to `soubor`.
void pis_rozkladovou_tabulku(const std::string& soubor);
/// Fills the store's grammar and table from `soubor`; a file of the wrong
/// form ends the program with "Spatny tvar souboru LL1" and code 1.
void cti_rozkladovou_tabulku(const std::string& soubor);

}  // namespace lltable
