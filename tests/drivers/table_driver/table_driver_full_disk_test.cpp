// A disk that fills up under a table file in shared mode: the ADD that
// cannot be written answers 112 with the text "Disk Full", every ADD answered
// 0 before it is still there once space is freed, and the file then opens
// and checks clean. The full disk is a file-size limit on this process
// (SIGXFSZ ignored, so the write fails with EFBIG, reported as disk full);
// the limits lie at several distances past the file's end, so the refused
// write falls in different steps of a commit.

#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "runtime/error_texts.h"
#include "table_driver_fixture.h"

namespace brenvik::table_driver::testing {
namespace {

constexpr std::size_t kAutoInc = 4;   // Employee's id
constexpr std::size_t kName01 = 65;
constexpr std::int32_t kMostAdds = 20000;

class TableFullDiskTest : public TableDriverTest {
 protected:
  void SetUp() override {
    TableDriverTest::SetUp();
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_), 0);
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
  }
  void TearDown() override {
    lift();
    ::signal(SIGXFSZ, old_handler_);
    expect_sound_table_files();
  }
  void impose(std::uintmax_t bytes) {
    rlimit limit = saved_;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  void lift() { ::setrlimit(RLIMIT_FSIZE, &saved_); }

  static void fill(DriverFile& f, std::int32_t id) {
    f.instance().clear_record();
    std::memcpy(f.instance().record().data() + kAutoInc, &id, 4);
    const std::string name = "Recipient " + std::to_string(id) + std::string(30, 'x');
    std::memcpy(f.instance().record().data() + kName01, name.data(), name.size());
  }

  rlimit saved_{};
  sighandler_t old_handler_ = SIG_DFL;
};

TEST_F(TableFullDiskTest, RefusedAddAnswersDiskFullAndLosesNothingAnswered) {
  for (const std::uintmax_t slack : {0u, 100u, 700u, 2500u, 9000u}) {
    SCOPED_TRACE("limit " + std::to_string(slack) + " bytes past the end");
    const std::string name = "FULL" + std::to_string(slack);
    std::vector<std::int32_t> answered;
    {
      auto f = employee(name);
      runtime::file_create(f->fcb());
      ASSERT_EQ(error_code(), 0);
      runtime::file_open(f->fcb(), kReadWriteDenyNone);
      ASSERT_EQ(error_code(), 0);
      for (std::int32_t id = 1; id <= 10; ++id) {
        fill(*f, id);
        ASSERT_EQ(runtime::file_add(f->fcb()), 0);
        answered.push_back(id);
      }
      impose(std::filesystem::file_size(file(name + ".BQT")) + slack);
      int refused = 0;
      for (std::int32_t id = 11; id <= kMostAdds && refused == 0; ++id) {
        fill(*f, id);
        runtime::file_add(f->fcb());
        refused = error_code();
        if (refused == 0) answered.push_back(id);
      }
      EXPECT_EQ(refused, runtime::kDiskFull);
      EXPECT_EQ(runtime::current_thread_context().errors().error_text(), "Disk Full");
      clear_error();
      lift();
      runtime::file_close(f->fcb());
      clear_error();
    }
    // Space is back: the file opens clean and holds exactly what was answered.
    auto g = employee(name);
    runtime::file_open(g->fcb(), kReadWriteDenyNone);
    ASSERT_EQ(error_code(), 0);
    EXPECT_EQ(runtime::file_records(g->fcb()), static_cast<std::int32_t>(answered.size()));
    for (const std::int32_t id : answered) {
      fill(*g, id);
      runtime::file_get_key(g->fcb(), g->key(2));
      ASSERT_EQ(error_code(), 0) << "record " << id;
    }
    // And takes records again.
    fill(*g, kMostAdds + 1);
    EXPECT_EQ(runtime::file_add(g->fcb()), 0);
    runtime::file_close(g->fcb());
    EXPECT_EQ(error_code(), 0);
  }
}

}  // namespace
}  // namespace brenvik::table_driver::testing
