// Fuzzes lltable on symbol tables: reading, the build, the test, both writers.

#include "fuzz/lltable_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lltable_fuzz::start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lltable_fuzz::run_file(data, size, ".sym", false);
  return 0;
}
