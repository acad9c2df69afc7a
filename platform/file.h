#pragma once
// Files: text files read by character and written by string, character and
// number; untyped files moved in blocks. Every failure is a run-time error.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

/// A text file. The empty name is the process's standard output (writing)
/// or standard input (reading). Lines end with CR LF, on standard output LF.
class text_file {
 public:
  text_file() = default;
  ~text_file();
  text_file(const text_file&) = delete;
  text_file& operator=(const text_file&) = delete;

  /// Binds the file to a name; it stays closed.
  void assign(std::string name);
  /// Opens the named file for reading.
  void reset();
  /// Creates the named file (replacing one) for writing.
  void rewrite();
  /// Writes out what is buffered and closes; closing a closed file does nothing.
  void close();
  bool is_open() const { return fd_ >= 0; }
  const std::string& name() const { return name_; }
  /// Open without following a symbolic link in the last component.
  void set_no_follow(bool on) { no_follow_ = on; }
  /// Ends lines with LF, as standard output does (for a file that stands in for it).
  void set_lf_lines(bool on) { lf_lines_ = on; }

  /// True when every byte has been read.
  bool eof() { return pos_ < buf_.size() ? false : refill_empty(); }
  /// The next byte; reading past the end is run-time error 100.
  char read_char() { return pos_ < buf_.size() ? buf_[pos_++] : read_char_refilled(); }

  void write(std::string_view s);
  void write(char c);
  /// Writes n right-aligned in a field of `width` characters (wider if needed).
  void write_int(long n, int width = 0);
  /// Writes n as an unsigned number, right-aligned like write_int.
  void write_uint(unsigned long n, int width = 0);
  /// Ends a line.
  void writeln();
  void writeln(std::string_view s) {
    write(s);
    writeln();
  }

 private:
  void open(int flags, bool writing);
  void fill();
  void flush();
  /// Reads the next block; true when none is left.
  bool refill_empty();
  char read_char_refilled();

  std::string name_;
  int fd_ = -1;
  bool writing_ = false;
  bool owns_fd_ = false;
  bool console_ = false;  // a terminal: writes pass through the screen
  bool no_follow_ = false;
  bool lf_lines_ = false;
  std::string buf_;
  std::size_t pos_ = 0;  // read position in buf_
  bool at_end_ = false;
};

/// An untyped file with one-byte records, moved in blocks.
class bin_file {
 public:
  bin_file() = default;
  ~bin_file();
  bin_file(const bin_file&) = delete;
  bin_file& operator=(const bin_file&) = delete;

  void assign(std::string name);
  /// Opens the named file for reading.
  void reset();
  /// Creates the named file (replacing one) for writing.
  void rewrite();
  void close();
  bool is_open() const { return fd_ >= 0; }
  const std::string& name() const { return name_; }
  void set_no_follow(bool on) { no_follow_ = on; }

  /// The size of the open file in bytes.
  long file_size();
  /// Reads up to n bytes; returns how many arrived (0 at the end).
  std::size_t block_read(void* buf, std::size_t n);
  /// Reads exactly n bytes; a file that ends early is run-time error 100.
  void read_exact(void* buf, std::size_t n);
  /// Writes n bytes; a short write (a full device) is run-time error 101.
  void block_write(const void* buf, std::size_t n);

  /// A 16-bit number, least significant byte first.
  std::uint16_t read_word();
  void write_word(std::uint16_t w);
  std::uint8_t read_byte();
  void write_byte(std::uint8_t b);

 private:
  void open(int flags, bool writing);
  void flush();

  std::string name_;
  int fd_ = -1;
  bool writing_ = false;
  bool no_follow_ = false;
  std::string buf_;  // pending writes, or read-ahead
  std::size_t pos_ = 0;
};

/// The run-time error number of a failed open of `name` with errno `err`:
/// a missing file is 2, a missing directory on the way to it 3.
int open_error_code(const std::string& name, int err, bool writing);

/// Deletes a file; failure is a run-time error.
void erase_file(const std::string& name);

}  // namespace platform
