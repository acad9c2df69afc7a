#pragma once
// One gramcheck run for the fuzz targets: loading, statistics, ordering,
// checks and both writers; a halt or run-time error ends the run only.

#include "common/symfile.h"
#include "fuzz/fuzz_harness.h"
#include "gramcheck/grammar.h"

namespace fuzz {

/// Runs gramcheck on `data`, stored as a file with extension `ext` and loaded by `cti`.
inline void run_gramcheck(const std::uint8_t* data, std::size_t size, const char* ext,
                          void (*cti)(const std::string&)) {
  input_file in(data, size, std::string("input") + ext);
  try {
    cti(in.name());
    symfile::pis_statistiku("");
    grammar::proveruj_syntaxi();
    grammar::pis_syntaxi("/dev/null");
    symfile::pis_tabulku_symbolu("/dev/null");
  } catch (const stop&) {
  }
}

}  // namespace fuzz
