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
  llparse_fuzz::parse_twice(
      [&](llparse::parser& p, llparse::lex_error& fault) {
        llparse::lexer in(lex, llparse::memory_reader(text));
        return llparse::parse(in, p, fault);
      },
      limit, llparse_fuzz::pascal(), llparse_fuzz::lookahead_of(size > 0 ? data[size - 1] : 3));
  return 0;
}
