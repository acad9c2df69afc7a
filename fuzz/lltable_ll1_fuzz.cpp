// Fuzzes lltable on LL1 files: reading, the test and the description.

#include "fuzz/lltable_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lltable_fuzz::start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lltable_fuzz::run_file(data, size, ".ll1", true);
  return 0;
}
