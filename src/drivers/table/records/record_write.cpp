#include "drivers/table/records/record_write.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "drivers/table/records/after_operation.h"
#include "drivers/table/records/key_update.h"
#include "drivers/table/records/memo_storage.h"
#include "drivers/table/records/record_counts.h"
#include "drivers/table/records/record_hold.h"
#include "drivers/table/records/record_lookup.h"
#include "drivers/table/records/record_read.h"
#include "drivers/table/records/record_step_hook.h"
#include "drivers/table/records/record_text.h"
#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/engine_status.h"
#include "drivers/table/store/entry_keys.h"

namespace brenvik::table {
namespace {

// Each operation calls this before run_changing, so a missing table is reported outside the fault
// handling there.
TableState& state_of(drivers::DrvFCB& block) {
  TableState* state = table_state(block);
  if (!state || !state->attached()) throw std::logic_error("writing a block without an open table");
  return *state;
}

ByteView buffer_of(const drivers::DrvFCB& block) { return ByteView(block.record, block.record_length); }

void require_image_length(const drivers::DrvFCB& block, ByteView image, std::uint32_t record) {
  if (image.size() != block.record_length) {
    raise_engine_fault(status::kRecordImageLength, "record " + std::to_string(record) + " holds " +
                                                       std::to_string(image.size()) + " bytes, the record " +
                                                       std::to_string(block.record_length));
  }
}

// The stored image of a record as ANSI into `out`; false when it is gone.
bool read_stored(drivers::DrvFCB& block, TableState& state, std::uint32_t record, Bytes& out) {
  auto entry = find_record_entry(state.tree(), state.table, record, direction::kExact);
  if (!entry) return false;
  require_image_length(block, entry->data(), record);
  out.assign(entry->data().begin(), entry->data().end());
  // The conversion works in place, so it runs on the copy and leaves the entry's own bytes as
  // stored.
  convert_record_text(block, out, false, state.oem);
  return true;
}

PageEntry record_entry_of(const drivers::DrvFCB& block, const TableState& state, std::uint32_t record) {
  // A copy is converted because the program's buffer must still be ANSI after the write.
  Bytes image(block.record, block.record + block.record_length);
  convert_record_text(block, image, true, state.oem);
  return PageEntry::from_parts(record_key(state.table, record), image);
}

// The record lock a PUT or DELETE takes for the operation when the table
// does not hold the record already; let go however the operation ends.
//
// It is taken only once the operation has the file's write access (the
// writer byte in shared mode): a station never waits for the file while it
// holds a record lock of its own making. So a writer that meets a locked
// record has met another station's hold, never a station that is merely
// waiting for the file this writer holds (and would hold the record until it
// got it).
class OperationLock {
 public:
  OperationLock(TableState& state, std::uint32_t record) : state_(state), record_(record) {
    held_ = (state.flags & table_flag::kHeld) && state.held_record == record;
  }
  OperationLock(const OperationLock&) = delete;
  OperationLock& operator=(const OperationLock&) = delete;
  ~OperationLock() {
    if (taken_) state_.file->release_lock(record_);
  }
  // 0, or the lock's error. The file is out of read state.
  int take() {
    if (held_) return 0;
    state_.file->require_header(status::kHeaderUnreadableForWrite);
    const int answer = state_.file->take_lock(record_);
    taken_ = answer == 0;
    return answer;
  }
  bool held() const { return held_; }

 private:
  TableState& state_;
  std::uint32_t record_;
  bool held_ = false;
  bool taken_ = false;
};

// Works with three images: the stored record (second_buffer), the record as last read or written
// (saved_image) and the program's buffer. Stored against saved shows whether a watched record has
// changed; buffer against stored shows whether there is anything to write.
int put_steps(drivers::DrvFCB& block, TableState& state, std::uint32_t record) {
  if (!read_stored(block, state, record, state.second_buffer)) return kRecordNotAvailable;
  // Memos left unread are neither compared nor written back, since the block's values did not come
  // from this record.
  const bool memos_read = !(state.flags & table_flag::kMemosUnread);
  if (state.flags & table_flag::kWatched) {
    if (state.second_buffer != state.saved_image || (memos_read && memos_changed(block) != 0))
      return kRecordChangedElsewhere;
  }
  const ByteView buffer = buffer_of(block);
  if (!std::equal(buffer.begin(), buffer.end(), state.second_buffer.begin(), state.second_buffer.end())) {
    // A refusal returns here with the record entry and saved_image still as they were, which is
    // why the keys go first.
    const int answer = update_keys(block, buffer, ByteView(state.second_buffer), record, false, block.keys.size());
    if (answer != 0) return answer;
    record_step("put.keys");
    state.saved_image.assign(buffer.begin(), buffer.end());
    state.tree().replace_entry(record_entry_of(block, state, record));
    record_step("put.record");
  }
  if (memos_read && !block.memos.empty()) {
    sync_memos(block, record, memo_sync::kWrite);
    record_step("put.memos");
  }
  return after_operation(block, 30);
}

}  // namespace

int put_record(drivers::DrvFCB& block) {
  TableState& state = state_of(block);
  return run_changing(state, [&] {
    if (const int answer = state.file->leave_read_state(); answer != 0) return answer;
    const std::uint32_t record = state.current_record;
    if (record == 0) return kRecordNotAvailable;
    int answer = 0;
    bool held = false;
    {
      // This scope gives back a lock taken here even when an engine fault leaves put_steps.
      OperationLock lock(state, record);
      if (lock.take() != 0) return kAccessDenied;
      // Copied out because the lock object is gone by the time the table's hold is released.
      held = lock.held();
      // Runs on every way out of put_steps, a fault included, so that a later PUT is not compared
      // with the image of this read.
      struct ForgetWatch {
        TableState& state;
        ~ForgetWatch() { state.flags &= ~table_flag::kWatched; }
      } forget{state};
      answer = put_steps(block, state, record);
    }
    if (held) release_hold(state);  // the write ends the hold
    return answer;
  });
}

int add_record(drivers::DrvFCB& block, bool defer_keys) {
  TableState& state = state_of(block);
  return run_changing(state, [&]() -> int {
    if (const int answer = state.file->leave_read_state(); answer != 0) return answer;
    // Checked before anything changes, so that the refusal leaves no trace.
    if (!has_count_entry(state.tree(), state.table, kRecordsCountIndex)) return kAccessDenied;
    const std::uint32_t record = state.file->begin_write();
    // A new record has no old image, so there are no earlier keys to replace.
    const int answer = update_keys(block, buffer_of(block), std::nullopt, record, defer_keys, block.keys.size());
    if (answer != 0) {
      // The number was never used: hand it out again.
      if (state.file->header().serial_counter == record) state.file->header().serial_counter = record - 1;
      return answer;
    }
    record_step("add.keys");
    // Waits until the keys are accepted, so that a refused ADD keeps the previous current record
    // and its hold, and comes before current_record takes the new number.
    release_record(state);
    state.saved_image.assign(block.record, block.record + block.record_length);
    if (!state.add_cursor) state.add_cursor = std::make_unique<EntryCursor>(state.tree());
    state.add_cursor->insert(record_entry_of(block, state, record));
    state.current_record = record;
    record_step("add.record");
    adjust_count(*state.count_cursor, state.tree(), state.table, kRecordsCountIndex, 1, true);
    record_step("add.count");
    write_new_memos(block, record);
    record_step("add.memos");
    return 0;
  });
}

int delete_record(drivers::DrvFCB& block) {
  TableState& state = state_of(block);
  return run_changing(state, [&]() -> int {
    if (const int answer = state.file->leave_read_state(); answer != 0) return answer;
    const std::uint32_t record = state.current_record;
    if (record == 0) return kRecordNotAvailable;
    {
      OperationLock lock(state, record);
      if (lock.take() != 0) return kRecordNotAvailable;
      // Must come before the entry is deleted: this image is what the key removal below works
      // from. The program's buffer would not do, as it may have changed since the read.
      if (!read_stored(block, state, record, state.saved_image)) return kRecordNotAvailable;
      state.tree().delete_entry(record_key(state.table, record));
      record_step("delete.record");
      update_keys(block, std::nullopt, ByteView(state.saved_image), record, false, block.keys.size());
      record_step("delete.keys");
      adjust_count(*state.count_cursor, state.tree(), state.table, kRecordsCountIndex, 1, false);
      record_step("delete.count");
      sync_memos(block, record, memo_sync::kDelete);
      record_step("delete.memos");
    }
    release_record(state);  // ends the table's hold too
    return 0;
  });
}

}  // namespace brenvik::table
