#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <charconv>

#include "platform/runtime.h"
#include "platform/screen.h"

namespace platform {

int open_error_code(const std::string& name, int err, bool writing) {
  if (err == ENOENT) {
    std::string::size_type slash = name.rfind('/');
    std::string dir = slash == std::string::npos ? "." : name.substr(0, slash + 1);
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return path_not_found;
  }
  return io_error_code(err, writing);
}

namespace {

constexpr std::size_t buffer_size = 1 << 16;

/// Ends the program with the run-time error of a failed open.
[[noreturn]] void open_error(const std::string& name, int err, bool writing) {
  runtime_error(open_error_code(name, err, writing));
}

/// Opens `name`; a directory counts as access denied. With `no_follow`
/// only a regular file is taken: a link, a FIFO or a device planted under
/// the name is access denied too (and a FIFO cannot block the open).
int open_file(const std::string& name, int flags, bool no_follow, bool writing) {
  if (no_follow) flags |= O_NOFOLLOW | O_NONBLOCK;
  int fd;
  do {
    fd = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) open_error(name, errno, writing);
  struct stat st;
  if (::fstat(fd, &st) == 0 && (S_ISDIR(st.st_mode) || (no_follow && !S_ISREG(st.st_mode)))) {
    ::close(fd);
    runtime_error(access_denied);
  }
  if (no_follow) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

/// Writes all of `data` to fd; a failed or short write is run-time error 101.
void write_all(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) io_error(errno, true);
    if (w == 0) runtime_error(disk_write_error);
    data += w;
    n -= static_cast<std::size_t>(w);
  }
}

/// Reads up to n bytes into buf; returns how many arrived.
std::size_t read_some(int fd, char* buf, std::size_t n) {
  for (;;) {
    ssize_t r = ::read(fd, buf, n);
    if (r >= 0) return static_cast<std::size_t>(r);
    if (errno != EINTR) io_error(errno, false);
  }
}

/// Writes n in decimal, right-aligned in a field of `width`.
template <class N>
void write_number(text_file& f, N n, int width) {
  char digits[32];
  auto res = std::to_chars(digits, digits + sizeof digits, n);
  int len = static_cast<int>(res.ptr - digits);
  for (int i = len; i < width; ++i) f.write(' ');
  f.write(std::string_view(digits, static_cast<std::size_t>(len)));
}

}  // namespace

// ---- text_file ----

text_file::~text_file() {
  if (fd_ >= 0 && owns_fd_) ::close(fd_);
}

void text_file::assign(std::string name) { name_ = std::move(name); }

void text_file::open(int flags, bool writing) {
  close();
  writing_ = writing;
  buf_.clear();
  pos_ = 0;
  at_end_ = false;
  if (name_.empty()) {
    fd_ = writing ? 1 : 0;
    owns_fd_ = false;
  } else {
    fd_ = open_file(name_, flags, no_follow_, writing);
    owns_fd_ = true;
  }
  console_ = writing && ::isatty(fd_);
}

void text_file::reset() { open(O_RDONLY, false); }
void text_file::rewrite() { open(O_WRONLY | O_CREAT | O_TRUNC, true); }

void text_file::flush() {
  if (fd_ < 0 && !buf_.empty()) {
    buf_.clear();  // text written to a closed file goes nowhere, as before it was opened
    return;
  }
  if (!writing_ || buf_.empty()) return;
  std::string out;
  out.swap(buf_);  // nothing is written twice should the write fail
  if (console_)
    screen().console_write(fd_, out);
  else
    write_all(fd_, out.data(), out.size());
}

void text_file::close() {
  if (fd_ < 0) return;
  flush();
  int fd = fd_;
  bool owns = owns_fd_;
  fd_ = -1;
  if (owns && ::close(fd) != 0 && errno != EINTR) io_error(errno, writing_);
}

void text_file::fill() {
  buf_.resize(buffer_size);
  std::size_t n = at_end_ ? 0 : read_some(fd_, buf_.data(), buffer_size);
  buf_.resize(n);
  pos_ = 0;
  if (n == 0) at_end_ = true;
}

bool text_file::refill_empty() {
  fill();
  return buf_.empty();
}

char text_file::read_char_refilled() {
  if (refill_empty()) runtime_error(disk_read_error);
  return buf_[pos_++];
}

void text_file::write(std::string_view s) {
  buf_.append(s);
  if (buf_.size() >= buffer_size) flush();
}

void text_file::write(char c) {
  buf_.push_back(c);
  if (buf_.size() >= buffer_size) flush();
}

void text_file::write_int(long n, int width) { write_number(*this, n, width); }
void text_file::write_uint(unsigned long n, int width) { write_number(*this, n, width); }

void text_file::writeln() {
  if (name_.empty() || lf_lines_) {
    write('\n');
    if (console_) flush();
  } else {
    write("\r\n");
  }
}

// ---- bin_file ----

bin_file::~bin_file() {
  if (fd_ >= 0) ::close(fd_);
}

void bin_file::assign(std::string name) { name_ = std::move(name); }

void bin_file::open(int flags, bool writing) {
  close();
  writing_ = writing;
  buf_.clear();
  pos_ = 0;
  fd_ = open_file(name_, flags, no_follow_, writing);
}

void bin_file::reset() { open(O_RDONLY, false); }
void bin_file::rewrite() { open(O_WRONLY | O_CREAT | O_TRUNC, true); }

void bin_file::flush() {
  if (!writing_ || buf_.empty() || fd_ < 0) return;
  std::string out;
  out.swap(buf_);
  write_all(fd_, out.data(), out.size());
}

void bin_file::close() {
  if (fd_ < 0) return;
  flush();
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) io_error(errno, writing_);
}

long bin_file::file_size() {
  struct stat st;
  if (::fstat(fd_, &st) != 0) io_error(errno, false);
  return static_cast<long>(st.st_size);
}

std::size_t bin_file::block_read(void* buf, std::size_t n) {
  char* out = static_cast<char*>(buf);
  std::size_t done = 0;
  while (done < n) {
    if (pos_ == buf_.size()) {
      if (n - done >= buffer_size) {  // large blocks bypass the buffer
        std::size_t r = read_some(fd_, out + done, n - done);
        if (r == 0) break;
        done += r;
        continue;
      }
      buf_.resize(buffer_size);
      buf_.resize(read_some(fd_, buf_.data(), buffer_size));
      pos_ = 0;
      if (buf_.empty()) break;
    }
    std::size_t take = std::min(n - done, buf_.size() - pos_);
    std::copy_n(buf_.data() + pos_, take, out + done);
    pos_ += take;
    done += take;
  }
  return done;
}

void bin_file::read_exact(void* buf, std::size_t n) {
  if (block_read(buf, n) != n) runtime_error(disk_read_error);
}

void bin_file::block_write(const void* buf, std::size_t n) {
  buf_.append(static_cast<const char*>(buf), n);
  if (buf_.size() >= buffer_size) flush();
}

std::uint16_t bin_file::read_word() {
  unsigned char b[2];
  read_exact(b, 2);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

void bin_file::write_word(std::uint16_t w) {
  unsigned char b[2] = {static_cast<unsigned char>(w & 0xFF), static_cast<unsigned char>(w >> 8)};
  block_write(b, 2);
}

std::uint8_t bin_file::read_byte() {
  unsigned char b;
  read_exact(&b, 1);
  return b;
}

void bin_file::write_byte(std::uint8_t b) { block_write(&b, 1); }

void erase_file(const std::string& name) {
  if (::unlink(name.c_str()) != 0) open_error(name, errno, true);
}

}  // namespace platform
