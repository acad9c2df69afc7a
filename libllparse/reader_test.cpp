/*
 * Drains readers into strings, a failure appended as its error number, so that data and errors
 * compare alike. One test reads real files and memory and counts open descriptors around a
 * reader's life; the other provokes failures by path and by descriptor.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "libllparse/llparse.h"
#include "platform/io.h"
#include "platform/test_files.h"

using namespace llparse;

namespace {

/// All that `in` reads, a few bytes at a time; "!N" at run-time error N.
std::string read_all(reader in) {
  std::string out;
  // Shorter than the inputs, so a reader must keep its place between calls: "abcdefgh" comes as 5
  // bytes, 3, then 0.
  char buf[5];
  while (true) {
    long n = in(buf, sizeof buf);
    if (n < 0) return out + "!" + std::to_string(-n);
    if (n == 0) return out;
    out.append(buf, static_cast<std::size_t>(n));
  }
}

/// How many descriptors the process has open.
std::ptrdiff_t open_descriptors() {
  // Listing the folder takes a descriptor too, so only the difference between two counts matters.
  return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator{});
}

TEST(Reader, AFileIsReadByItsPathOrItsDescriptor) {
  std::string name = test_files::temp_name("reader.pas");
  test_files::put_file(name, "program p;\nbegin end.\n");
  std::size_t before = open_descriptors();
  {
    reader in = file_reader(name);
    reader copy = in;
    EXPECT_EQ(read_all(copy), "program p;\nbegin end.\n");
    // Copies share one descriptor and its offset, which reading `copy` left at the end.
    EXPECT_EQ(read_all(in), "");
  }
  EXPECT_EQ(open_descriptors(), before);  // closed with the last copy

  int fd = ::open(name.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(read_all(file_reader(fd)), "program p;\nbegin end.\n");
  EXPECT_EQ(::close(fd), 0);  // still the caller's to close
  EXPECT_EQ(read_all(memory_reader("abcdefgh")), "abcdefgh");
}

TEST(Reader, AFileThatCannotBeReadIsItsRuntimeError) {
  std::string dir = test_files::temp_name("reader-dir");
  std::filesystem::create_directory(dir);
  EXPECT_EQ(read_all(file_reader(dir + "/none.pas")), "!2");
  EXPECT_EQ(read_all(file_reader(dir + "/no/none.pas")), "!3");
  EXPECT_EQ(read_all(file_reader(dir)), "!5");
  // Nothing is opened here: the read itself fails, with EBADF.
  EXPECT_EQ(read_all(file_reader(-1)), "!" + std::to_string(platform::io_error_code(EBADF, false)));
}

}  // namespace
