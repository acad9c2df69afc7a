/*
 * Checks the resolving and splitting of paths and the case of extensions on names that need not
 * exist on disk.
 */
#include "platform/path.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(FullPath, ResolvesAgainstCurrentDirectoryTextually) {
  char cwd[4096];
  // The expected values build on the directory the test runs in, so no fixed folder is assumed.
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  std::string here = cwd;
  EXPECT_EQ(platform::full_path("gram.syn"), here + "/gram.syn");
  // The two dots take b away again, and the single dot adds nothing.
  EXPECT_EQ(platform::full_path("/a/b/../c/./d.txt"), "/a/c/d.txt");
  EXPECT_EQ(platform::full_path("/a//b"), "/a/b");
  EXPECT_EQ(platform::full_path("/.."), "/");
  EXPECT_EQ(platform::full_path("/x/../../y"), "/y");
  EXPECT_EQ(platform::full_path("/a/dir/"), "/a/dir/");
  EXPECT_EQ(platform::full_path(""), here + "/");
  EXPECT_EQ(platform::full_path("/"), "/");
}

TEST(SplitPath, ExtensionFromLastDotOfFinalComponent) {
  struct row {
    const char* full;
    const char* dir;
    const char* name;
    const char* ext;
  };
  // In each row the three parts joined give the full path again, even for a lone final dot. A dot
  // in a folder's name starts no extension.
  const row rows[] = {
      {"/w/gram.syn", "/w/", "gram", ".syn"},
      {"/w/gram", "/w/", "gram", ""},
      {"/w/gram.", "/w/", "gram", "."},
      {"/w/a.b.c", "/w/", "a.b", ".c"},
      {"/w/.hidden", "/w/", ".hidden", ""},
      {"/w.d/name", "/w.d/", "name", ""},
      {"/", "/", "", ""},
  };
  for (const row& r : rows) {
    platform::path_parts p = platform::split_path(r.full);
    EXPECT_EQ(p.dir, r.dir) << r.full;
    EXPECT_EQ(p.name, r.name) << r.full;
    EXPECT_EQ(p.ext, r.ext) << r.full;
  }
}

TEST(Extensions, CompareWithoutCaseAndTakeTheCaseOfAPattern) {
  EXPECT_TRUE(platform::same_ext(".syn", ".SYN"));
  EXPECT_TRUE(platform::same_ext(".Sym", ".SYM"));
  // The lengths differ, so no letter is compared.
  EXPECT_FALSE(platform::same_ext(".sy", ".SYM"));
  EXPECT_EQ(platform::ext_like(".syn", ".SNT"), ".snt");
  // One capital in the pattern is enough for upper case.
  EXPECT_EQ(platform::ext_like(".Syn", ".SNT"), ".SNT");
  EXPECT_EQ(platform::ext_like("gram", ".SNT"), ".snt");
  EXPECT_EQ(platform::ext_like("GRAM", ".SNT"), ".SNT");
  EXPECT_EQ(platform::ext_like("123", ".SNT"), ".SNT");
  // The pattern asks for lower case, but characters that are not letters stay as they are.
  EXPECT_EQ(platform::ext_like(".x", ".$$$"), ".$$$");
}

}  // namespace
