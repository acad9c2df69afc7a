#pragma once
// The description file: the nullable nonterminals and the whole table,
// each entry with its rule written out.

#include <string>

#include "common/glob_var.h"

namespace lltable {

/// The line of table entry `e` in the description: three blanks, the
/// terminal, "->", the rule number and its right side in parentheses.
std::string radek_popisu(const glob_var::pek& e);
/// The same line, written into `radek` (whose room is used again).
void pis_radek_popisu(std::string& radek, const glob_var::pek& e);

/// Writes the description of NE and tabulka to the text file `soubor`.
void pis_popis(const std::string& soubor);

}  // namespace lltable
