#pragma once
// For the unit tests: scratch files of the test process, read and written whole.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/runtime.h"

namespace test_files {

/// The scratch folder of this test process: made fresh (never one a former
/// process with the same number left behind) at its first use, and removed
/// with all it holds when the process that made it ends.
inline const char* scratch_dir() {
  // Plain bytes, not a string: the folder is removed at exit, after the
  // destructors of static objects may have run.
  static char name[] = "/tmp/unit_test-XXXXXX";
  static pid_t owner = 0;
  if (owner == 0) {
    if (::mkdtemp(name) == nullptr) std::abort();
    owner = ::getpid();
    std::atexit([] {
      std::error_code ignored;
      if (::getpid() == owner) std::filesystem::remove_all(name, ignored);
    });
  }
  return name;
}

/// The folder made as the test process starts, so that the children of its
/// death tests share it and leave nothing of their own behind.
inline const char* const scratch_at_start = scratch_dir();

/// A file name of this test process, told apart by `tag`.
inline std::string temp_name(const std::string& tag) { return std::string(scratch_dir()) + "/" + tag; }

/// A file name of this test process in /dev/shm, most often another file
/// system than the scratch folder's, told apart by `tag`; the name of the
/// scratch folder in it keeps test processes that run at once apart.
inline std::string shm_name(const std::string& tag) {
  return "/dev/shm/" + std::filesystem::path(scratch_dir()).filename().string() + "-" + tag;
}

/// The bytes of a file ("" when it cannot be read).
inline std::string contents(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// Makes a file that holds `bytes`.
inline void put_file(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

/// The names in folder `dir`, sorted, joined by blanks.
inline std::string names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

/// A fault of the file system for a test, met at the n-th write to a file
/// other than the standard streams (with `within`, only files whose path
/// holds it count): the write fails with `err` (ENOSPC: a full disk), or the
/// signal `sig` arrives just before it.
struct write_fault {
  int n;
  int err;
  int sig;
  const char* within = nullptr;
};

/// True when the file open on `fd` has a path that holds `part`.
inline bool path_holds(int fd, const char* part) {
  char link[64], path[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = ::readlink(link, path, sizeof path - 1);
  if (n < 0) return false;
  path[n] = 0;
  return std::strstr(path, part) != nullptr;
}

/// Arms `fault` in this process, with the runtime started as a program's
/// is, so that a signal ends it as it would end the program.
inline void arm(write_fault fault) {
  static char* argv0 = nullptr;
  platform::set_command_line(0, &argv0);
  static write_fault armed;
  armed = fault;
  platform::on_write = [](int fd) {
    if (fd <= 2 || (armed.within != nullptr && !path_holds(fd, armed.within)) || --armed.n != 0) return 0;
    if (armed.sig != 0) std::raise(armed.sig);
    return armed.err;
  };
}

/// The faults that each writer is tried with: a full disk at its first
/// write, and each ending signal there.
inline const write_fault faults[] = {
    {1, ENOSPC, 0}, {1, 0, SIGINT}, {1, 0, SIGTERM}, {1, 0, SIGHUP},
};

/// Runs `write` in a child process with `fault` armed, and checks how the
/// child ended: killed by the fault's signal, or with run-time error 101 at
/// `place` (anywhere when it is empty).
template <class F>
void expect_ended_by(const write_fault& fault, F write, const std::string& place) {
  if (fault.sig != 0)
    EXPECT_EXIT((arm(fault), write()), testing::KilledBySignal(fault.sig), "") << "signal " << fault.sig;
  else
    EXPECT_EXIT((arm(fault), write()), testing::ExitedWithCode(101),
                "Runtime error 101 at " + (place.empty() ? std::string() : place + "\\."))
        << "write " << fault.n;
}

}  // namespace test_files
