#pragma once
// Test helpers for rulexpand: scratch files and folders of this process,
// reports caught as in every unit test, whole runs of the passes.

#include <filesystem>
#include <string>

#include "common/test_reports.h"
#include "platform/screen.h"
#include "platform/test_files.h"
#include "rulexpand/cmdline.h"
#include "rulexpand/expand.h"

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

/// What one whole expansion left behind.
struct result {
  std::string out;  ///< stdout
  std::string snt;  ///< the SNT file
  int code;         ///< the exit code
};

/// Runs the passes on the SYN text `syn`, kept as `dir`/`file`, with the
/// temporary files in `temp` ("" for the current folder), reporting wherever
/// stdout_ is open; returns the exit code.
inline int run_passes(const std::string& syn, const std::string& dir, const std::string& file = "g.syn",
                      const std::string& temp = "") {
  platform::memory_screen quiet;
  platform::set_screen(&quiet);
  put(dir + file, syn);
  rulexpand::rozloz_jmeno(dir + file);
  rulexpand::ramdrive = temp.empty() ? dir : temp;
  rulexpand::zacni_pruchody(rulexpand::s1 + rulexpand::s2 + rulexpand::s3);
  while (rulexpand::proved_pruchod()) {
  }
  int code = rulexpand::dokonci_beh(rulexpand::jmeno_snt());
  platform::set_screen(nullptr);
  return code;
}

/// Expands the SYN text `syn`, kept as `dir`/`file`, with the temporary files
/// in `temp` ("" for the current folder); the screen is `scr`.
inline result expand(const std::string& syn, const std::string& dir, const std::string& file = "g.syn",
                     const std::string& temp = "", platform::screen_device* scr = nullptr) {
  platform::memory_screen quiet;
  platform::set_screen(scr ? scr : &quiet);
  put(dir + file, syn);
  rulexpand::rozloz_jmeno(dir + file);
  rulexpand::ramdrive = temp.empty() ? dir : temp;
  result r;
  {
    caught_reports out;
    rulexpand::zacni_pruchody(rulexpand::s1 + rulexpand::s2 + rulexpand::s3);
    while (rulexpand::proved_pruchod()) {
    }
    r.code = rulexpand::dokonci_beh(rulexpand::jmeno_snt());
    r.out = out.take();
  }
  platform::set_screen(nullptr);
  r.snt = contents(rulexpand::jmeno_snt());
  return r;
}

}  // namespace rulexpand_test
