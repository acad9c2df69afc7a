// Fuzzes one whole rulexpand run on a grammar file: every pass, the group
// files, the SNT file and the clean-up. The run's steps are called directly,
// so nothing ends the process; a run-time error would be a fault of the
// program on this input and stops the fuzzer, as does a temporary file left
// behind or an exit code other than 0 or 1. The files of a run lie in a
// folder in memory (/dev/shm), so that a run costs no disk.
//
//   CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DFUZZ=ON
//   cmake --build build-fuzz --target rulexpand_run_fuzz
//   mkdir -p /tmp/rx-corpus
//   build-fuzz/fuzz/rulexpand_run_fuzz -max_len=4096 -max_total_time=60 \
//       /tmp/rx-corpus examples tests/cases/chain_expr_groups tests/cases/rulexpand_edges
//
// The first folder takes the new inputs; the others only seed it. A text
// nests at most 100 levels before the first pass refuses it, so the cost of
// a run is at most about a hundred passes over its input.

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "fuzz/fuzz_harness.h"
#include "platform/runtime.h"
#include "rulexpand/cmdline.h"
#include "rulexpand/expand.h"

namespace {
/// The folder of the temporary files, in the scratch folder.
std::string temp_dir;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::start();
  temp_dir = fuzz::scratch() + "temp/";
  std::filesystem::create_directories(temp_dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::input_file in(data, size, "input.syn");
  rulexpand::rozloz_jmeno(in.name());
  rulexpand::ramdrive = temp_dir;
  int code = -1;
  try {
    rulexpand::zacni_pruchody(rulexpand::s1 + rulexpand::s2 + rulexpand::s3);
    while (rulexpand::proved_pruchod()) {
    }
    code = rulexpand::dokonci_beh(rulexpand::jmeno_snt());
  } catch (const fuzz::stop& s) {
    // A text nested too deep ends the run with exit code 1; the program
    // would remove its temporary files on the way out.
    if (s.code != 1) {
      std::fprintf(stderr, "run-time error %d\n", s.code);
      std::abort();
    }
    platform::remove_unfinished_files();
    code = s.code;
  }
  if (code != 0 && code != 1) std::abort();
  if (!std::filesystem::is_empty(temp_dir)) std::abort();  // a temporary file left behind
  std::remove(rulexpand::jmeno_snt().c_str());
  return 0;
}
