// An engine fault in the middle of ADD, PUT or DELETE: the file's changes
// since its last commit are abandoned, every table on the file is marked
// damaged, and closing commits nothing, so the file on disk is exactly what
// it was and checks clean.

#include <gtest/gtest.h>

#include "drivers/table/records/memo_storage.h"
#include "drivers/table/records/record_step_hook.h"
#include "drivers/table/store/engine_error_exit.h"
#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/entry_keys.h"
#include "drivers/table/table_file_fixture.h"
#include "records_fixture.h"

namespace brenvik::table {
namespace {

using testing_support::all_entries;
using testing_support::read_file_bytes;

constexpr int kInjected = 4242;

struct FaultCase {
  const char* step;        // where the hook raises; empty: no hook
  int opcode;              // 1 ADD, 30 PUT, 11 DELETE
  bool damaged_count = false;  // instead of the hook: the records' count entry is damaged
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << (c.step[0] ? c.step : "damaged count"); }

class FaultInjection : public testing_support::RecordsFixture, public ::testing::WithParamInterface<FaultCase> {
 protected:
  void TearDown() override {
    set_record_step_hook({});
    RecordsFixture::TearDown();
  }
};

TEST_P(FaultInjection, LeavesTheFileAsLastCommitted) {
  const FaultCase& c = GetParam();
  for (std::int32_t id = 1; id <= 3; ++id) {
    user_.fill(id, "name" + std::to_string(id), id * 1.5, "1.25");
    user_.set_notes(std::string(300, static_cast<char>('a' + id)));
    ASSERT_TRUE(set_blob_size(user_.memo(1), 100));
    ASSERT_EQ(user_.add(), 0);
  }
  const std::uint32_t current = user_.state().current_record;
  if (c.damaged_count) {
    ASSERT_EQ(file_->leave_read_state(), 0);
    ASSERT_TRUE(user_.state().tree().replace_entry(
        PageEntry::from_parts(count_key(table_, kRecordsCountIndex), Bytes{3, 0, 0})));
    ASSERT_EQ(file_->enter_read_state(), 0);
  }
  reopen();  // the file as a close leaves it
  // A second table block on the same file.
  testing_support::TableUser bystander;
  bystander.attach(*file_, table_);

  const Bytes on_disk = read_file_bytes(path_);
  const std::string problems_before = checker_problems();
  if (!c.damaged_count) {
    EXPECT_EQ(problems_before, "");
  }
  const auto before = all_entries(*file_);
  ASSERT_EQ(file_->enter_read_state(), 0);

  if (!c.damaged_count) {
    const std::string step = c.step;
    set_record_step_hook([step](std::string_view at) {
      if (at == step) raise_engine_fault(kInjected, "injected at " + step);
    });
  }
  ASSERT_EQ(user_.get(current), 0);
  user_.fill(9, "changed", 9.5, "9.99");
  user_.set_notes(std::string(700, 'z'));
  ASSERT_TRUE(set_blob_size(user_.memo(1), 25000));
  const EngineOutcome outcome = run_at_recovery_point([&] {
    switch (c.opcode) {
      case 1: return add_record(user_.block(), false);
      case 30: return put_record(user_.block());
      default: return delete_record(user_.block());
    }
  });
  set_record_step_hook({});
  EXPECT_EQ(outcome.answer, runtime::kFileSystemError);
  ASSERT_TRUE(outcome.fault.has_value());
  EXPECT_EQ(outcome.fault->status, c.damaged_count ? status::kBadCountEntry : kInjected);

  EXPECT_TRUE(user_.state().damaged);
  EXPECT_TRUE(bystander.state().damaged);
  EXPECT_FALSE(file_->dirty());
  EXPECT_EQ(file_->cache().dirty_count(), 0u);
  // What any later access sees is the last commit.
  EXPECT_EQ(all_entries(*file_), before);
  EXPECT_EQ(file_->enter_read_state(), 0);
  bystander.detach();
  user_.detach();
  ASSERT_EQ(file_->close(), 0);
  file_.reset();
  EXPECT_EQ(read_file_bytes(path_), on_disk);
  EXPECT_EQ(checker_problems(), problems_before);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FaultInjection,
    ::testing::Values(FaultCase{"add.keys", 1}, FaultCase{"add.record", 1}, FaultCase{"add.count", 1},
                      FaultCase{"add.memos", 1}, FaultCase{"", 1, true}, FaultCase{"put.keys", 30},
                      FaultCase{"put.record", 30}, FaultCase{"put.memos", 30}, FaultCase{"delete.record", 11},
                      FaultCase{"delete.keys", 11}, FaultCase{"delete.count", 11}, FaultCase{"delete.memos", 11},
                      FaultCase{"", 11, true}),
    [](const auto& info) {
      std::string n = info.param.step[0] ? info.param.step : "damaged_count";
      n += info.param.opcode == 1 ? "_add" : info.param.opcode == 30 ? "_put" : "_delete";
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

}  // namespace
}  // namespace brenvik::table
