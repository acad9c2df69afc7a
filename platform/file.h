#pragma once
// Files: text files read by character and written by string, character and
// number; untyped files moved in blocks. Every failure is a run-time error.
//
// A named file that is written never shows a partial state under its name:
// the bytes go to a file beside it, which is moved over the name when the
// file is closed; should the program end before that, the file beside it is
// removed and the name keeps what it held. Where no file can be put beside
// the name (it is not a regular file, or its folder takes no new name), the
// file is written in place, as an old program would, and on_in_place says so.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

/// Told the name of a file that was written in place, once it is closed.
using in_place_note = void (*)(const std::string& name);
extern in_place_note on_in_place;

/// For tests: asked before every write to a file, with its descriptor; a
/// result other than 0 fails the write with that errno (ENOSPC: a full disk).
using write_check = int (*)(int fd);
extern write_check on_write;

/// What both kinds of file share: the name, the descriptor and one buffer,
/// which holds either what was read ahead or what waits to be written.
class file_base {
 public:
  file_base(const file_base&) = delete;
  file_base& operator=(const file_base&) = delete;

  /// Binds the file to a name; it stays closed.
  void assign(std::string name) { name_ = std::move(name); }
  /// Opens the named file for reading.
  void reset();
  /// Creates the named file for writing; it replaces the file of that name
  /// when it is closed.
  void rewrite();
  /// Writes out what is buffered and closes; a file being written then
  /// takes its name. Closing a closed file does nothing.
  void close();
  bool is_open() const { return fd_ >= 0; }
  const std::string& name() const { return name_; }
  /// Opens without following a symbolic link in the last component, takes
  /// a regular file only, and writes in place: for the program's own
  /// temporary files.
  void set_no_follow(bool on) { no_follow_ = on; }
  /// The size of the open file in bytes.
  long file_size();

 protected:
  static constexpr std::size_t buffer_size = std::size_t(1) << 16;

  file_base() = default;
  /// An open file being written is closed (written out, failures reported),
  /// except one that was to replace its name: it was left unfinished, so
  /// it is removed and the name keeps what it held.
  ~file_base();

  void open(bool writing);
  /// Opens the named file for writing: the file beside it, or in place;
  /// `regular` tells whether a regular file was opened.
  int open_output(bool& regular);
  /// Writes out what is buffered.
  void flush();
  /// Gives the file its buffer: the one a closed file left, or a new one.
  void take_buffer();
  /// Leaves the buffer, once the file is closed, for the next file to take.
  void give_buffer();
  /// Reads the next block; false when none is left.
  bool fill();
  /// Appends bytes that do not fit the buffer's free room.
  void append_slow(const char* data, std::size_t n);
  void append(const char* data, std::size_t n) {
    if (n <= cap_ - len_) {
      copy_short(buf_.get() + len_, data, n);
      len_ += n;
    } else {
      append_slow(data, n);
    }
  }
  /// Copies n bytes; the short texts that make most of what is written
  /// (words) take a few moves instead of a call.
  static void copy_short(char* d, const char* s, std::size_t n) {
    if (n >= 8) {
      if (n > 16) {
        std::memcpy(d, s, n);
        return;
      }
      std::memcpy(d, s, 8);
      std::memcpy(d + n - 8, s + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(d, s, 4);
      std::memcpy(d + n - 4, s + n - 4, 4);
    } else if (n > 0) {
      d[0] = s[0];
      d[n / 2] = s[n / 2];
      d[n - 1] = s[n - 1];
    }
  }

  std::string name_;
  int fd_ = -1;
  bool writing_ = false;
  bool owns_fd_ = false;
  bool console_ = false;  // a terminal: writes pass through the screen
  bool no_follow_ = false;
  std::unique_ptr<char[]> buf_;  // cap_ bytes: buffer_size once the file was first used
  std::size_t cap_ = 0;
  std::size_t pos_ = 0, end_ = 0;  // reading: the bytes read ahead are [pos_, end_)
  std::size_t len_ = 0;            // writing: the bytes waiting are [0, len_)
  bool at_end_ = false;
  std::string target_;  // writing: the file the name stands for, links followed
  std::string temp_;    // writing: the file beside it that takes the bytes; "" in place
  int entry_ = -1;      // the temp among the files removed when the program ends early
  int temp_owner_ = 0;  // the process that made the temp
};

/// A text file. The empty name is the process's standard output (writing)
/// or standard input (reading). Lines end with CR LF, on standard output LF.
class text_file : public file_base {
 public:
  text_file() = default;

  /// Writes out what is buffered.
  using file_base::flush;
  /// Ends lines with LF, as standard output does (for a file that stands in for it).
  void set_lf_lines(bool on) { lf_lines_ = on; }

  /// True when every byte has been read.
  bool eof() { return pos_ < end_ ? false : !fill(); }
  /// The next byte; reading past the end is run-time error 100.
  char read_char() { return pos_ < end_ ? buf_[pos_++] : read_char_refilled(); }
  /// The bytes read ahead that nothing has taken yet, reading the next
  /// block when none are left; empty at the end of the file.
  std::string_view ahead() {
    if (pos_ == end_ && !fill()) return {};
    return std::string_view(buf_.get() + pos_, end_ - pos_);
  }
  /// The bytes read ahead that nothing has taken yet, without reading more.
  std::string_view ahead_now() const { return std::string_view(buf_.get() + pos_, end_ - pos_); }
  /// Takes the first n bytes of ahead().
  void take(std::size_t n) { pos_ += n; }

  void write(std::string_view s) { append(s.data(), s.size()); }
  /// Writes s and then the character c: a word and its separator, in one step.
  void write_then(std::string_view s, char c) {
    std::size_t n = s.size(), len = len_;
    if (n < cap_ - len) {
      char* d = buf_.get() + len;
      copy_short(d, s.data(), n);
      d[n] = c;
      len_ = len + n + 1;
    } else {
      write(s);
      write(c);
    }
  }
  void write(char c) {
    if (len_ < cap_)
      buf_[len_++] = c;
    else
      append_slow(&c, 1);
  }
  /// Writes n right-aligned in a field of `width` characters (wider if needed).
  void write_int(long n, int width = 0);
  /// Writes n as an unsigned number, right-aligned like write_int.
  void write_uint(unsigned long n, int width = 0);
  /// Ends a line.
  void writeln() {
    if (name_.empty() || lf_lines_) {
      write('\n');
      if (console_) flush();
    } else {
      write("\r\n");
    }
  }
  void writeln(std::string_view s) {
    write(s);
    writeln();
  }

 private:
  char read_char_refilled();

  bool lf_lines_ = false;
};

/// An untyped file with one-byte records, moved in blocks.
class bin_file : public file_base {
 public:
  bin_file() = default;

  /// Reads up to n bytes; returns how many arrived (0 at the end).
  std::size_t block_read(void* buf, std::size_t n);
  /// Reads exactly n bytes; a file that ends early is run-time error 100.
  void read_exact(void* buf, std::size_t n);
  /// Writes n bytes; a short write (a full device) is run-time error 101.
  void block_write(const void* buf, std::size_t n) { append(static_cast<const char*>(buf), n); }

  /// A 16-bit number, least significant byte first.
  std::uint16_t read_word();
  void write_word(std::uint16_t w);
  std::uint8_t read_byte();
  void write_byte(std::uint8_t b);
};

/// From now on a file written whole waits beside its name when it is
/// closed, until replace_held: the files of one run replace those of the
/// run before together, or, should the program end first, none of them.
void hold_replacements(bool on = true);
/// Moves every waiting file over its name, in the order they were closed,
/// with the signals held meanwhile.
void replace_held();

/// Deletes a file; failure is a run-time error.
void erase_file(const std::string& name);

/// Makes the folder `name` unless it is one already; failure (a missing
/// folder on the way, a file of that name) is the run-time error of a file
/// that cannot be created, naming the folder.
void make_folder(const std::string& name);

/// Moves the closed file `from` over the file that `name` stands for (links
/// followed), keeping the mode of the file it replaces, when that can be
/// done at once: both lie on one file system, and `name` is a regular file
/// the program may write, or none. False, with nothing changed, otherwise.
bool move_over(const std::string& from, const std::string& name);
/// True when move_over can move `from` over `name` (as far as can be told
/// before trying).
bool can_move_over(const std::string& from, const std::string& name);

}  // namespace platform
