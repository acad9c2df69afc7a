/*
 * Wraps the system's open, read and write so that a call broken off by a signal is made again, and
 * turns an errno into a run-time error number. Failures are returned to the caller, who can pass
 * the errno on for its number; open_error_code looks at the folder first, then falls back to
 * io_error_code.
 */
#include "platform/io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/runtime.h"

namespace platform {

int open_fd(const std::string& path, int flags, unsigned mode) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags, static_cast<mode_t>(mode));
  } while (fd < 0 && errno == EINTR);
  return fd;
}

long read_fd(int fd, void* buf, std::size_t n) {
  ssize_t got;
  do {
    got = ::read(fd, buf, n);
  } while (got < 0 && errno == EINTR);
  return static_cast<long>(got);
}

int write_out(int fd, std::string_view s) {
  while (!s.empty()) {
    ssize_t n = ::write(fd, s.data(), s.size());
    if (n > 0) {
      s.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      // Waits up to 1000 ms for room; when none comes, the caller gets EAGAIN.
      if (::poll(&p, 1, 1000) > 0) continue;
      return EAGAIN;
    }
    // A write that took 0 bytes sets no errno and could repeat forever, hence EIO.
    return n < 0 ? errno : EIO;
  }
  return 0;
}

std::string folder_of(const std::string& name) {
  std::string::size_type slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

int io_error_code(int err, bool writing) {
  switch (err) {
    case ENOENT:
      return file_not_found;
    case ENOTDIR:
    case ENAMETOOLONG:
      return path_not_found;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ELOOP:
    case ETXTBSY:
    case EEXIST:
    case EMFILE:
    case ENFILE:
    case EBUSY:
    case ENXIO:  // a FIFO with no reader, a device that is not there
    case ENODEV:
      return access_denied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return disk_write_error;
    case ENOMEM:
      return heap_overflow;
    default:
      return writing ? disk_write_error : disk_read_error;
  }
}

int open_error_code(const std::string& name, int err, bool writing) {
  if (err == ENOENT) {
    std::string dir = folder_of(name);
    struct stat st;
    // ENOENT alone does not tell a missing file from a missing folder; a bare name is looked up in
    // ".".
    if (::stat(dir.empty() ? "." : dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return path_not_found;
  }
  return io_error_code(err, writing);
}

}  // namespace platform
