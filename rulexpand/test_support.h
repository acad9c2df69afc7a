#pragma once
// Test helpers for rulexpand: scratch files and folders of this process,
// reports caught as in every unit test.

#include <filesystem>
#include <string>

#include "common/test_reports.h"
#include "platform/test_files.h"

namespace rulexpand_test {

using test_files::caught_reports;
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

}  // namespace rulexpand_test
