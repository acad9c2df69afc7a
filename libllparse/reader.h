#pragma once
// Where a lexer or a token-stream reader reads its input: bytes held in
// memory, an open descriptor, or a file opened by its path.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace llparse {

/// Where a lexer reads its input: fills up to n bytes of buf and returns
/// how many (0 at the end); a negative number -N is run-time error N, a
/// count past n run-time error 100. An empty function reads as no bytes.
using reader = std::function<long(char* buf, std::size_t n)>;

/// A reader over bytes held in memory (they must outlive it).
reader memory_reader(std::string_view bytes);
/// A reader of the open descriptor fd (0 for standard input), block by
/// block as the lexer asks; the caller closes fd after the last read.
reader file_reader(int fd);
/// A reader of the file at `path`, opened now and closed with the last copy
/// of the reader. A file that cannot be opened fails at the first read, by
/// its run-time error (2 no such file, 3 no such folder, 5 access denied).
reader file_reader(const std::string& path);

}  // namespace llparse
