/*
 * Translates error codes into the numbers a runtime expects, driven by a table of errno values.
 * Each value is tried in both the generic and the system category, because either may carry an
 * errno on POSIX.
 */
#include "platform/system_error_number.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <vector>

namespace brenvik::platform {
namespace {

TEST(SystemErrorNumber, MapsErrnoToTheNumbersTheRuntimeKnows) {
  struct Case {
    int errno_value;
    int expected;
  };
  // Several errno values may share a number: EACCES, EPERM and EROFS all give 5. The same 5 serves
  // as the fallback, so it does not prove that access was denied.
  const std::vector<Case> cases = {
      {ENOENT, 2},  {ENOTDIR, 3},  {EMFILE, 4},      {EACCES, 5},  {EPERM, 5},       {EROFS, 5},
      {EBADF, 6},   {ENOMEM, 8},   {EBUSY, 32},      {EAGAIN, 33}, {EEXIST, 80},     {EINVAL, 87},
      {ENOSPC, 112}, {EDQUOT, 112}, {EFBIG, 112},   {ENAMETOOLONG, 123}, {ELOOP, 161}, {EIO, 1117},
      {EXDEV, 5},  // no counterpart
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errno_value);
    EXPECT_EQ(to_system_error_number(std::error_code(c.errno_value, std::generic_category())), c.expected);
    EXPECT_EQ(to_system_error_number(std::error_code(c.errno_value, std::system_category())), c.expected);
  }
  // A default error code means success and must stay 0.
  EXPECT_EQ(to_system_error_number({}), 0);
  EXPECT_EQ(to_system_error_number(std::make_error_code(std::io_errc::stream)), 5) << "a foreign category";
}

}  // namespace
}  // namespace brenvik::platform
