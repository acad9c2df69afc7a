#include "platform/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime.h"
#include "platform/test_files.h"

namespace {

using test_files::contents;
using test_files::temp_name;

TEST(TextFile, WritesCrLfLinesAndAlignedNumbers) {
  std::string name = temp_name("text");
  platform::text_file f;
  f.assign(name);
  f.rewrite();
  f.write("n=");
  f.write_int(42, 5);
  f.write_int(-7);
  f.write_int(123456, 4);
  f.writeln();
  f.write_uint(65535, 4);
  f.writeln("x");
  f.close();
  EXPECT_EQ(contents(name), "n=   42-7123456\r\n65535x\r\n");

  f.reset();
  std::string back;
  while (!f.eof()) back.push_back(f.read_char());
  f.close();
  EXPECT_EQ(back, "n=   42-7123456\r\n65535x\r\n");
  unlink(name.c_str());
}

TEST(BinFile, MovesLittleEndianWordsAndBlocks) {
  std::string name = temp_name("bin");
  platform::bin_file f;
  f.assign(name);
  f.rewrite();
  f.write_word(0x1234);
  f.write_byte(7);
  f.block_write("abc", 3);
  f.close();
  EXPECT_EQ(contents(name), std::string("\x34\x12\x07" "abc", 6));
  f.reset();
  EXPECT_EQ(f.file_size(), 6);
  EXPECT_EQ(f.read_word(), 0x1234);
  EXPECT_EQ(f.read_byte(), 7);
  char buf[8];
  EXPECT_EQ(f.block_read(buf, sizeof buf), 3u);
  EXPECT_EQ(f.block_read(buf, sizeof buf), 0u);
  f.close();
  unlink(name.c_str());
}

// Each failure ends the program with its run-time error and the place named.
TEST(FileErrors, EndWithTheMatchingRuntimeError) {
  EXPECT_EXIT(
      {
        platform::place here("otevri");
        platform::text_file f;
        f.assign("/nonexistent-file-for-test");
        f.reset();
      },
      testing::ExitedWithCode(2), "Runtime error 2 at otevri\\.");
  EXPECT_EXIT(
      {
        platform::bin_file f;
        f.assign("/nonexistent-dir-for-test/x");
        f.rewrite();
      },
      testing::ExitedWithCode(3), "Runtime error 3 at");
  EXPECT_EXIT(
      {
        platform::bin_file f;
        f.assign("/tmp");
        f.reset();
      },
      testing::ExitedWithCode(5), "Runtime error 5 at");
  EXPECT_EXIT(
      {
        platform::text_file f;
        f.assign("/dev/full");
        f.rewrite();
        f.writeln("lost");
        f.close();
      },
      testing::ExitedWithCode(101), "Runtime error 101 at");
  EXPECT_EXIT(
      {
        platform::bin_file f;
        f.assign("/dev/null");
        f.reset();
        f.read_word();
      },
      testing::ExitedWithCode(100), "Runtime error 100 at");
  // Opened without following links, only a regular file is taken: a planted
  // link or FIFO is access denied, and the FIFO does not block the open.
  std::string fifo = temp_name("fifo"), link = temp_name("link");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/null", link.c_str()), 0);
  for (const std::string& planted : {fifo, link}) {
    EXPECT_EXIT(
        {
          platform::text_file f;
          f.assign(planted);
          f.set_no_follow(true);
          f.rewrite();
        },
        testing::ExitedWithCode(5), "Runtime error 5 at")
        << planted;
    EXPECT_EXIT(
        {
          platform::bin_file f;
          f.assign(planted);
          f.set_no_follow(true);
          f.reset();
        },
        testing::ExitedWithCode(5), "Runtime error 5 at")
        << planted;
  }
  ::unlink(fifo.c_str());
  ::unlink(link.c_str());
  EXPECT_EXIT(
      {
        char* argv0 = nullptr;
        platform::set_command_line(0, &argv0);  // a closed pipe fails the write
        int p[2];
        if (::pipe(p) != 0) std::_Exit(99);
        ::close(p[0]);
        ::dup2(p[1], 1);
        platform::text_file f;
        f.assign("");
        f.rewrite();
        f.writeln("lost");
        f.close();
      },
      testing::ExitedWithCode(101), "Runtime error 101 at");
}

}  // namespace
