/*
 * Exercises files on the real file system: what writing leaves on disk, what reading gives back,
 * and how failures end the program. Runs meant to fail end in a process of their own, so the test
 * can look at what they left. The replacement tests write over an old file in a fresh folder, then
 * compare contents and the list of names, which shows up leftover temporary files. Holding and the
 * in-place hook apply process-wide, so tests that set them put them back.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <vector>

#include "platform/runtime.h"
#include "platform/test_files.h"

namespace {

using test_files::contents;
using test_files::names_in;
using test_files::temp_name;

TEST(TextFile, WritesCrLfLinesAndAlignedNumbers) {
  std::string name = temp_name("text");
  platform::text_file f;
  f.assign(name);
  f.rewrite();
  f.write("n=");
  // Width 5 pads 42 with three spaces; -7 has the default width 0 and 123456 is wider than its
  // field of 4, so neither is padded or cut.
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
  // The word 0x1234 lies as 34 12. The literal is split before abc because a hex escape would take
  // those letters as further digits; 2 + 1 + 3 bytes make 6.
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

TEST(MakeFolder, MakesAFolderOnceAndTakesOneThatIsThere) {
  std::string dir = temp_name("folder");
  platform::make_folder(dir + "/");
  platform::make_folder(dir);
  struct stat st;
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  ::rmdir(dir.c_str());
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
  // The message names the folder without the closing slash it was given.
  EXPECT_EXIT(platform::make_folder("/nonexistent-dir-for-test/x/"), testing::ExitedWithCode(3),
              "/nonexistent-dir-for-test/x: soubor nelze vytvorit\nRuntime error 3 at");
  EXPECT_EXIT(platform::make_folder("/dev/null"), testing::ExitedWithCode(5),
              "/dev/null: soubor nelze vytvorit\nRuntime error 5 at");
  // The short line fits the buffer, so the full device is first met when close writes it out; an
  // error there must still end the program.
  EXPECT_EXIT(
      {
        platform::text_file f;
        f.assign("/dev/full");
        f.rewrite();
        f.writeln("lost");
        f.close();
      },
      testing::ExitedWithCode(101), "Runtime error 101 at");
  // /dev/null opens but holds no bytes, so asking for two is a read past the end.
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
  // Standard output becomes a pipe whose reading end is closed, and the empty name writes there.
  // Exit code 99 marks a pipe that could not be made, apart from the expected 101.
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

namespace {

/// A fresh empty folder of this test process, its name ending in "/".
std::string fresh_folder(const std::string& tag) {
  // Emptied first, because the tests compare the folder's whole list of names and a leftover would
  // fail them.
  std::string dir = temp_name(tag);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir + "/";
}

/// Writes `text` to `name` through a text file (`bin` false) or an untyped one.
void write_whole(const std::string& name, const std::string& text, bool bin) {
  if (bin) {
    platform::bin_file f;
    f.assign(name);
    f.rewrite();
    // Pieces of 1000 bytes make the buffer fill across calls: 65 pieces take 65000 of its 65536
    // bytes and the 66th no longer fits. The last piece is whatever remains.
    for (std::size_t i = 0; i < text.size(); i += 1000) f.block_write(text.data() + i, std::min<std::size_t>(1000, text.size() - i));
    f.close();
  } else {
    platform::text_file f;
    f.assign(name);
    f.rewrite();
    for (std::size_t i = 0; i < text.size(); i += 1000) f.write(std::string_view(text).substr(i, 1000));
    f.close();
  }
}

TEST(Rewrite, TheNameKeepsTheOldFileUntilTheNewOneIsClosed) {
  std::string dir = fresh_folder("replace");
  test_files::put_file(dir + "g.out", "old");
  ::chmod((dir + "g.out").c_str(), 0640);
  platform::text_file f;
  f.assign(dir + "g.out");
  f.rewrite();
  f.write(std::string(100000, 'n'));  // more than one buffer: some of it is on disk
  EXPECT_EQ(contents(dir + "g.out"), "old");
  EXPECT_EQ(names_in(dir), ".g.out.tmp" + std::to_string(::getpid()) + " g.out");
  f.close();
  EXPECT_EQ(contents(dir + "g.out"), std::string(100000, 'n'));
  EXPECT_EQ(names_in(dir), "g.out");
  struct stat st;
  ASSERT_EQ(::stat((dir + "g.out").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // No old new.out exists in the first round, so closing creates the name; the second round
  // replaces the first one's file.
  for (bool bin : {false, true}) {
    write_whole(dir + "new.out", bin ? "untyped" : "text", bin);
    EXPECT_EQ(contents(dir + "new.out"), bin ? "untyped" : "text");
    EXPECT_EQ(names_in(dir), "g.out new.out");
  }
}

TEST(Rewrite, ALinkIsFollowedAndStaysALink) {
  std::string dir = fresh_folder("link");
  std::filesystem::create_directories(dir + "real");
  test_files::put_file(dir + "real/g.out", "old");
  // The target is relative to the folder the link lies in. Moving the new file over the link's own
  // name would make g.out a regular file and leave real/g.out old.
  std::filesystem::create_symlink("real/g.out", dir + "g.out");
  write_whole(dir + "g.out", "new", false);
  EXPECT_TRUE(std::filesystem::is_symlink(dir + "g.out"));
  EXPECT_EQ(contents(dir + "real/g.out"), "new");
  EXPECT_EQ(names_in(dir + "real"), "g.out");
}

TEST(Rewrite, AFullDiskOrASignalLeavesTheOldFileAndNothingElse) {
  std::vector<test_files::write_fault> faults(std::begin(test_files::faults), std::end(test_files::faults));
  faults.push_back({3, ENOSPC, 0});  // in the middle: two blocks are on disk
  faults.push_back({2, 0, SIGTERM});
  for (bool bin : {false, true}) {
    for (const test_files::write_fault& w : faults) {
      std::string dir = fresh_folder("fault");
      test_files::put_file(dir + "g.out", "old");
      // 300000 bytes are more than four buffers of 65536, so the faults added above strike while
      // the text is still being written, with part of it already on disk.
      test_files::expect_ended_by(w, [&] { write_whole(dir + "g.out", std::string(300000, 'x'), bin); }, "");  // no place named
      EXPECT_EQ(contents(dir + "g.out"), "old") << bin;
      EXPECT_EQ(names_in(dir), "g.out") << bin;
    }
  }
}

TEST(Rewrite, HeldFilesReplaceTheirNamesTogetherOrNotAtAll) {
  std::string dir = fresh_folder("held");
  auto old_files = [&] {
    test_files::put_file(dir + "a.out", "old a");
    test_files::put_file(dir + "b.out", "old b");
    ::chmod((dir + "a.out").c_str(), 0640);
  };
  auto both = [&](bool keep_held, const test_files::write_fault* w) {
    if (w != nullptr) test_files::arm(*w);
    platform::hold_replacements();
    write_whole(dir + "a.out", "new a", false);
    write_whole(dir + "b.out", std::string(300000, 'b'), true);
    if (!keep_held) platform::replace_held();
  };
  // A full disk or a signal in the second file: the first is not replaced either.
  for (test_files::write_fault w : test_files::faults) {
    old_files();
    // `w` is a copy, so the shared table stays unchanged. a.out is already closed and waiting when
    // the fault strikes, and its waiting file must vanish too.
    w.within = "b.out";
    test_files::expect_ended_by(w, [&] { both(false, &w); }, "");
    EXPECT_EQ(contents(dir + "a.out"), "old a");
    EXPECT_EQ(contents(dir + "b.out"), "old b");
    EXPECT_EQ(names_in(dir), "a.out b.out");
  }
  // Both complete: they wait beside their names until replace_held.
  old_files();
  both(true, nullptr);
  EXPECT_EQ(contents(dir + "a.out"), "old a");
  std::string pid = std::to_string(::getpid());
  EXPECT_EQ(names_in(dir), ".a.out.tmp" + pid + " .b.out.tmp" + pid + " a.out b.out");
  platform::replace_held();
  // Holding would otherwise stay on in this process, and files closed by later tests would not
  // take their names.
  platform::hold_replacements(false);
  EXPECT_EQ(contents(dir + "a.out"), "new a");
  EXPECT_EQ(contents(dir + "b.out"), std::string(300000, 'b'));
  EXPECT_EQ(names_in(dir), "a.out b.out");
  struct stat st;
  ASSERT_EQ(::stat((dir + "a.out").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(Rewrite, WhatCannotBeReplacedIsWrittenInPlaceAndNamed) {
  // Static because on_in_place is a plain function pointer: the lambda may not capture, yet it can
  // reach a static. Cleared because it outlives one run of the test.
  static std::vector<std::string> noted;
  noted.clear();
  platform::on_in_place = [](const std::string& name) { noted.push_back(name); };
  std::string dir = fresh_folder("inplace");
  // A device behind a link.
  std::filesystem::create_symlink("/dev/null", dir + "null.out");
  write_whole(dir + "null.out", "gone", false);
  EXPECT_TRUE(std::filesystem::is_symlink(dir + "null.out"));
  // A FIFO, with a reader waiting.
  ASSERT_EQ(::mkfifo((dir + "fifo.out").c_str(), 0600), 0);
  // O_NONBLOCK lets the reading end open before there is a writer; with a reader present, opening
  // the FIFO for writing need not wait.
  int reader = ::open((dir + "fifo.out").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  write_whole(dir + "fifo.out", "through", true);
  char got[16] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 7);
  EXPECT_STREQ(got, "through");
  ::close(reader);
  // A file in a folder that takes no new name, when the system can make one.
  std::string fixed = fresh_folder("fixed");
  test_files::put_file(fixed + "g.out", "old");
  bool can_fix = false;
  // Mode 0555 bars new names for an ordinary user while g.out itself stays writable. Root is not
  // bound by mode bits, so there the folder is made immutable to the same effect.
  if (::geteuid() != 0) {
    can_fix = ::chmod(fixed.c_str(), 0555) == 0;
  } else {
    int fd = ::open(fixed.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    // On a file system without these flags the ioctl fails; can_fix then stays false and the case
    // is skipped.
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      can_fix = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0) ::close(fd);
  }
  if (can_fix) {
    write_whole(fixed + "g.out", "new", false);
    EXPECT_EQ(contents(fixed + "g.out"), "new");
    EXPECT_EQ(names_in(fixed), "g.out");
    // Undone before the test ends, or the folder could not be emptied later.
    if (::geteuid() != 0) {
      ::chmod(fixed.c_str(), 0755);
    } else {
      int fd = ::open(fixed.c_str(), O_RDONLY | O_DIRECTORY);
      int flags = 0;
      ::ioctl(fd, FS_IOC_GETFLAGS, &flags);
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
      ::close(fd);
    }
  }
  platform::on_in_place = nullptr;
  std::vector<std::string> want = {dir + "null.out", dir + "fifo.out"};
  if (can_fix) want.push_back(fixed + "g.out");
  EXPECT_EQ(noted, want);
  EXPECT_EQ(names_in(dir), "fifo.out null.out");
}

TEST(Rewrite, AFileLeftOpenIsRemovedUnlessItIsWrittenInPlace) {
  std::string dir = fresh_folder("open");
  test_files::put_file(dir + "g.out", "old");
  {
    // The object dies at the closing brace without close: the destructor drops the unfinished file
    // instead of moving it over the name.
    platform::text_file f;
    f.assign(dir + "g.out");
    f.rewrite();
    f.write("unfinished");
  }
  EXPECT_EQ(contents(dir + "g.out"), "old");
  EXPECT_EQ(names_in(dir), "g.out");
  // A file written in place, such as a temporary file, is written out.
  {
    platform::text_file f;
    f.assign(dir + "temp");
    // No-follow makes rewrite write straight to the name, so there is no file beside it to drop
    // and the destructor writes out the four bytes.
    f.set_no_follow(true);
    f.rewrite();
    f.write("kept");
  }
  EXPECT_EQ(contents(dir + "temp"), "kept");
}

TEST(MoveOver, MovesAClosedFileOverARegularOneOnly) {
  std::string dir = fresh_folder("move");
  test_files::put_file(dir + "a", "new");
  test_files::put_file(dir + "b", "old");
  ::chmod((dir + "b").c_str(), 0600);
  EXPECT_TRUE(platform::move_over(dir + "a", dir + "b"));
  EXPECT_EQ(contents(dir + "b"), "new");
  EXPECT_EQ(names_in(dir), "b");
  struct stat st;
  ASSERT_EQ(::stat((dir + "b").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  test_files::put_file(dir + "a", "next");
  std::filesystem::create_symlink("/dev/null", dir + "n");
  // The link leads to a device, which a move must not replace with a regular file.
  EXPECT_FALSE(platform::move_over(dir + "a", dir + "n"));
  // Another file system: the file must be copied.
  struct stat here, shm;
  std::string other = test_files::shm_name("other");
  // A rename cannot cross file systems, so this runs only where /dev/shm is a different device
  // from the test folder; the refusal must leave nothing at the new name.
  if (::stat(dir.c_str(), &here) == 0 && ::stat("/dev/shm", &shm) == 0 && here.st_dev != shm.st_dev) {
    EXPECT_FALSE(platform::move_over(dir + "a", other));
    EXPECT_FALSE(std::filesystem::exists(other));
  }
  EXPECT_EQ(names_in(dir), "a b n");
}

}  // namespace
