// A disk that fills up: FLUSH and CLOSE answer the write error rather than
// losing the records silently, and what was on disk before stays. The full
// disk is a file-size limit on this process (SIGXFSZ ignored, so the write
// fails with EFBIG, which the system reports as disk full).

#include <signal.h>
#include <sys/resource.h>

#include <vector>

#include "binary_file_fixture.h"

namespace brenvik::binary::testing {
namespace {

using namespace runtime;

constexpr int kDiskFull = 112;
constexpr rlim_t kLimit = 100;

class BinaryFullDiskTest : public BinaryDriverTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_), 0);
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
  }
  void TearDown() override {
    lift();
    ::signal(SIGXFSZ, old_handler_);
  }
  void impose() {
    rlimit limit = saved_;
    limit.rlim_cur = kLimit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  void lift() { ::setrlimit(RLIMIT_FSIZE, &saved_); }

  rlimit saved_{};
  sighandler_t old_handler_ = SIG_DFL;
};

TEST_F(BinaryFullDiskTest, FlushAndCloseAnswerTheWriteError) {
  struct Case {
    const char* name;
    std::int32_t (*finish)(FileControlBlock&);
  };
  const std::vector<Case> cases = {{"FLUSH", file_flush}, {"CLOSE", file_close}};
  const Bytes start = pattern(60);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_bytes(file("interim"), start);
    BinaryFile f(file("interim"), Layout{20, 0});
    // Deny write: quick scan, so the records wait in the window.
    ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyWrite), 0);
    impose();
    for (std::uint8_t value : {'a', 'b', 'c'}) {
      f.fill(value);
      file_add(f.fcb());
      ASSERT_EQ(error_code(), 0);
    }
    c.finish(f.fcb());
    EXPECT_EQ(error_code(), kDiskFull);
    lift();
    EXPECT_EQ(slice(read_bytes(file("interim")), 0, 60), start);
    file_close(f.fcb());
  }
}

TEST_F(BinaryFullDiskTest, DirectWritesAnswerAccessDenied) {
  write_bytes(file("direct"), pattern(90));
  BinaryFile f(file("direct"), Layout{20, 0});
  ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyNone), 0);
  impose();
  file_add(f.fcb());
  EXPECT_EQ(error_code(), kAccessDenied);
  lift();
  // No partial record is left behind.
  EXPECT_EQ(file_records(f.fcb()), 4);
  EXPECT_EQ(file_close(f.fcb()), 0);
  EXPECT_EQ(read_bytes(file("direct")), pattern(90));
}

}  // namespace
}  // namespace brenvik::binary::testing
