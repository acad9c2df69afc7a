/*
 * Checks how the command line becomes file names and a temporary folder. One test feeds single
 * parameters to prijmi_ramdrive, another splits typed names with rozloz_jmeno, and the last runs
 * zpracuj_parametry on whole command lines. Results come back largely through globals (s1, s2, s3,
 * ramdrive, zadano) that the next call overwrites, so each check has to follow its own call
 * directly.
 */
#include "rulexpand/cmdline.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/runtime.h"
#include "platform/screen.h"
#include "rulexpand/test_support.h"

namespace {

using namespace rulexpand;

// Just the first two characters are the switch, in either case; what follows is the folder, given
// a closing slash if it lacks one. So "/Rtmp" yields the relative "tmp/", a bare "/R" yields "/",
// and in "/R/r" the second "/r" belongs to the path.
TEST(PrijmiRamdrive, TakesTheRestAfterALeadingSlashR) {
  struct row {
    const char* parametr;
    bool accepted;
    const char* dir;
  };
  const row rows[] = {
      {"/R/tmp", true, "/tmp/"},
      {"/r/tmp/", true, "/tmp/"},
      {"/Rtmp", true, "tmp/"},
      {"/R", true, "/"},
      {"/r", true, "/"},
      {"/R/run/user", true, "/run/user/"},
      {"/r/root/x/r", true, "/root/x/r/"},
      {"/R/r", true, "/r/"},
      {"/Rx/r", true, "x/r/"},
      {"X/R", false, ""},
      {"/tmp", false, ""},
      {"R/tmp", false, ""},
      {"", false, ""},
      {"/", false, ""},
  };
  for (const row& r : rows) {
    std::string dir;
    EXPECT_EQ(prijmi_ramdrive(r.parametr, dir), r.accepted) << r.parametr;
    if (r.accepted) {
      EXPECT_EQ(dir, r.dir) << r.parametr;
    }
  }
}

// A name without an extension gets ".SYN" if it holds a capital, else ".syn". The SNT extension
// then takes its case from s3: ".txt" gives ".snt", while ".Syn" and a lone "." give ".SNT".
TEST(RozlozJmeno, SplitsTheFullPathAndNamesTheSntFile) {
  char buf[4096];
  ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
  // The root already ends in a slash; adding another would make the expected names start with
  // "//".
  std::string cwd = std::string(buf) == "/" ? "/" : std::string(buf) + "/";
  struct row {
    std::string typed;
    std::string s1, s2, s3, snt;
  };
  const row rows[] = {
      {"/g/PRIKLAD.SYN", "/g/", "PRIKLAD", ".SYN", "/g/PRIKLAD.SNT"},
      {"/g/gram.syn", "/g/", "gram", ".syn", "/g/gram.snt"},
      {"/g/gram", "/g/", "gram", ".syn", "/g/gram.snt"},
      {"/g/GRAM", "/g/", "GRAM", ".SYN", "/g/GRAM.SNT"},
      {"/g/Mixed", "/g/", "Mixed", ".SYN", "/g/Mixed.SNT"},
      {"/g/gram.txt", "/g/", "gram", ".txt", "/g/gram.snt"},
      {"/g/gram.Syn", "/g/", "gram", ".Syn", "/g/gram.SNT"},
      {"/g/gram.", "/g/", "gram", ".", "/g/gram.SNT"},
      {"/g/a.b.syn", "/g/", "a.b", ".syn", "/g/a.b.snt"},
      {"/g/sub/../x/./gram.syn", "/g/x/", "gram", ".syn", "/g/x/gram.snt"},
      {"/g/.hidden", "/g/", ".hidden", ".syn", "/g/.hidden.snt"},
      {"PASCAL.SYN", cwd, "PASCAL", ".SYN", cwd + "PASCAL.SNT"},
      {"a_very_long_grammar_name.syntax", cwd, "a_very_long_grammar_name", ".syntax",
       cwd + "a_very_long_grammar_name.snt"},
  };
  for (const row& r : rows) {
    rozloz_jmeno(r.typed);
    EXPECT_EQ(s1, r.s1) << r.typed;
    EXPECT_EQ(s2, r.s2) << r.typed;
    EXPECT_EQ(s3, r.s3) << r.typed;
    EXPECT_EQ(jmeno_snt(), r.snt) << r.typed;
  }
}

/// Runs zpracuj_parametry on the command line `args`; returns its stdout,
/// and the first screen row in `screen_row`.
std::string parameters(std::vector<std::string> args, std::string& screen_row) {
  static std::vector<std::string> keep;  // argv stays valid after the call
  keep = std::move(args);
  keep.insert(keep.begin(), "rulexpand");
  static std::vector<char*> argv;
  argv.clear();
  // Pointers are taken only after the insertion above, which may move the strings.
  for (std::string& a : keep) argv.push_back(a.data());
  platform::set_command_line(static_cast<int>(argv.size()), argv.data());
  platform::memory_screen scr;
  platform::set_screen(&scr);
  rulexpand_test::caught_reports out;
  zpracuj_parametry();
  // The screen is a local object, so it is detached before it goes out of scope.
  platform::set_screen(nullptr);
  screen_row = scr.row(1);
  return out.take();
}

TEST(ZpracujParametry, NamesTheSynFileOnStdoutAndTheTemporaryFolderOnTheScreen) {
  std::string row;
  EXPECT_EQ(parameters({"/g/Gram.syn", "/R/tmp/x"}, row),
            "Ctu OBECNOU syntax (SYN) ze souboru /g/Gram.syn \n");
  EXPECT_EQ(row, "Ramdrive is : /tmp/x/");
  EXPECT_EQ(ramdrive, "/tmp/x/");
  EXPECT_TRUE(zadano);

  // "X/R" in second place is refused and the valid "/R/tmp" after it is not tried instead.
  EXPECT_EQ(parameters({"/g/gram", "X/R", "/R/tmp"}, row), "Ctu OBECNOU syntax (SYN) ze souboru /g/gram.syn \n");
  EXPECT_EQ(row, "");  // not accepted: no message, the current folder
  // The call before left "/tmp/x/" here, so this also shows that the folder is reset.
  EXPECT_EQ(ramdrive, "");

  // The fixed text is 36 characters long; the path after it depends on the current folder.
  EXPECT_EQ(parameters({}, row).substr(0, 36), "Ctu OBECNOU syntax (SYN) ze souboru ");
  EXPECT_FALSE(zadano);
  EXPECT_EQ(s2 + s3, "PASCAL.SYN");
  EXPECT_EQ(row, "");
}

}  // namespace
