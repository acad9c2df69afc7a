// Fuzzes llparse on token streams for the Pascal table: the input read as
// a token stream, or (first byte odd) each further byte taken as a terminal;
// the last byte picks a look-ahead.

#include <vector>

#include "fuzz/llparse_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  llparse_fuzz::pascal();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const llparse::table& t = llparse_fuzz::pascal();
  if (size == 0) return 0;
  std::size_t limit = data[0] < 32 ? 2 + data[0] : llparse::default_stack_limit;
  std::size_t lookahead = llparse_fuzz::lookahead_of(data[size - 1]);
  std::size_t max_errors = llparse_fuzz::max_errors_of(data[size - 1]);
  if (data[0] & 1) {
    std::vector<llparse::token> list;
    for (std::size_t i = 1; i < size; ++i)
      list.push_back({data[i] % (t.terminals + 1), "x", 1, static_cast<long>(i)});
    list.push_back({0, {}, 1, static_cast<long>(size)});
    llparse_fuzz::parse_list_twice(list, limit, t, lookahead, max_errors);
  } else {
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    llparse_fuzz::parse_twice([&] { return llparse::token_reader(t, llparse::memory_reader(text)); }, limit, t,
                              lookahead, max_errors);
  }
  return 0;
}
