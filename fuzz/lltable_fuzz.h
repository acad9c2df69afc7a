#pragma once
// One lltable run for the fuzz targets: the store prepared, the input
// loaded, the table built or taken, tested and described; the output files
// go nowhere, and a halt or run-time error ends the run only.

#include "common/explain.h"
#include "common/glob_var.h"
#include "common/llfile.h"
#include "common/sets.h"
#include "common/symfile.h"
#include "fuzz/fuzz_harness.h"
#include "lltable/popis.h"
#include "lltable/stores.h"
#include "lltable/table.h"

namespace lltable_fuzz {

/// Once per process: halts become exceptions, the parse table exists.
inline void start() {
  fuzz::start();
  if (glob_var::tabulka == nullptr) glob_var::tabulka = platform::new_zeroed<glob_var::tabulka_typ>();
}

/// The driver's steps after loading, every option on; `hotova` when the
/// table came from an LL1 file.
inline void po_nacteni(bool hotova) {
  symfile::pis_statistiku("-------------------");
  if (!hotova) {
    lltable::vytvor_tabulku();
    llfile::pis_rozkladovou_tabulku("/dev/null");
  }
  // As with --explain and --sets.
  explain::vysvetleni v = explain::priprav_vysvetleni();
  lltable::testuj_tabulku([&](const glob_var::pek& a, const glob_var::pek& b) {
    explain::vysvetli_konflikt(v, a, b);
  });
  lltable::pis_popis("/dev/null");
  sets::pis_mnoziny(v.m);
}

/// Runs lltable on `data` stored as a file with extension `ext`.
inline void run_file(const std::uint8_t* data, std::size_t size, const char* ext, bool hotova) {
  fuzz::input_file in(data, size, std::string("input") + ext);
  try {
    lltable::priprav_sklady();
    if (hotova)
      llfile::cti_rozkladovou_tabulku(in.name());
    else
      symfile::cti_tabulku_symbolu(in.name());
    po_nacteni(hotova);
  } catch (const fuzz::stop&) {
  }
}

}  // namespace lltable_fuzz
