#include "platform/runtime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <new>

#include "platform/checked.h"

namespace {

// GCC marks an AddressSanitizer build with a macro, clang with a feature.
#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ASAN 1
#endif
#endif
#ifndef UNDER_ASAN
#define UNDER_ASAN 0
#endif

TEST(Checked, IndexesAndAssignmentsOutsideTheirRangeAreError201) {
  platform::checked_array<int, 3> a;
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
  EXPECT_EXIT(++s, testing::ExitedWithCode(201), "Runtime error 201");
  EXPECT_EXIT(s = -1, testing::ExitedWithCode(201), "Runtime error 201");
}

void second_exit() { std::fputs("second", stderr); }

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

TEST(Heap, AFailedAllocationIsError203) {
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

}  // namespace
