#pragma once
// The SYM file (the grammar store in binary form) and the statistics report.

#include <string>
#include <string_view>

#include "common/file_data.h"
#include "platform/file.h"

namespace symfile {

/// Replaces the store's grammar by `g`.
void uloz_gramatiku(const file_data::gramatika& g);

/// Ends the program as the store's readers do for `c`: the wrong form
/// writes `chyba` to stdout_ with exit code 1; with `vetsi_je_chyba` a count
/// beyond the store is the wrong form too, otherwise the range error.
[[noreturn]] void ukonci_cteni(file_data::chyba_cteni c, std::string_view chyba, bool vetsi_je_chyba);

/// Writes the store's grammar to `soubor` as a SYM file.
void pis_tabulku_symbolu(const std::string& soubor);
/// Replaces the store's grammar by the SYM file `soubor`; a file of the
/// wrong form ends the program with "Spatny tvar souboru SYM" and code 1.
void cti_tabulku_symbolu(const std::string& soubor);

/// Writes the grammar part of a SYM file (rules, counts, words) to `f`.
void pis_gramatiku(platform::bin_file& f);
/// Reads the grammar part of a SYM file from `f` into the store, clearing
/// its grammar first; a part of the wrong form writes `chyba` and a line
/// end to stdout_ and ends the program with code 1. A rule or atom count
/// beyond the store is the range error, or with `vetsi_je_chyba` the wrong form.
void cti_gramatiku(platform::bin_file& f, std::string_view chyba, bool vetsi_je_chyba = false);

/// The statistics block; `prvni_radek` is its first line (empty for
/// gramcheck, 19 minus signs for lltable).
void pis_statistiku(std::string_view prvni_radek);

}  // namespace symfile
