// Fuzzes gramcheck on SNT text: reading, ordering, checks and both writers.

#include "common/symfile.h"
#include "fuzz/fuzz_harness.h"
#include "gramcheck/grammar.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string name = fuzz::input_file(data, size, ".snt");
  try {
    grammar::cti_syntaxi(name);
    symfile::pis_statistiku("");
    grammar::proveruj_syntaxi();
    grammar::pis_syntaxi("/dev/null");
    symfile::pis_tabulku_symbolu("/dev/null");
  } catch (const fuzz::stop&) {
  }
  return 0;
}
