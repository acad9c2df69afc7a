#pragma once
// Shared by the fuzz targets: the end of the program becomes an exception,
// stdout_ goes to /dev/null, and each input lands in a file of its own.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "common/glob_var.h"
#include "platform/runtime.h"

namespace fuzz {

/// Thrown where the program would end.
struct stop {
  int code;
};

/// Makes halt and run-time errors throw, and sends reports nowhere.
inline void start() {
  platform::on_halt = [](int code) { throw stop{code}; };
  glob_var::stdout_.assign("/dev/null");
  glob_var::stdout_.rewrite();
}

/// A file of this process that holds `data`; `ext` is its extension.
inline std::string input_file(const std::uint8_t* data, std::size_t size, const char* ext) {
  std::string name = "/tmp/fuzz-" + std::to_string(::getpid()) + ext;
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  return name;
}

}  // namespace fuzz
