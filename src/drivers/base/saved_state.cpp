#include "drivers/base/saved_state.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "drivers/base/file_state.h"
#include "runtime/error_codes.h"
#include "runtime/thread_context.h"

namespace brenvik::drivers {
namespace {

using runtime::FileControlBlock;
using runtime::KeyDescriptor;

constexpr std::int32_t op(DriverOpcode code) { return static_cast<std::int32_t>(code); }

bool is_sequential_read(std::int32_t code) {
  return code == op(DriverOpcode::NEXT) || code == op(DriverOpcode::PREVIOUS) || code == op(DriverOpcode::SKIP);
}

bool is_set(std::int32_t code) { return code >= op(DriverOpcode::SETfile) && code <= op(DriverOpcode::SETkeykeyptr); }

// The program's descriptor of key `number`, or null when the file has none.
KeyDescriptor* key_descriptor(const FileControlBlock& file, std::optional<std::uint32_t> number) {
  if (!number || file.keys == nullptr || *number >= file.key_count) return nullptr;
  return file.keys[*number];
}

std::optional<std::uint32_t> key_number(const FileControlBlock& file, const KeyDescriptor* descriptor) {
  if (descriptor == nullptr || file.keys == nullptr) return std::nullopt;
  for (std::uint32_t i = 0; i < file.key_count; ++i)
    if (file.keys[i] == descriptor) return i;
  return std::nullopt;
}

std::uint32_t current_state(const FileControlBlock& file) {
  const DrvFCB* block = attached_block(file);
  return block != nullptr ? block->state : 0;
}

// The record buffer and memos the program sees. They are reached through
// the program's own descriptors, which stay valid whatever the nested
// statements do to the driver's blocks.
struct RecordCopy {
  std::vector<std::uint8_t> record;
  std::vector<SavedMemo> memos;
};

int copy_current_record(FileControlBlock& file, StateReplay& replay, RecordCopy& copy) {
  if (file.record != nullptr) copy.record.assign(file.record, file.record + file.record_length);
  const std::uint32_t count = file.memos != nullptr ? file.memo_count : 0;
  copy.memos.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const runtime::MemoDescriptor* memo = file.memos[i];
    if (memo == nullptr) continue;
    SavedMemo& saved = copy.memos[i];
    saved.blob = (memo->flags & runtime::kMemoBlob) != 0;
    if (saved.blob) {
      std::string bytes;
      if (int error = replay.read_blob(file, i + 1, bytes)) return error;
      saved.bytes = std::move(bytes);
    } else if (memo->value != nullptr) {
      saved.bytes = std::string(memo->value, memo->size);
    }
  }
  return 0;
}

// Puts a record and its memos back; memos without a value are left alone.
// Answers the first BLOB write error.
int put_record(FileControlBlock& file, const std::vector<std::uint8_t>& record,
               const std::vector<SavedMemo>& memos, StateReplay& replay) {
  if (file.record != nullptr && !record.empty())
    std::memcpy(file.record, record.data(), std::min<std::size_t>(record.size(), file.record_length));
  int first_error = 0;
  const std::uint32_t count = file.memos != nullptr ? file.memo_count : 0;
  for (std::uint32_t i = 0; i < count && i < memos.size(); ++i) {
    const SavedMemo& saved = memos[i];
    runtime::MemoDescriptor* memo = file.memos[i];
    if (!saved.bytes || memo == nullptr) continue;
    if (saved.blob) {
      const int error = replay.write_blob(file, i + 1, *saved.bytes);
      if (first_error == 0) first_error = error;
    } else if (memo->value != nullptr) {
      std::memcpy(memo->value, saved.bytes->data(), std::min<std::size_t>(saved.bytes->size(), memo->size));
    }
  }
  return first_error;
}

// Brings back the record the last NEXT, PREVIOUS or SKIP reached. A RESET
// places the walk on the positioned record itself, so one read must come
// back with the same position; a different one means that record is gone.
int reread_sequential(FileControlBlock& file, const SavedState& saved, KeyDescriptor* order, StateReplay& replay) {
  if (int error = replay.reset(file, order, saved.sequential_position)) return error;
  const int read = saved.last_record_op == op(DriverOpcode::PREVIOUS) ? replay.previous(file) : replay.next(file);
  if (read != 0) return 0;
  std::string now;
  if (int error = replay.position(file, order, now)) return error;
  return now == saved.sequential_position ? 0 : runtime::kRecordNotFound;
}

// Gives the file back the order of its last sequential operation. Errors
// here do not change the restore's answer: the order is a best effort on top
// of the record that was brought back.
void restore_order(FileControlBlock& file, const SavedState& saved, KeyDescriptor* order, StateReplay& replay) {
  const std::int32_t code = saved.last_sequential_op;
  if (is_sequential_read(code)) {
    // The next NEXT, PREVIOUS or SKIP re-synchronises from here; it resets in
    // the block's order key, so that is put back with it.
    if (DrvFCB* block = attached_block(file)) {
      block->resume_position = saved.sequential_position;
      DrvKCB* key = key_block_for(*block, order);
      block->order_key = key;
    }
    return;
  }
  if (is_set(code)) {
    KeyDescriptor* key = nullptr;
    if (code == op(DriverOpcode::SETfilekey)) key = key_descriptor(file, saved.last_set_key);
    else if (code >= op(DriverOpcode::SETkey)) key = order;
    const bool needs_key = code != op(DriverOpcode::SETfile) && code != op(DriverOpcode::SETfileptr);
    if (needs_key && key == nullptr) return;  // the key is no longer the file's
    replay.set(file, static_cast<DriverOpcode>(code), key, saved.last_set_record_pointer);
    return;
  }
  if (code == op(DriverOpcode::RESETfile)) {
    replay.reset(file, nullptr, saved.reset_position);
  } else if (code == op(DriverOpcode::RESETkey) && order != nullptr) {
    replay.reset(file, order, saved.reset_position);
  }
}

// Steps that re-issue the file's statements; answers the restore's result.
int replay_statements(FileControlBlock& file, const SavedState& saved, StateReplay& replay) {
  const bool open_now = (current_state(file) & file_state::kOpen) != 0;
  // A closed file has no position to restore.
  if ((saved.state & file_state::kOpen) == 0) return open_now ? replay.close(file) : 0;
  if (!open_now) {
    if (int error = replay.open(file, saved.access_mode)) return error;
  }
  if ((saved.state & file_state::kStream) && !(current_state(file) & file_state::kStream)) replay.stream(file);
  if ((saved.state & file_state::kLocked) && !(current_state(file) & file_state::kLocked)) replay.lock(file);

  KeyDescriptor* order = key_descriptor(file, saved.order_key);
  int result = 0;
  bool order_pending = saved.last_sequential_op != 0;
  if (saved.last_record_op != 0) {
    if (saved.state & file_state::kWatched) replay.watch(file);
    if (saved.state & file_state::kHeld) replay.hold(file, std::nullopt);
    if (is_sequential_read(saved.last_record_op)) {
      result = reread_sequential(file, saved, order, replay);
      order_pending = false;  // the read has placed the walk already
    } else {
      result = replay.reget(file, saved.current_position);
    }
  } else {
    replay.get_pointer(file, 0);
  }
  if (order_pending) restore_order(file, saved, order, replay);
  if (saved.state & file_state::kWatchRequested) replay.watch(file);
  if (saved.state & file_state::kHoldRequested)
    replay.hold(file, saved.hold_timeout < 0 ? std::nullopt : std::optional<std::int32_t>(saved.hold_timeout));
  return result;
}

}  // namespace

int save_state(DrvFCB& block, bool save_blobs, StateReplay& replay, SavedState& out) {
  if (block.file == nullptr) throw std::logic_error("save_state: control block without a file");
  FileControlBlock& file = *block.file;
  runtime::ErrorState& errors = runtime::current_thread_context().errors();
  const runtime::ErrorState before = errors.save();
  const std::uint32_t touched_before = block.touched;

  SavedState s;
  s.file = &file;
  if (block.record != nullptr) s.record.assign(block.record, block.record + block.record_length);
  s.memos.resize(block.memos.size());
  for (std::size_t i = 0; i < block.memos.size(); ++i) {
    const DrvMCB& memo = block.memos[i];
    s.memos[i].blob = (memo.flags & runtime::kMemoBlob) != 0;
    if (!s.memos[i].blob && memo.value != nullptr) s.memos[i].bytes = std::string(memo.value.get(), memo.size);
  }
  s.blobs_saved = save_blobs;
  s.errors = before;
  s.access_mode = block.access_mode;
  s.state = block.state;
  s.last_sequential_op = block.last_sequential_op;
  s.last_sequential_result = block.last_sequential_result;
  if (block.order_key != nullptr && block.order_key->owner == &block) s.order_key = block.order_key->number;
  s.reset_position = block.reset_position;
  s.last_record_op = block.last_record_op;
  s.hold_timeout = block.hold_timeout;
  s.last_set_key = key_number(file, block.last_set_key);
  s.last_set_record_pointer = block.last_set_record_pointer;
  if (s.last_sequential_op == op(DriverOpcode::NEXT) || s.last_sequential_op == op(DriverOpcode::PREVIOUS))
    s.sequential_position = block.last_read_position;

  // From here on the driver runs statements that may change the block, so
  // it is not touched again until they are done. A closed file has no
  // position and no BLOB to read.
  int error = 0;
  if (s.state & file_state::kOpen) {
    if (s.last_record_op != 0 && !is_sequential_read(s.last_record_op))
      error = replay.position(file, nullptr, s.current_position);
    if (error == 0 && s.last_sequential_op == op(DriverOpcode::SKIP))
      error = replay.position(file, key_descriptor(file, s.order_key), s.sequential_position);
    for (std::size_t i = 0; error == 0 && save_blobs && i < s.memos.size(); ++i) {
      if (!s.memos[i].blob) continue;
      std::string bytes;
      error = replay.read_blob(file, static_cast<std::uint32_t>(i + 1), bytes);
      s.memos[i].bytes = std::move(bytes);
    }
  }

  errors.restore(before);
  if (DrvFCB* now = attached_block(file)) now->touched = touched_before;
  if (error == 0) out = std::move(s);
  return error;
}

int replay_state(FileControlBlock& file, const SavedState& saved, bool restore_record, StateReplay& replay) {
  if (saved.file != &file) return runtime::kInvalidRecordDeclaration;
  runtime::ErrorState& errors = runtime::current_thread_context().errors();
  const runtime::ErrorState on_entry = errors.save();
  const DrvFCB* entry_block = attached_block(file);
  const std::uint32_t touched_aside = entry_block != nullptr ? entry_block->touched : 0;
  auto put_touched_back = [&] {
    if (DrvFCB* block = attached_block(file)) block->touched = touched_aside;
  };

  RecordCopy aside;
  if (!restore_record) {
    // Without the caller's own record there is nothing to end with, so a
    // failed copy stops before anything was changed.
    if (int error = copy_current_record(file, replay, aside)) {
      errors.restore(on_entry);
      put_touched_back();
      return error;
    }
  }
  // The reads below would otherwise re-synchronise to a position that an
  // earlier restore left behind.
  if (DrvFCB* block = attached_block(file)) block->resume_position.clear();

  int result = replay_statements(file, saved, replay);

  const int put_error = restore_record ? put_record(file, saved.record, saved.memos, replay)
                                       : put_record(file, aside.record, aside.memos, replay);
  if (result == 0) result = put_error;
  errors.restore(saved.errors);
  put_touched_back();
  return result;
}

GetStateAnswer get_state(DrvFCB& block, bool save_blobs, StateReplay& replay, SavedStateRegistry& registry) {
  try {
    auto state = std::make_shared<SavedState>();
    if (int error = save_state(block, save_blobs, replay, *state)) return {error, 0};
    const auto id = registry.add(std::move(state));
    if (!id) return {runtime::kInsufficientMemory, 0};
    return {0, *id};
  } catch (const std::bad_alloc&) {
    return {runtime::kInsufficientMemory, 0};
  }
}

int restore_state(FileControlBlock& file, runtime::ArgumentSlot id, bool restore_record, StateReplay& replay,
                  SavedStateRegistry& registry) {
  const std::shared_ptr<const SavedState> saved = registry.find(id);
  if (saved == nullptr) return runtime::kInvalidNumberOfParameters;
  return replay_state(file, *saved, restore_record, replay);
}

int free_state(runtime::ArgumentSlot id, SavedStateRegistry& registry) {
  if (id == 0) return 0;
  return registry.remove(id) ? 0 : runtime::kInvalidNumberOfParameters;
}

}  // namespace brenvik::drivers
