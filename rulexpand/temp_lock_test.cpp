/*
 * Tests the directory lock across processes, since its purpose is to make separate runs take
 * turns. Forked children hold or probe the lock while the parent checks it through pipes and exit
 * codes. The last test runs two whole expansions on one temporary folder and compares each result
 * with that of a run made alone.
 */
#include "rulexpand/temp_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/screen.h"
#include "rulexpand/cmdline.h"
#include "rulexpand/expand.h"
#include "rulexpand/test_support.h"

using namespace rulexpand;
using namespace rulexpand_test;

namespace {

/// True when another open of `dir` can take its lock at once.
bool lock_is_free(const std::string& dir) {
  // A flock belongs to the open file description, so this fresh open conflicts with a lock held
  // elsewhere, even by the same process.
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  bool got = flock(fd, LOCK_EX | LOCK_NB) == 0;
  // Saved before close, which may change errno.
  int err = errno;
  close(fd);
  if (!got) {
    EXPECT_EQ(err, EWOULDBLOCK);
  }
  return got;
}

TEST(ZamkniDocasne, HoldsTheFolderAgainstOtherRunsUntilGivenBack) {
  std::string dir = fresh_dir("lock");
  int locked[2], done[2];
  ASSERT_EQ(pipe(locked), 0);
  ASSERT_EQ(pipe(done), 0);
  // The child reports on `locked` and waits on `done`, one byte per step, so the parent probes
  // once while the lock is held and once after its release.
  pid_t child = fork();
  if (child == 0) {
    zamkni_docasne(dir);
    char c = 'l';
    (void)!write(locked[1], &c, 1);
    (void)!read(done[0], &c, 1);
    odemkni_docasne();
    (void)!write(locked[1], &c, 1);
    (void)!read(done[0], &c, 1);
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(locked[0], &c, 1), 1);
  EXPECT_FALSE(lock_is_free(dir));
  ASSERT_EQ(write(done[1], &c, 1), 1);
  ASSERT_EQ(read(locked[0], &c, 1), 1);
  EXPECT_TRUE(lock_is_free(dir));  // given back while the process still runs
  ASSERT_EQ(write(done[1], &c, 1), 1);
  int status;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(ZamkniDocasne, TheCurrentFolderIsTheEmptyName) {
  std::string dir = fresh_dir("cwd");
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  zamkni_docasne("");
  zamkni_docasne("");  // taking it again gives the first hold back, never waits for itself
  pid_t child = fork();
  // The child inherits the parent's locked descriptor, but its exit closes only its own copy, so
  // the parent still holds the lock afterwards. Exit code 0 means the probe found it taken.
  if (child == 0) _exit(lock_is_free(dir) ? 1 : 0);
  int status;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  odemkni_docasne();
  EXPECT_TRUE(lock_is_free(dir));
  ASSERT_EQ(chdir(old), 0);
}

/// A grammar of `n` rules, each with brackets nested three deep.
std::string grammar(int n, const std::string& tag) {
  // With tag "x", rule 0 reads: x0 = a { b ( c [ d / 'x' ] ) / e } f .
  std::string g;
  for (int i = 0; i < n; ++i)
    g += tag + std::to_string(i) + " = a { b ( c [ d / '" + tag + "' ] ) / e } f .\r\n";
  return g;
}

/// Expands `dir`/g.syn with its temporary files in `temp`, in this process.
void expand_in(const std::string& dir, const std::string& temp) {
  platform::memory_screen quiet;
  platform::set_screen(&quiet);
  rozloz_jmeno(dir + "g.syn");
  ramdrive = temp;
  {
    caught_reports out;
    zacni_pruchody(s1 + s2 + s3);
    while (proved_pruchod()) {
    }
    dokonci_beh(jmeno_snt());
  }
  platform::set_screen(nullptr);
}

TEST(ZamkniDocasne, TwoRunsSharingTheTemporaryFolderDoNotMixTheirFiles) {
  std::string temp = fresh_dir("shared");
  std::string a = fresh_dir("run-a"), b = fresh_dir("run-b"), alone = fresh_dir("alone");
  put(a + "g.syn", grammar(20000, "x"));
  put(b + "g.syn", grammar(20000, "y"));
  // What each gives on its own.
  put(alone + "g.syn", grammar(20000, "x"));
  expand_in(alone, alone);
  // Read now, because the second expansion in `alone` writes the same g.snt.
  std::string want_a = contents(alone + "g.snt");
  put(alone + "g.syn", grammar(20000, "y"));
  expand_in(alone, alone);
  std::string want_b = contents(alone + "g.snt");
  ASSERT_GT(want_a.size(), 1000000u);

  int go[2];
  ASSERT_EQ(pipe(go), 0);
  pid_t kids[2];
  const std::string* dirs[2] = {&a, &b};
  for (int i = 0; i < 2; ++i) {
    kids[i] = fork();
    if (kids[i] == 0) {
      // While any write end stays open, the read below cannot see the end of the pipe.
      close(go[1]);
      char c;
      (void)!read(go[0], &c, 1);  // both start together
      expand_in(*dirs[i], temp);
      _exit(0);
    }
  }
  close(go[0]);
  // Closing the last write end wakes both children at once; no byte is sent.
  close(go[1]);
  for (pid_t k : kids) {
    int status;
    waitpid(k, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Compared inside EXPECT_TRUE, so a mismatch does not print megabytes of text.
  EXPECT_TRUE(contents(a + "g.snt") == want_a);
  EXPECT_TRUE(contents(b + "g.snt") == want_b);
  EXPECT_TRUE(std::filesystem::is_empty(temp));
}

}  // namespace
