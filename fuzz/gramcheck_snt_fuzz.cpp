// Fuzzes gramcheck on SNT text.

#include "fuzz/gramcheck_fuzz.h"

// Must run before the first input, so that a halt throws instead of ending the process.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::run_gramcheck(data, size, ".snt", grammar::cti_syntaxi);
  return 0;
}
