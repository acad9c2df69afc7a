/*
 * Checks how a command line turns into a file name and extension, and how the extension's letter
 * case follows the files on disk. The naming test goes through the process-wide command line and
 * the current directory, the look-up test through a directory of empty files made for it. Both
 * touch the run-time error's afterword, which outlives a single call.
 */
#include "common/filearg.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "common/options.h"
#include "platform/runtime.h"
#include "platform/test_files.h"

namespace {

/// The parent of a directory path that ends with "/", with its "/".
std::string platform_up(const std::string& dir) {
  // The final "/" goes first, since rfind would otherwise stop there and return dir itself:
  // "/a/b/" becomes "/a/b" and then "/a/".
  std::string d = dir.substr(0, dir.size() - 1);
  return d.substr(0, d.rfind('/') + 1);
}

/// jmeno_souboru's result for a command line, as "name|extension".
std::string named(std::vector<std::string> args, const char* jmeno_def, const char* pripona_def) {
  // The pointers lead into prog and the by-value args, so both must stay alive and unchanged until
  // jmeno_souboru has read the parameters.
  std::vector<char*> argv;
  std::string prog = "prog";
  argv.push_back(prog.data());
  for (std::string& a : args) argv.push_back(a.data());
  platform::set_command_line(static_cast<int>(argv.size()), argv.data());
  std::string jmeno, pripona;
  filearg::jmeno_souboru(1, jmeno_def, pripona_def, jmeno, pripona);
  return jmeno + "|" + pripona;
}

TEST(JmenoSouboru, NamesTheFileLikeTheProgramsDo) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  std::string here = std::string(cwd) + "/";
  std::string up = platform_up(here);
  struct row {
    std::vector<std::string> args;
    const char* def_name;
    const char* def_ext;
    std::string want;
  };
  // Only a missing extension or ".SYN" gives way to the default, so ".txt" stays. The rows count
  // on a working directory without such files: a gram.SNT there, with no gram.snt, would turn the
  // expected ".snt" into ".SNT".
  const row rows[] = {
      {{}, "PASCAL.SNT", ".SNT", here + "PASCAL|.SNT"},
      {{}, "PASCAL.SYM", ".SYM", here + "PASCAL|.SYM"},
      {{"gram.syn"}, "PASCAL.SNT", ".SNT", here + "gram|.snt"},
      {{"gram.syn"}, "PASCAL.SYM", ".SYM", here + "gram|.sym"},
      {{"GRAM"}, "PASCAL.SNT", ".SNT", here + "GRAM|.SNT"},
      {{"gram"}, "PASCAL.SNT", ".SNT", here + "gram|.snt"},
      {{"Gram.Syn"}, "PASCAL.SNT", ".SNT", here + "Gram|.SNT"},
      {{"gram.sym"}, "PASCAL.SNT", ".SNT", here + "gram|.sym"},
      {{"gram."}, "PASCAL.SNT", ".SNT", here + "gram|."},
      {{"../gram.txt"}, "PASCAL.SNT", ".SNT", up + "gram|.txt"},
      {{"/abs/x.ll1", "ignored"}, "PASCAL.SYM", ".SYM", "/abs/x|.ll1"},
  };
  for (const row& r : rows) EXPECT_EQ(named(r.args, r.def_name, r.def_ext), r.want);
}

TEST(NajdiVstup, TakesTheExtensionInTheOtherCaseOnlyWhenTheNamedFileIsMissing) {
  std::string d = test_files::temp_name("najdi") + "/";
  ASSERT_EQ(::mkdir(d.c_str(), 0700), 0);
  // The two files named "both" are distinct only where the file system tells letter case apart,
  // and the rows below need that.
  for (const char* f : {"low.snt", "UP.SNT", "both.snt", "both.SNT", "mixed.syn", "dots.$$$"})
    test_files::put_file(d + f, "");
  struct row {
    const char* name;
    const char* ext;
    const char* want;
  };
  // An existing file keeps its named extension, so "both" with ".SNT" stays. No both.Snt exists,
  // and the other case of a mixed extension is the lower one, hence ".snt".
  const row rows[] = {
      {"low", ".SNT", ".snt"},      {"low", ".snt", ".snt"},  {"UP", ".snt", ".SNT"},
      {"both", ".SNT", ".SNT"},     {"both", ".snt", ".snt"}, {"both", ".Snt", ".snt"},
      {"mixed", ".Syn", ".syn"},    {"none", ".SNT", ".SNT"}, {"dots", ".$$$", ".$$$"},
      {"low", ".SN", ".SN"},
  };
  // A default name whose file is missing sets the afterword, as the naming test can, so it is
  // emptied before the look-ups that must not set it.
  platform::set_error_afterword("");
  for (const row& r : rows) EXPECT_EQ(filearg::najdi_vstup(d + r.name, r.ext, false), r.want) << r.name << r.ext;
  EXPECT_EQ(platform::error_afterword(), "");
  filearg::najdi_vstup(d + "low", ".snt", true);  // found: nothing to add
  EXPECT_EQ(platform::error_afterword(), "");
  filearg::najdi_vstup(d + "none", ".SNT", true);
  EXPECT_EQ(platform::error_afterword(), options::see_help());
  platform::set_error_afterword("");
}

TEST(VlastniPripona, FollowsTheCaseOfTheFilesExtension) {
  EXPECT_EQ(filearg::vlastni_pripona(".snt", ".PSN"), ".psn");
  EXPECT_EQ(filearg::vlastni_pripona(".SNT", ".PSN"), ".PSN");
  EXPECT_EQ(filearg::vlastni_pripona(".Snt", ".PSN"), ".PSN");
  // A bare dot has no lower-case letter to follow, so the result is upper case.
  EXPECT_EQ(filearg::vlastni_pripona(".", ".SYM"), ".SYM");
  EXPECT_TRUE(filearg::je_pripona(".sym", ".SYM"));
  EXPECT_FALSE(filearg::je_pripona(".symx", ".SYM"));
}

}  // namespace
