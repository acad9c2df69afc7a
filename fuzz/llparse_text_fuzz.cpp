// Fuzzes llparse on source text: the Pascal table through the built-in
// lexer and the parser. The first byte picks a stack limit, the last a
// look-ahead.

#include "fuzz/llparse_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  llparse_fuzz::pascal();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::shared_ptr<const llparse::lexicon> lex = llparse::make_lexicon(llparse_fuzz::pascal(), {});
  std::size_t limit = size > 0 && data[0] < 16 ? 2 + data[0] * 4 : llparse::default_stack_limit;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  unsigned last = size > 0 ? data[size - 1] : 3;
  llparse_fuzz::parse_twice([&] { return llparse::lexer(lex, llparse::memory_reader(text)); }, limit,
                            llparse_fuzz::pascal(), llparse_fuzz::lookahead_of(last),
                            llparse_fuzz::max_errors_of(last));
  return 0;
}
