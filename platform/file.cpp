#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <exception>
#include <utility>
#include <vector>

#include "platform/io.h"
#include "platform/runtime.h"
#include "platform/screen.h"

namespace platform {

in_place_note on_in_place = nullptr;
write_check on_write = nullptr;

namespace {

// What failed, as the line before a run-time error says it.
constexpr const char* nelze_otevrit = "nelze otevrit";
constexpr const char* nelze_vytvorit = "nelze vytvorit";
constexpr const char* nelze_cist = "nelze cist";
constexpr const char* nelze_zapsat = "nelze zapsat";
constexpr const char* konci_predcasne = "konci predcasne";
constexpr const char* nelze_nahradit = "nelze nahradit";

/// Ends the program with the run-time error of a failed open (or another
/// operation by name, `what`) of `name`, naming the file.
[[noreturn]] void open_error(const std::string& name, int err, bool writing,
                             const char* what = nullptr) {
  file_error(name, what != nullptr ? what : writing ? nelze_vytvorit : nelze_otevrit,
             open_error_code(name, err, writing));
}

/// Opens `name`; a directory counts as access denied. With `no_follow`
/// only a regular file is taken: a link, a FIFO or a device planted under
/// the name is access denied too (and a FIFO cannot block the open; on the
/// regular file that remains, non-blocking means nothing). `regular` tells
/// what was opened.
int open_file(const std::string& name, int flags, bool no_follow, bool writing, bool* regular = nullptr) {
  if (no_follow) flags |= O_NOFOLLOW | O_NONBLOCK;
  int fd = open_fd(name, flags | O_CLOEXEC, 0666);
  if (fd < 0) open_error(name, errno, writing);
  struct stat st;
  bool known = ::fstat(fd, &st) == 0;
  if (known && (S_ISDIR(st.st_mode) || (no_follow && !S_ISREG(st.st_mode)))) {
    ::close(fd);
    file_error(name, writing ? nelze_vytvorit : nelze_otevrit, access_denied);
  }
  if (regular != nullptr) *regular = known && S_ISREG(st.st_mode);
  return fd;
}

/// Writes all of `data` to fd, the file `name`; a failed or short write is
/// run-time error 101.
void write_all(const std::string& name, int fd, const char* data, std::size_t n) {
  if (on_write != nullptr && n > 0) {
    if (int err = on_write(fd); err != 0) file_error(name, nelze_zapsat, io_error_code(err, true));
  }
  if (int err = write_out(fd, std::string_view(data, n)); err != 0)
    file_error(name, nelze_zapsat, io_error_code(err, true));
}

/// Reads up to n bytes of the file `name` into buf; returns how many arrived.
std::size_t read_some(const std::string& name, int fd, char* buf, std::size_t n) {
  long r = read_fd(fd, buf, n);
  if (r < 0) file_error(name, nelze_cist, io_error_code(errno, false));
  return static_cast<std::size_t>(r);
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

/// The process's file-creation mask.
mode_t current_umask() {
  mode_t m = ::umask(0);
  ::umask(m);
  return m;
}

/// True when the folder `dir` keeps others from renaming over `st`, a file
/// in it: a sticky folder (such as /tmp) owned by someone else, and a file
/// of someone else.
bool sticky_refuses(const std::string& dir, const struct stat& st) {
  struct stat d;
  if (::stat(dir.empty() ? "." : dir.c_str(), &d) != 0 || !(d.st_mode & S_ISVTX)) return false;
  uid_t me = ::geteuid();
  return me != 0 && st.st_uid != me && d.st_uid != me;
}

/// The file that `name` stands for: the name itself, or the end of its
/// chain of links. False for a link that leads nowhere.
bool resolve(const std::string& name, std::string& target, struct stat& st, bool& exists) {
  target = name;
  exists = ::lstat(name.c_str(), &st) == 0;
  if (!exists || !S_ISLNK(st.st_mode)) return true;
  char* real = ::realpath(name.c_str(), nullptr);
  if (real == nullptr) return false;
  target = real;
  std::free(real);
  exists = ::stat(target.c_str(), &st) == 0;
  return true;
}

/// Moves the file `from` over `to`; 0 or the errno of the failure. A file
/// that `to` names already is exchanged with `from` at once, and `from`,
/// which then names the old file, is removed: renaming over an existing
/// file makes some file systems (ext4) write the new one out first, which
/// costs several times the rename. The name holds a whole file throughout.
int replace_name(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  // No file under the name yet, or a file system that exchanges none.
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

/// A file written whole and closed that waits beside its name for
/// replace_held.
struct held_file {
  std::string temp, target;
  int entry;
  pid_t owner;
};
std::vector<held_file> held;
bool holding = false;

/// A name beside `target` for the file that takes its bytes: hidden, and
/// told apart by the process and the attempt.
std::string temp_beside(const std::string& target, int attempt) {
  std::string::size_type slash = target.rfind('/');
  std::string::size_type base = slash == std::string::npos ? 0 : slash + 1;
  std::string name = target.substr(0, base);
  name += '.';
  name.append(target, base);
  name += ".tmp";
  name += std::to_string(::getpid());
  if (attempt > 0) {
    name += '-';
    name += std::to_string(attempt);
  }
  return name;
}

}  // namespace

// ---- file_base ----

namespace {
/// The buffer a closed file gave back, for the next file to take: files
/// that follow one another use the same memory, whose pages are touched
/// once.
char* spare_buffer = nullptr;
}  // namespace

void file_base::take_buffer() {
  if (buf_) return;
  if (spare_buffer != nullptr)
    buf_.reset(std::exchange(spare_buffer, nullptr));
  else
    buf_ = std::make_unique_for_overwrite<char[]>(buffer_size);
  cap_ = buffer_size;
}

void file_base::give_buffer() {
  if (!buf_ || spare_buffer != nullptr) return;
  spare_buffer = buf_.release();
  cap_ = 0;
  pos_ = end_ = len_ = 0;
}

file_base::~file_base() {
  if (fd_ < 0) return;
  if (writing_ && !temp_.empty()) {
    ::close(fd_);
    if (temp_owner_ == ::getpid()) {
      ::unlink(temp_.c_str());
      finished_file(entry_);
    }
    return;
  }
  if (writing_ && std::uncaught_exceptions() == 0) {
    close();
    return;
  }
  if (owns_fd_) ::close(fd_);
}

void file_base::open(bool writing) {
  close();
  writing_ = writing;
  pos_ = end_ = len_ = 0;
  at_end_ = false;
  target_.clear();
  temp_.clear();
  entry_ = -1;
  owns_fd_ = !name_.empty();
  // Only what is written can pass through the screen: standard output, or
  // a file written in place that may be a terminal.
  bool regular = false;
  if (name_.empty())
    fd_ = writing ? 1 : 0;
  else if (!writing)
    fd_ = open_file(name_, O_RDONLY, no_follow_, false);
  else if (no_follow_)
    fd_ = open_file(name_, O_WRONLY | O_CREAT | O_TRUNC, true, true, &regular);
  else
    fd_ = open_output(regular);
  console_ = writing && !regular && ::isatty(fd_);
}

int file_base::open_output(bool& regular) {
  const int in_place = O_WRONLY | O_CREAT | O_TRUNC;
  struct stat st;
  bool exists;
  // A link that leads nowhere, a device, a FIFO or a folder (which the open
  // refuses) is opened as it stands.
  if (!resolve(name_, target_, st, exists) || (exists && !S_ISREG(st.st_mode)))
    return open_file(name_, in_place, false, true, &regular);
  // A file the program may not write stays as it is, as it would in place.
  if (exists && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0)
    open_error(target_, errno, true, nelze_zapsat);
  if (exists && sticky_refuses(folder_of(target_), st)) return open_file(name_, in_place, false, true, &regular);
  mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~current_umask());
  for (int attempt = 0;; ++attempt) {
    std::string temp = temp_beside(target_, attempt);
    int fd;
    {
      // A signal between creating the file and entering it would leave it.
      signals_held held;
      fd = open_fd(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd >= 0) entry_ = unfinished_file(temp);
    }
    if (fd >= 0) {
      temp_ = std::move(temp);
      temp_owner_ = ::getpid();
      // The file it replaces keeps its owner where the system lets it (the
      // superuser's files only), and its mode.
      if (exists && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
      }
      ::fchmod(fd, mode);
      regular = true;
      return fd;
    }
    int err = errno;
    if (err == EEXIST && attempt < 100) continue;
    // The folder takes no new name: the file is written in place.
    if (err == EACCES || err == EPERM || err == EROFS || err == ENAMETOOLONG || err == EEXIST)
      return open_file(name_, in_place, false, true, &regular);
    // Named by the file the user asked for: the one beside it is the program's own.
    open_error(target_, err, true);
  }
}

void file_base::reset() { open(false); }
void file_base::rewrite() { open(true); }

void file_base::flush() {
  if (len_ == 0) return;
  std::size_t n = len_;
  len_ = 0;  // nothing is written twice should the write fail
  // Text written to a closed file goes nowhere, as before it was opened.
  if (fd_ < 0 || !writing_) return;
  if (console_)
    screen().console_write(fd_, std::string_view(buf_.get(), n));
  else
    write_all(name_, fd_, buf_.get(), n);
}

void file_base::append_slow(const char* data, std::size_t n) {
  take_buffer();
  flush();
  if (n < cap_) {
    std::memcpy(buf_.get(), data, n);
    len_ = n;
  } else if (fd_ >= 0 && writing_) {
    if (console_)
      screen().console_write(fd_, std::string_view(data, n));
    else
      write_all(name_, fd_, data, n);
  }
}

void file_base::close() {
  if (fd_ < 0) return;
  if (writing_) flush();
  int fd = fd_;
  bool owns = owns_fd_;
  fd_ = -1;
  if (owns) give_buffer();
  if (owns && ::close(fd) != 0 && errno != EINTR)
    file_error(name_, writing_ ? nelze_zapsat : nelze_cist, io_error_code(errno, writing_));
  if (!writing_ || !owns) return;
  if (temp_.empty()) {
    if (!no_follow_ && on_in_place != nullptr) on_in_place(name_);
    return;
  }
  // A child forked from the process that opened the file (a test's) leaves
  // the file to that process.
  if (temp_owner_ != ::getpid()) return;
  if (holding) {
    // It waits, still entered as unfinished, for the run's other files.
    held.push_back({temp_, target_, entry_, temp_owner_});
  } else {
    if (int err = replace_name(temp_, target_); err != 0) file_error(target_, nelze_nahradit, io_error_code(err, true));
    finished_file(entry_);
  }
  entry_ = -1;
  temp_.clear();
}

bool file_base::fill() {
  take_buffer();
  pos_ = 0;
  end_ = at_end_ || fd_ < 0 ? 0 : read_some(name_, fd_, buf_.get(), cap_);
  if (end_ == 0) at_end_ = true;
  return end_ > 0;
}

long file_base::file_size() {
  struct stat st;
  if (::fstat(fd_, &st) != 0) file_error(name_, nelze_cist, io_error_code(errno, false));
  return static_cast<long>(st.st_size);
}

// ---- text_file ----

char text_file::read_char_refilled() {
  if (!fill()) file_error(name_, konci_predcasne, disk_read_error);
  return buf_[pos_++];
}

void text_file::write_int(long n, int width) { write_number(*this, n, width); }
void text_file::write_uint(unsigned long n, int width) { write_number(*this, n, width); }

// ---- bin_file ----

std::size_t bin_file::block_read(void* buf, std::size_t n) {
  char* out = static_cast<char*>(buf);
  std::size_t done = 0;
  while (done < n) {
    if (pos_ == end_) {
      if (n - done >= buffer_size) {  // large blocks bypass the buffer
        std::size_t r = read_some(name_, fd_, out + done, n - done);
        if (r == 0) break;
        done += r;
        continue;
      }
      if (!fill()) break;
    }
    std::size_t take = std::min(n - done, end_ - pos_);
    std::memcpy(out + done, buf_.get() + pos_, take);
    pos_ += take;
    done += take;
  }
  return done;
}

void bin_file::read_exact(void* buf, std::size_t n) {
  if (block_read(buf, n) != n) file_error(name_, konci_predcasne, disk_read_error);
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
  if (::unlink(name.c_str()) != 0) open_error(name, errno, true, "nelze smazat");
}

void make_folder(const std::string& name) {
  std::string folder = name;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (::mkdir(folder.c_str(), 0777) == 0) return;
  int err = errno;
  struct stat st;
  if (err == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
  open_error(folder, err, true);
}

void hold_replacements(bool on) { holding = on; }

void replace_held() {
  // No signal comes between two of them: the files are replaced together.
  signals_held all;
  for (const held_file& h : held) {
    if (h.owner != ::getpid()) continue;
    if (int err = replace_name(h.temp, h.target); err != 0) file_error(h.target, nelze_nahradit, io_error_code(err, true));
    finished_file(h.entry);
  }
  held.clear();
}

namespace {

/// What move_over needs: the file `name` stands for, and whether `from`
/// can be moved over it at once (`st` and `exists` tell what is there).
bool movable(const std::string& from, const std::string& name, std::string& target, struct stat& st,
             bool& exists) {
  if (!resolve(name, target, st, exists) || (exists && !S_ISREG(st.st_mode))) return false;
  if (exists && (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 ||
                 sticky_refuses(folder_of(target), st)))
    return false;
  // One file system: the folder of the target holds the file moved.
  struct stat f, d;
  std::string dir = folder_of(target);
  return ::stat(from.c_str(), &f) == 0 && ::stat(dir.empty() ? "." : dir.c_str(), &d) == 0 && f.st_dev == d.st_dev;
}

}  // namespace

bool can_move_over(const std::string& from, const std::string& name) {
  std::string target;
  struct stat st;
  bool exists;
  return movable(from, name, target, st, exists);
}

bool move_over(const std::string& from, const std::string& name) {
  std::string target;
  struct stat st;
  bool exists;
  if (!movable(from, name, target, st, exists)) return false;
  if (exists && ::chmod(from.c_str(), st.st_mode & 07777) != 0) return false;
  return replace_name(from, target) == 0;
}

}  // namespace platform
