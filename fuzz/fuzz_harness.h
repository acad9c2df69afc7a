#pragma once
// Shared by the fuzz targets: the end of the program becomes an exception,
// stdout_ goes to /dev/null, and each input lands in a file of its own in a
// scratch folder of the process, in memory where the system has a memory
// file system; the folder goes when the process ends.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/glob_var.h"
#include "platform/runtime.h"

namespace fuzz {

/// Thrown where the program would end.
struct stop {
  int code;
};

/// The scratch folder of this process, ending in "/": made at the first
/// call, removed with all it holds when the process ends.
inline const std::string& scratch() {
  // Never freed, so that it is still there for the removal at the end.
  static const std::string* dir = [] {
    std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/";
    auto* d = new std::string(base + "fuzz-" + std::to_string(::getpid()) + "/");
    std::filesystem::create_directories(*d);
    std::atexit([] { std::filesystem::remove_all(*dir); });
    return d;
  }();
  return *dir;
}

/// Makes halt and run-time errors throw, and sends reports nowhere.
inline void start() {
  platform::on_halt = [](int code) { throw stop{code}; };
  glob_var::stdout_.assign("/dev/null");
  glob_var::stdout_.rewrite();
  scratch();
}

/// A file of the scratch folder that holds one input; it is removed when
/// the run on it is over.
class input_file {
 public:
  /// Writes `data` to the file named `name` (an extension included).
  input_file(const std::uint8_t* data, std::size_t size, const std::string& name) : name_(scratch() + name) {
    std::FILE* f = std::fopen(name_.c_str(), "wb");
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  ~input_file() { std::remove(name_.c_str()); }
  input_file(const input_file&) = delete;
  input_file& operator=(const input_file&) = delete;
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

}  // namespace fuzz
