// Fuzzes one whole rulexpand run on a grammar file: every pass, the group
// files, the SNT file and the clean-up. The run's steps are called directly,
// so nothing ends the process; a run-time error would be a fault of the
// program on this input and stops the fuzzer, as does a temporary file left
// behind or an exit code other than 0 or 1.
//
//   CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DFUZZ=ON
//   cmake --build build-fuzz --target rulexpand_run_fuzz
//   mkdir -p /tmp/rx-corpus
//   build-fuzz/fuzz/rulexpand_run_fuzz -max_len=1024 -max_total_time=60 \
//       /tmp/rx-corpus examples tests/cases/chain_expr_groups tests/cases/rulexpand_edges
//
// The first folder takes the new inputs; the others only seed it. Every
// nesting level costs a pass, so n opening brackets make about 2n passes
// over up to n words: -max_len=1024 keeps one input well under a second.

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "fuzz/fuzz_harness.h"
#include "rulexpand/cmdline.h"
#include "rulexpand/expand.h"

namespace {
/// The folder of the temporary files, of this process only.
std::string temp_dir;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::start();
  temp_dir = "/tmp/fuzz-" + std::to_string(::getpid()) + "-temp/";
  ::mkdir(temp_dir.c_str(), 0700);
  std::atexit([] {
    std::filesystem::remove_all(temp_dir);
    std::remove(("/tmp/fuzz-" + std::to_string(::getpid()) + ".syn").c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string name = fuzz::input_file(data, size, ".syn");
  rulexpand::rozloz_jmeno(name);
  rulexpand::ramdrive = temp_dir;
  int code = -1;
  try {
    rulexpand::zacni_pruchody(rulexpand::s1 + rulexpand::s2 + rulexpand::s3);
    while (rulexpand::proved_pruchod()) {
    }
    code = rulexpand::dokonci_beh(rulexpand::jmeno_snt());
  } catch (const fuzz::stop& s) {
    std::fprintf(stderr, "run-time error %d\n", s.code);
    std::abort();
  }
  if (code != 0 && code != 1) std::abort();
  if (!std::filesystem::is_empty(temp_dir)) std::abort();  // a temporary file left behind
  std::remove(rulexpand::jmeno_snt().c_str());
  return 0;
}
