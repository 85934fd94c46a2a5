/*
 * Keeps copies of a file's state under numeric handles and puts them back on request. save_state
 * gathers fields from the control block, the driver state and the thread's error state into one
 * SavedState, which the registry stores. restore_state fetches a copy by handle, re-issues close,
 * open or lock as needed, and only then writes the positions back. The record buffer and the error
 * state come last, so the re-issued statements leave no trace in them.
 */
#include "drivers/flatfile/flat_file_saved_state.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "drivers/base/file_state.h"
#include "drivers/flatfile/flat_file_open.h"
#include "runtime/error_codes.h"
#include "runtime/error_state.h"
#include "runtime/file_statements.h"
#include "runtime/thread_context.h"

namespace brenvik::flatfile {
namespace {

namespace fs = drivers::file_state;

struct SavedState {
  // Identity only: it is compared with the block's file and never dereferenced.
  const runtime::FileControlBlock* file = nullptr;
  std::vector<std::uint8_t> record;
  std::uint32_t access_mode = 0;
  std::uint32_t state_word = 0;
  std::int32_t last_sequential_op = 0;
  std::int32_t last_sequential_result = 0;
  std::int32_t last_record_op = 0;
  std::uint32_t next_pointer = 0;
  std::uint32_t current_offset = 0;
  std::uint32_t record_bytes = 0;
  // The driver's own flag, kept apart from the current-record bit in state_word; a restore sets
  // both.
  bool current_record = false;
  runtime::ErrorState errors;
};

// The bits that say where the program is in the file; the rest comes back
// with OPEN and LOCK.
constexpr std::uint32_t kPositionBits = fs::kCurrentRecord | fs::kSequenceSet | fs::kFileSequenceSet;

// The mutex guards the map and the counter. find answers a copy, so a restore runs its file
// statements without the lock, and a remove on another thread cannot take the state away
// meanwhile.
class Registry {
 public:
  std::int32_t add(SavedState state) {
    std::lock_guard lock(mutex_);
    // Resetting before the increment keeps next_ from overflowing and the ids within 1 to
    // 2147483646.
    if (next_ == INT32_MAX) next_ = 1;  // ids only repeat after 2^31 states
    const std::int32_t id = next_++;
    states_[id] = std::move(state);
    return id;
  }
  std::optional<SavedState> find(std::int32_t id) {
    std::lock_guard lock(mutex_);
    auto it = states_.find(id);
    if (it == states_.end()) return std::nullopt;
    return it->second;
  }
  void remove(std::int32_t id) {
    std::lock_guard lock(mutex_);
    states_.erase(id);
  }

 private:
  std::mutex mutex_;
  std::map<std::int32_t, SavedState> states_;
  std::int32_t next_ = 1;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

void copy_record(drivers::DrvFCB& block, const std::vector<std::uint8_t>& from) {
  // The shorter length wins: a saved record of 100 bytes fills only 80 bytes of an 80-byte buffer.
  if (block.record != nullptr)
    std::memcpy(block.record, from.data(), std::min<std::size_t>(from.size(), block.record_length));
}

}  // namespace

std::int32_t save_state(drivers::DrvFCB& block, FlatFileDriverState& state) {
  SavedState saved;
  saved.file = block.file;
  if (block.record != nullptr) saved.record.assign(block.record, block.record + block.record_length);
  saved.access_mode = block.access_mode;
  saved.state_word = block.state;
  saved.last_sequential_op = block.last_sequential_op;
  saved.last_sequential_result = block.last_sequential_result;
  saved.last_record_op = block.last_record_op;
  saved.next_pointer = state.next_pointer;
  saved.current_offset = state.current_offset;
  saved.record_bytes = state.record_bytes;
  saved.current_record = state.has(driver_flag::kCurrentRecord);
  saved.errors = runtime::current_thread_context().errors().save();
  return registry().add(std::move(saved));
}

int restore_state(drivers::DrvFCB& block, FlatFileDriverState& state, std::int32_t handle,
                  bool restore_record) {
  const std::optional<SavedState> saved = registry().find(handle);
  // Both refusals come before anything is touched, so the file, the record buffer and the error
  // state stay as they were.
  if (!saved) return runtime::kInvalidNumberOfParameters;
  if (saved->file != block.file) return runtime::kInvalidRecordDeclaration;
  runtime::FileControlBlock& file = *block.file;
  runtime::ErrorState& errors = runtime::current_thread_context().errors();
  // Copied before the statements below run, so the caller's bytes can be put back whatever those
  // do to the buffer.
  std::vector<std::uint8_t> caller_record;
  if (!restore_record && block.record != nullptr)
    caller_record.assign(block.record, block.record + block.record_length);

  int rc = 0;
  const bool was_open = (saved->state_word & fs::kOpen) != 0;
  const bool is_open = (block.state & fs::kOpen) != 0;
  if (!was_open) {
    if (is_open) runtime::file_close(file);
  } else {
    if (!is_open) {
      runtime::file_open(file, static_cast<std::int32_t>(saved->access_mode));
      rc = errors.error_code();
    }
    // block.state is read afresh here, since the open above may have changed it.
    if (rc == 0 && (saved->state_word & fs::kLocked) != 0 && (block.state & fs::kLocked) == 0) {
      runtime::file_lock(file);
      rc = errors.error_code();
    }
    // Positions go in only once the file is open and locked as required; after a failed statement
    // they are left alone.
    if (rc == 0) {
      state.next_pointer = saved->next_pointer;
      state.current_offset = saved->current_offset;
      state.record_bytes = saved->record_bytes;
      block.last_sequential_op = saved->last_sequential_op;
      block.last_sequential_result = saved->last_sequential_result;
      block.last_record_op = saved->last_record_op;
      // Only the position bits come from the saved word. The open and lock bits stay those of the
      // live file.
      block.state = (block.state & ~kPositionBits) | (saved->state_word & kPositionBits);
      state.set(driver_flag::kCurrentRecord, saved->current_record);
      // The saved record must still be there to be current again.
      if (saved->current_record && refresh_file_length(state) == 0 &&
          std::uint64_t{saved->current_offset} >= state.file_length) {
        // A saved offset of 500 in a file now 500 bytes long points past the last byte. Both flags
        // are cleared, while the restored next pointer stays. If the length cannot be refreshed,
        // this check is skipped.
        state.set(driver_flag::kCurrentRecord, false);
        block.state &= ~fs::kCurrentRecord;
        rc = runtime::kRecordNotFound;
      }
    }
  }
  copy_record(block, restore_record ? saved->record : caller_record);
  // This overwrites errors raised by the statements above, so after a failure only rc still tells
  // of it.
  errors.restore(saved->errors);
  return rc;
}

void free_state(std::int32_t handle) { registry().remove(handle); }

}  // namespace brenvik::flatfile
