/*
 * Checks how a program ends: exit code or signal, the text on standard error, and which files
 * remain. Since the calls under test do not return, EXPECT_EXIT runs each in a child process while
 * the parent compares the outcome. Handlers, exit procedures and the refusal of memory are set
 * inside those children, so they do not carry over to later tests. Outside AddressSanitizer builds
 * the global operator new is replaced, so that a test can make allocation fail at will.
 */
#include "platform/runtime.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "platform/checked.h"
#include "platform/test_files.h"

// GCC marks an AddressSanitizer build with a macro, clang with a feature.
#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ASAN 1
#endif
#endif
#ifndef UNDER_ASAN
// Defined as 0 or 1 in each build, so it serves both in #if and in a plain `if`.
#define UNDER_ASAN 0
#endif

// A heap test takes over the allocator, which AddressSanitizer owns.
#if !UNDER_ASAN
/// Set by a test: from then on no allocation gets memory.
bool refuse_memory = false;

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Keeps the standard's contract: call the new handler and try again until memory comes or no
// handler is set, then throw. Under set_command_line the handler is a run-time error, which does
// not return, so the loop ends there. Zero bytes ask malloc for one, as malloc(0) may give null.
void* operator new(std::size_t n) {
  for (;;) {
    if (!refuse_memory)
      if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    std::new_handler h = std::get_new_handler();
    if (h == nullptr) throw std::bad_alloc();
    h();
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

TEST(Checked, IndexesAndAssignmentsOutsideTheirRangeAreError201) {
  platform::checked_array<int, 3> a;
  // The bound itself is a valid index: 3 is accepted here, and 4 is the first refused below.
  a[3] = 5;
  EXPECT_EQ(a[3], 5);
  platform::subrange<10> s = 10;
  EXPECT_EQ(long(s), 10);
  EXPECT_EXIT(
      {
        platform::place here("pole");
        a[4] = 1;
      },
      testing::ExitedWithCode(201), "Runtime error 201 at pole\\.");
  // The child does the counting, so `s` is still 10 in this process.
  EXPECT_EXIT(++s, testing::ExitedWithCode(201), "Runtime error 201");
  EXPECT_EXIT(s = -1, testing::ExitedWithCode(201), "Runtime error 201");
}

TEST(Afterword, FollowsTheRuntimeErrorsLine) {
  EXPECT_EXIT(
      {
        platform::place here("cti");
        platform::set_error_afterword("viz prog --help");
        platform::runtime_error(2);
      },
      testing::ExitedWithCode(2), "^Runtime error 2 at cti\\.\nviz prog --help\n$");
  // Of the 9000 characters 8191 are kept, leaving the last of the 8192 bytes for the newline,
  // which error_afterword leaves out.
  platform::set_error_afterword(std::string(9000, 'x'));
  EXPECT_LT(platform::error_afterword().size(), 8192u);  // cut to what the report holds
  // Set in the test process itself, the line would be inherited by forked children and follow
  // their reports, so it is cleared.
  platform::set_error_afterword("");
  EXPECT_EQ(platform::error_afterword(), "");
}

/// A regular expression that matches `text` alone.
std::string literally(const std::string& text) {
  std::string re;
  for (char c : text) {
    // Needed for names such as "t.$$$", whose dot and dollar signs would otherwise act as
    // operators; it becomes "t\.\$\$\$".
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) re += '\\';
    re += c;
  }
  return re;
}

TEST(FileError, NamesTheFileByItsFullPathBeforeTheRuntimeErrorsLine) {
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  // At the root the directory already ends with "/", and file_error adds no second one.
  std::string here = std::string(cwd) == "/" ? "/" : std::string(cwd) + "/";
  struct row {
    const char* name;
    std::string want;
  };
  const row rows[] = {
      {"/a/b.snt", "/a/b.snt: soubor nelze otevrit\n"},
      {"sub/t.$$$", here + "sub/t.$$$: soubor nelze otevrit\n"},
      {"", "standardni vystup: nelze otevrit\n"},
  };
  for (const row& r : rows) {
    EXPECT_EXIT(
        {
          platform::place here_("cti");
          platform::file_error(r.name, "nelze otevrit", 2);
        },
        testing::ExitedWithCode(2), "^" + literally(r.want + "Runtime error 2 at cti.\n") + "$")
        << r.name;
  }
}

void second_exit() { std::fputs("second", stderr); }

// The procedure in force is taken out before it runs, so the one it installs is found on the next
// turn; second_exit installs none, which ends the chain.
TEST(Halt, RunsTheExitProcedureOnceThenEnds) {
  EXPECT_EXIT(
      {
        platform::exit_proc = [] {
          platform::exit_proc = second_exit;  // one installs the next
          std::fputs("first ", stderr);
        };
        platform::halt(7);
      },
      testing::ExitedWithCode(7), "^first second$");
}

TEST(UnfinishedFiles, GoAtAnErrorAHaltOrASignalButNotWhenFinished) {
  std::string kept = test_files::temp_name("kept");
  std::string gone = test_files::temp_name("gone");
  auto make = [](const std::string& name) { std::fclose(std::fopen(name.c_str(), "w")); };
  struct row {
    const char* what;
    void (*end)();
    int sig;
  };
  const row rows[] = {
      {"run-time error", [] { platform::runtime_error(platform::disk_write_error); }, 0},
      {"halt", [] { platform::halt(1); }, 0},
      {"SIGTERM", [] { ::raise(SIGTERM); }, SIGTERM},
      {"SIGINT", [] { ::raise(SIGINT); }, SIGINT},
      {"SIGHUP", [] { ::raise(SIGHUP); }, SIGHUP},
      {"SIGQUIT",
       [] {
         rlimit no_core{0, 0};  // no core file beside the test
         ::setrlimit(RLIMIT_CORE, &no_core);
         ::raise(SIGQUIT);
       },
       SIGQUIT},
  };
  for (const row& r : rows) {
    // Both files are made anew for each row, as the child of the row before removed `gone`.
    make(kept);
    make(gone);
    // Runs in the child, so the entries belong to it and it may remove the files. set_command_line
    // comes first, as it installs the signal handlers. With argc 0 the parameter list is empty and
    // argv0 is not read.
    auto run = [&] {
      char* argv0 = nullptr;
      platform::set_command_line(0, &argv0);
      // Entered and at once forgotten, `kept` must survive; its entry is free again and `gone`
      // takes it.
      platform::finished_file(platform::unfinished_file(kept));
      platform::unfinished_file(gone);
      r.end();
    };
    // The handler cleans up and then raises the signal again with its default action, so the
    // parent sees a death by signal and not an exit code. Of the other rows, "halt" ends with 1
    // and the run-time error with 101.
    if (r.sig != 0)
      EXPECT_EXIT(run(), testing::KilledBySignal(r.sig), "") << r.what;
    else
      EXPECT_EXIT(run(), testing::ExitedWithCode(r.what[0] == 'h' ? 1 : 101), "") << r.what;
    EXPECT_TRUE(std::filesystem::exists(kept)) << r.what;
    EXPECT_FALSE(std::filesystem::exists(gone)) << r.what;
  }
  std::filesystem::remove(kept);
}

TEST(Heap, AFailedAllocationIsError203) {
  // A plain `if` is enough, as the rest compiles in either build; the next test uses
  // refuse_memory, which exists only without AddressSanitizer, and so needs #if.
  if (UNDER_ASAN) GTEST_SKIP() << "AddressSanitizer ends the process on a failed allocation";
  EXPECT_EXIT(
      {
        char* argv0 = nullptr;
        platform::set_command_line(0, &argv0);
        platform::place here("glob_var");
        volatile std::size_t huge = std::size_t(1) << 60;
        static_cast<void>(::operator new(huge));
      },
      testing::ExitedWithCode(203), "Runtime error 203 at glob_var\\.");
}

TEST(Heap, Error203IsReportedWithNoMemoryAtAll) {
  // From the failed allocation on, every allocation fails: one that the
  // report needed would end in a second error line, or never end.
#if UNDER_ASAN
  GTEST_SKIP() << "AddressSanitizer owns the allocator";
#else
  // Memory is refused in the child alone, so the parent can still allocate to match the output.
  // The pattern is anchored at both ends, so a second error line would fail the test.
  EXPECT_EXIT(
      {
        char* argv0 = nullptr;
        platform::set_command_line(0, &argv0);
        platform::place here("glob_var");
        refuse_memory = true;
        static_cast<void>(::operator new(16));
      },
      testing::ExitedWithCode(203), "^Runtime error 203 at glob_var\\.\n$");
#endif
}

}  // namespace
