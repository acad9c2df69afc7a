#pragma once
// The LL1 file: the grammar laid out as a SYM file, then the parse table.

#include <cstdint>
#include <string>
#include <vector>

#include "common/symfile.h"

namespace lltable {

/// One entry of an LL1 file's table: expand `net` by `prav` when `ter` comes next.
struct polozka {
  std::uint16_t net, ter, prav;
};

/// Writes the store's grammar and table to `soubor`.
void pis_rozkladovou_tabulku(const std::string& soubor);
/// Fills the store's grammar and table from `soubor`; a file of the wrong
/// form ends the program with "Spatny tvar souboru LL1" and code 1.
void cti_rozkladovou_tabulku(const std::string& soubor);

/// Reads a whole LL1 file through `cti`, the grammar into `g` and the table
/// into `tab`, with every check of cti_rozkladovou_tabulku; stops at the
/// first fault (a count beyond the store is the wrong form).
symfile::chyba_cteni nacti_rozkladovou_tabulku(const symfile::cti_bajty& cti,
                                               symfile::gramatika& g,
                                               std::vector<polozka>& tab);

/// The message of an LL1 file of the wrong form.
inline constexpr const char* spatny_tvar_ll1 = "Spatny tvar souboru LL1";

}  // namespace lltable
