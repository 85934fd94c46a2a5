// A disk that fills up: FLUSH and CLOSE answer the write error rather than
// losing the records silently, and what was on disk before stays. The full
// disk is a file-size limit on this process (SIGXFSZ ignored, so the write
// fails with EFBIG, which the system reports as disk full).

#include <signal.h>
#include <sys/resource.h>

#include <vector>

#include "text_file_fixture.h"

namespace brenvik::text::testing {
namespace {

using namespace runtime;

constexpr int kDiskFull = 112;
constexpr rlim_t kLimit = 100;

class TextFullDiskTest : public TextDriverTest {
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

TEST_F(TextFullDiskTest, FlushAndCloseAnswerTheWriteError) {
  struct Case {
    const char* name;
    std::int32_t (*finish)(FileControlBlock&);
  };
  const std::vector<Case> cases = {{"FLUSH", file_flush}, {"CLOSE", file_close}};
  const std::string start(60, 'S');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_text(file("return.xml"), start);
    TextFile f(file("return.xml"), 30);
    // Deny write: quick scan, so the lines wait in the window.
    ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyWrite), 0);
    impose();
    // 4 x 12 bytes: more than the disk has left.
    for (char letter : {'a', 'b', 'c', 'd'}) {
      f.assign(std::string(10, letter));
      file_add(f.fcb());
      ASSERT_EQ(error_code(), 0);
    }
    c.finish(f.fcb());
    EXPECT_EQ(error_code(), kDiskFull);
    lift();
    EXPECT_EQ(read_text(file("return.xml")).substr(0, 60), start);
    file_close(f.fcb());
  }
}

// A direct append that cannot go to the disk leaves no partial line.
TEST_F(TextFullDiskTest, DirectWritesAnswerAccessDenied) {
  const std::string start = std::string(90, 'S') + "\r\n";
  write_text(file("direct.txt"), start);
  TextFile f(file("direct.txt"), 20);
  ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyNone), 0);
  impose();
  f.assign("0123456789");
  file_add(f.fcb());
  EXPECT_EQ(error_code(), kAccessDenied);
  lift();
  EXPECT_EQ(file_close(f.fcb()), 0);
  EXPECT_EQ(read_text(file("direct.txt")), start);
}

}  // namespace
}  // namespace brenvik::text::testing
