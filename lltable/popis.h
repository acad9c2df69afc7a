#pragma once
// The description file: the nullable nonterminals and the whole table,
// each entry with its rule written out.

#include <string>

#include "common/glob_var.h"

namespace lltable {

/// Writes the description of NE and tabulka to the text file `soubor`.
void pis_popis(const std::string& soubor);

}  // namespace lltable
