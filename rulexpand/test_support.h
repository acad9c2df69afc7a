#pragma once
// Test helpers for rulexpand: scratch files and folders of this process.

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/glob_var.h"
#include "platform/test_files.h"

namespace rulexpand_test {

using test_files::contents;
using test_files::temp_name;
/// Writes `text` to the file `name`, replacing it.
inline void put(const std::string& name, const std::string& text) { test_files::put_file(name, text); }

/// A fresh empty folder of this process, its name ending in "/".
inline std::string fresh_dir(const std::string& tag) {
  std::string dir = temp_name(tag);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir + "/";
}

/// Points the process's standard output at the file `name` while it lives,
/// with the report stream stdout_ open on it, as in a redirected run.
class stdout_to {
 public:
  explicit stdout_to(const std::string& name) : saved_(::dup(1)) {
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ::dup2(fd, 1);
    ::close(fd);
    glob_var::stdout_.assign("");
    glob_var::stdout_.rewrite();
  }
  ~stdout_to() {
    glob_var::stdout_.close();
    ::dup2(saved_, 1);
    ::close(saved_);
  }
  stdout_to(const stdout_to&) = delete;
  stdout_to& operator=(const stdout_to&) = delete;

 private:
  int saved_;
};

}  // namespace rulexpand_test
