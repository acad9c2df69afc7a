/*
 * Gives a file a known modification time and expects it back to the nanosecond, then none once the
 * file is gone.
 */
#include "platform/file_time.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/test_files.h"

namespace {

TEST(ModifiedNs, GivesTheTimeOfTheLastChangeOrNone) {
  std::string name = test_files::temp_name("dated");
  test_files::put_file(name, "x");
  // The first entry is the access time, which UTIME_OMIT leaves alone.
  timespec times[2] = {{0, UTIME_OMIT}, {1234567890, 987654321}};
  ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
  EXPECT_EQ(platform::modified_ns(name), std::int64_t(1234567890) * 1000000000 + 987654321);
  ::unlink(name.c_str());
  EXPECT_EQ(platform::modified_ns(name), std::nullopt);
}

}  // namespace
