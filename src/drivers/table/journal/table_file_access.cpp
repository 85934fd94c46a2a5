// TableFile: access states and the byte-range locks between openers.

#include "drivers/table/store/engine_fault.h"
#include "drivers/table/journal/table_file.h"

namespace brenvik::table {

int TableFile::lock(LockKind kind, bool wait, std::uint32_t number) {
  LockRequest request;
  request.kind = kind;
  request.number = number;
  request.wait = wait;
  request.shared = !writable();
  request.pause = &lock_pause_;
  request.trace = &lock_trace_;
  return lock_region(*physical_, request);
}

int TableFile::unlock(LockKind kind, std::uint32_t number) { return unlock_region(*physical_, kind, number); }

int TableFile::take_access() {
  if (!shared_mode_) return 0;
  const Access wanted = read_state_ ? Access::kReaderSlot : Access::kWriterByte;
  if (access_ == wanted) return 0;
  release_access();
  const int answer = lock(read_state_ ? LockKind::kReaderSlot : LockKind::kWriterByte, true);
  if (answer == 0) access_ = wanted;
  return answer;
}

void TableFile::release_access() {
  switch (access_) {
    case Access::kNone: break;
    case Access::kReaderSlot:
      // The commit region covers the slot and is released with it.
      if (!commit_lock_held_) (void)unlock(LockKind::kReaderSlot);
      break;
    case Access::kWriterByte: (void)unlock(LockKind::kWriterByte); break;
  }
  access_ = Access::kNone;
}

int TableFile::commit_lock(bool take) {
  if (!shared_mode_ && !deny_write_mode_) return 0;
  if (take) {
    if (commit_lock_held_) return 0;
    const int answer = lock(LockKind::kCommitRegion, true);
    if (answer == 0) commit_lock_held_ = true;
    return answer;
  }
  if (!commit_lock_held_) return 0;
  commit_lock_held_ = false;
  const int answer = unlock(LockKind::kCommitRegion);
  // Our own reader slot lies in the region and went with it (one handle's
  // locks merge): a reader still in its access takes a slot again.
  if (access_ == Access::kReaderSlot && lock(LockKind::kReaderSlot, true) != 0) access_ = Access::kNone;
  return answer;
}

int TableFile::take_lock(std::uint32_t number) {
  if (lock_nesting_ == 0) {
    if (const int answer = lock(LockKind::kWriterByte, false, number); answer != 0) return answer;
    locked_number_ = number;
  }
  ++lock_nesting_;
  return 0;
}

bool TableFile::release_lock(std::uint32_t /*number*/) {
  if (lock_nesting_ <= 1 && locked_number_ != 0) {
    (void)unlock(LockKind::kWriterByte, locked_number_);
    locked_number_ = 0;
  }
  if (lock_nesting_ > 0) --lock_nesting_;
  return lock_nesting_ == 0;
}

void TableFile::release_all_locks(std::uint32_t number) {
  (void)unlock(LockKind::kWriterByte);
  (void)unlock(LockKind::kReaderSlot);
  (void)unlock(LockKind::kCommitRegion);
  access_ = Access::kNone;
  header_current_ = false;
  commit_lock_held_ = false;
  (void)release_lock(number);
}

int TableFile::end_access() {
  const int committed = commit();
  if (in_transaction_ && dirty_) return committed;
  header_current_ = false;
  release_access();
  read_state_ = true;
  return committed;
}

int TableFile::leave_read_state() {
  int answer = 0;
  if (read_state_) answer = end_access();
  read_state_ = false;
  return answer;
}

int TableFile::enter_read_state() {
  if (in_transaction_) return 0;
  const int answer = end_access();
  read_state_ = true;
  return answer;
}

std::uint32_t TableFile::begin_write() {
  if (read_state_) raise_engine_fault(status::kWriteInReadState, "serial number in read state");
  require_header(status::kHeaderUnreadableForWrite);
  dirty_ = true;
  return header_.next_serial();
}

}  // namespace brenvik::table
