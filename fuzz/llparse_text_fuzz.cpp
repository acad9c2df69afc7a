// Fuzzes llparse on source text: the Pascal table through the built-in
// lexer and the parser, then through the lexer of examples/pascal.lex
// (without events its plain tokens go from the scanner's run straight to
// the parser's fast path). The first byte picks a stack limit, the last a
// look-ahead.

#include <fstream>
#include <sstream>

#include "fuzz/llparse_fuzz.h"

namespace {

/// The lexicon of examples/pascal.lex (or $LLPARSE_FUZZ_LEXICON) for the Pascal table.
std::shared_ptr<const llparse::lexicon> description() {
  const char* path = std::getenv("LLPARSE_FUZZ_LEXICON");
  std::ifstream file(path != nullptr ? path : LLPARSE_FUZZ_LEXICON);
  std::stringstream text;
  text << file.rdbuf();
  std::vector<llparse::description_fault> faults;
  auto lex = llparse::make_lexicon(llparse_fuzz::pascal(), text.str(), faults);
  if (lex == nullptr) {
    std::fprintf(stderr, "pascal.lex: %s\n", faults.empty() ? "not read" : faults[0].message.c_str());
    std::abort();
  }
  return lex;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  llparse_fuzz::pascal();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::shared_ptr<const llparse::lexicon> built_in = llparse::make_lexicon(llparse_fuzz::pascal(), {});
  static const std::shared_ptr<const llparse::lexicon> described = description();
  std::size_t limit = size > 0 && data[0] < 16 ? 2 + data[0] * 4 : llparse::default_stack_limit;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  unsigned last = size > 0 ? data[size - 1] : 3;
  for (const auto& lex : {built_in, described})
    llparse_fuzz::parse_twice([&] { return llparse::lexer(lex, llparse::memory_reader(text)); }, limit,
                              llparse_fuzz::pascal(), llparse_fuzz::lookahead_of(last),
                              llparse_fuzz::max_errors_of(last));
  return 0;
}
