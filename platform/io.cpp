#include "platform/io.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/runtime.h"

namespace platform {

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
    if (::stat(dir.empty() ? "." : dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return path_not_found;
  }
  return io_error_code(err, writing);
}

}  // namespace platform
