#pragma once
// For the unit tests: scratch files of the test process, read and written whole.

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace test_files {

/// A file name of this test process, told apart by `tag`.
inline std::string temp_name(const std::string& tag) {
  return "/tmp/unit_test-" + std::to_string(::getpid()) + "-" + tag;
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

}  // namespace test_files
