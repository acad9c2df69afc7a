#include "platform/io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/runtime.h"
#include "platform/test_files.h"

namespace {

std::atomic<int> signals_seen{0};

/// SIGUSR1 caught without SA_RESTART, so that it breaks into a blocked call,
/// for as long as it lives.
class breaking_signal {
 public:
  breaking_signal() {
    struct sigaction sa{};
    sa.sa_handler = [](int) { ++signals_seen; };
    sigaction(SIGUSR1, &sa, &saved_);
  }
  ~breaking_signal() { sigaction(SIGUSR1, &saved_, nullptr); }

 private:
  struct sigaction saved_{};
};

/// The state letter of thread `tid` of this process ('S' while it sleeps in a call).
char state_of(pid_t tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), {});
  std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

/// Runs `call` on a thread of its own; once the thread sleeps in the call,
/// breaks in with a signal, and once it is handled and the thread sleeps
/// again (or the call has given up), runs `release`, which lets a call that
/// went on finish; returns what the call returned.
long broken_into(const std::function<long()>& call, const std::function<void()>& release) {
  breaking_signal caught;
  std::atomic<pid_t> tid{0};
  std::atomic<bool> done{false};
  long result = -2;
  std::thread t([&] {
    tid = static_cast<pid_t>(::syscall(SYS_gettid));
    result = call();
    done = true;
  });
  while (tid == 0 || state_of(tid) != 'S') std::this_thread::yield();
  int before = signals_seen;
  pthread_kill(t.native_handle(), SIGUSR1);
  while (signals_seen == before) std::this_thread::yield();
  while (!done && state_of(tid) != 'S') std::this_thread::yield();
  release();
  t.join();
  return result;
}

TEST(Io, ReadOpenAndWriteGoOnWhenASignalBreaksIn) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  char buf[8] = {};
  long got = broken_into([&] { return platform::read_fd(p[0], buf, sizeof buf); },
                         [&] { ASSERT_EQ(::write(p[1], "abc", 3), 3); });
  EXPECT_EQ(got, 3);
  EXPECT_EQ(std::string(buf, 3), "abc");

  // A full pipe: the write waits for the reader.
  ASSERT_EQ(::fcntl(p[1], F_SETFL, O_NONBLOCK), 0);
  long filled = 0;
  for (long n; (n = ::write(p[1], std::string(4096, 'x').data(), 4096)) > 0;) filled += n;
  ASSERT_EQ(::fcntl(p[1], F_SETFL, 0), 0);
  std::string rest(1000, 'y');
  long drained = 0;
  long written = broken_into([&] { return long(platform::write_out(p[1], rest)); },
                             [&] {
                               for (long n; drained < filled && (n = ::read(p[0], buf, sizeof buf)) > 0;)
                                 drained += n;
                             });
  EXPECT_EQ(written, 0);
  ASSERT_EQ(::fcntl(p[0], F_SETFL, O_NONBLOCK), 0);
  for (long n; (n = ::read(p[0], buf, sizeof buf)) > 0;) drained += n;
  EXPECT_EQ(drained, filled + 1000);
  ::close(p[0]);
  ::close(p[1]);

  // A FIFO opened for reading waits for a writer.
  std::string fifo = test_files::temp_name("io.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int writer = -1;
  long fd = broken_into([&] { return long(platform::open_fd(fifo, O_RDONLY | O_CLOEXEC)); },
                        [&] { writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); });
  EXPECT_GE(fd, 0);
  EXPECT_GE(writer, 0);
  ::close(static_cast<int>(fd));
  ::close(writer);
  ::unlink(fifo.c_str());
}

TEST(Io, AFailureComesBackAsItsErrnoAndItsRuntimeError) {
  EXPECT_EQ(platform::open_fd(test_files::temp_name("none"), O_RDONLY), -1);
  EXPECT_EQ(errno, ENOENT);
  char c;
  EXPECT_EQ(platform::read_fd(-1, &c, 1), -1);
  EXPECT_EQ(errno, EBADF);
  EXPECT_EQ(platform::write_out(-1, "x"), EBADF);
  EXPECT_EQ(platform::write_out(-1, ""), 0);  // nothing to write, nothing tried
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  ::close(p[0]);
  auto old = std::signal(SIGPIPE, SIG_IGN);
  EXPECT_EQ(platform::write_out(p[1], "x"), EPIPE);
  std::signal(SIGPIPE, old);
  ::close(p[1]);

  struct row {
    int err;
    bool writing;
    int code;
  } rows[] = {{ENOENT, false, 2},   {ENOTDIR, false, 3}, {EACCES, true, 5},  {EISDIR, false, 5},
              {ENOSPC, true, 101},  {ENOMEM, false, 203}, {EIO, false, 100}, {EIO, true, 101}};
  for (const row& r : rows) EXPECT_EQ(platform::io_error_code(r.err, r.writing), r.code) << r.err;
  std::string dir = test_files::temp_name("io-dir");
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  EXPECT_EQ(platform::open_error_code(dir + "/none", ENOENT, false), platform::file_not_found);
  EXPECT_EQ(platform::open_error_code(dir + "/no/none", ENOENT, false), platform::path_not_found);
  EXPECT_EQ(platform::open_error_code("none", ENOENT, false), platform::file_not_found);
  ::rmdir(dir.c_str());
}

}  // namespace
