// Readers of a lexer's input: bytes held in memory, an open descriptor, or
// a file opened by its path; a failed read is its run-time error number.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "libllparse/reader.h"
#include "platform/io.h"
#include "platform/runtime.h"

namespace llparse {

namespace {

/// Reads up to n bytes of fd into buf: how many, 0 at the end, -N for run-time error N.
long read_some(int fd, char* buf, std::size_t n) {
  long got = platform::read_fd(fd, buf, n);
  return got >= 0 ? got : -platform::io_error_code(errno, false);
}

/// A descriptor that the reader opened, closed with its last copy; or the
/// run-time error of the open that failed.
struct opened_file {
  int fd = -1;
  int open_error = 0;
  opened_file(const opened_file&) = delete;
  opened_file& operator=(const opened_file&) = delete;
  explicit opened_file(const std::string& path) {
    fd = platform::open_fd(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) open_error = platform::open_error_code(path, errno, false);
  }
  ~opened_file() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

reader memory_reader(std::string_view bytes) {
  return [bytes](char* buf, std::size_t n) mutable {
    std::size_t take = std::min(n, bytes.size());
    if (take > 0) std::memcpy(buf, bytes.data(), take);
    bytes.remove_prefix(take);
    return static_cast<long>(take);
  };
}

reader file_reader(int fd) {
  return [fd](char* buf, std::size_t n) { return read_some(fd, buf, n); };
}

reader file_reader(const std::string& path) {
  auto file = std::make_shared<const opened_file>(path);
  return [file](char* buf, std::size_t n) -> long {
    return file->fd < 0 ? -file->open_error : read_some(file->fd, buf, n);
  };
}

}  // namespace llparse
