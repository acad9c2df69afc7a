#include "rulexpand/temp_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/io.h"

namespace rulexpand {

namespace {
/// The open directory whose lock this run holds, or -1.
int zamek = -1;
}  // namespace

void zamkni_docasne(const std::string& dir) {
  odemkni_docasne();
  // The lock is on the directory itself, so it needs no file of its own:
  // nothing is left behind, and no planted file can stand in for it.
  std::string path = dir.empty() ? "." : dir;
  int fd = platform::open_fd(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A directory that cannot be opened is reported by the first temporary
  // file created in it, with the run-time error of that file.
  if (fd < 0) return;
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    ::close(fd);  // a file system without locks: the run goes on unlocked
    return;
  }
  zamek = fd;
}

void odemkni_docasne() {
  if (zamek < 0) return;
  ::close(zamek);  // closing the directory releases its lock
  zamek = -1;
}

}  // namespace rulexpand
