#pragma once
// For the unit tests: what the programs report on stdout_, caught in a file.

#include <unistd.h>

#include <string>

#include "common/glob_var.h"
#include "platform/test_files.h"

namespace test_files {

/// Sends stdout_ to a scratch file, with LF line ends as on standard output,
/// for as long as it lives.
class caught_reports {
 public:
  caught_reports() : name_(temp_name("stdout")) { open(); }
  ~caught_reports() {
    glob_var::stdout_.close();
    ::unlink(name_.c_str());
  }
  caught_reports(const caught_reports&) = delete;
  caught_reports& operator=(const caught_reports&) = delete;

  /// What stdout_ received since the last call.
  std::string take() {
    glob_var::stdout_.close();
    std::string s = contents(name_);
    open();
    return s;
  }

 private:
  void open() {
    glob_var::stdout_.assign(name_);
    glob_var::stdout_.set_lf_lines(true);
    glob_var::stdout_.rewrite();
  }
  std::string name_;
};

}  // namespace test_files
