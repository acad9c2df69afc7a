/*
 * Asks stat for the modification time, so a symbolic link gives that of its target.
 */
#include "platform/file_time.h"

#include <sys/stat.h>

namespace platform {

std::optional<std::int64_t> modified_ns(const std::string& name) {
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) return std::nullopt;
  return std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace platform
