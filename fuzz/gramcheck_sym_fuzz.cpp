// Fuzzes gramcheck on symbol tables.

#include "fuzz/gramcheck_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::start();
  return 0;
}

// Refused tables return 0 too, since run_gramcheck catches the stop thrown by the reader's checks.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::run_gramcheck(data, size, ".sym", symfile::cti_tabulku_symbolu);
  return 0;
}
