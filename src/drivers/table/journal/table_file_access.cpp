// TableFile: access states and the byte-range locks between openers.

#include "drivers/table/journal/table_file.h"
#include "drivers/table/store/engine_fault.h"

namespace brenvik::table {

// A handle that cannot write asks for a shared lock, whatever the region.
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

// The byte follows read_state at the moment of the call. The old byte is released before the new
// one is waited for, so a lock that fails leaves the access at kNone, not at the old byte.
int TableFile::take_access() {
  if (!shared_mode_) return 0;
  const Access wanted = state_.read_state ? Access::kReaderSlot : Access::kWriterByte;
  if (state_.access == wanted) return 0;
  release_access();
  const int answer = lock(state_.read_state ? LockKind::kReaderSlot : LockKind::kWriterByte, true);
  if (answer == 0) state_.access = wanted;
  return answer;
}

void TableFile::release_access() {
  state_.unlocked_access = false;
  switch (state_.access) {
    case Access::kNone: break;
    case Access::kReaderSlot:
      // The commit region covers the slot and is released with it.
      if (!state_.commit_lock_held) (void)unlock(LockKind::kReaderSlot);
      break;
    case Access::kWriterByte: (void)unlock(LockKind::kWriterByte); break;
  }
  state_.access = Access::kNone;
}

// Keeps C10 (commit rules, commit_phases.cpp).
int TableFile::commit_lock(bool take) {
  const StateCheck check(*this, "commit_lock");
  if (!shared_mode_ && !deny_write_mode_) return 0;
  if (take) {
    // Takes are not counted: a second one answers 0, and a single release ends both.
    if (state_.commit_lock_held) return 0;
    const int answer = lock(LockKind::kCommitRegion, true);
    if (answer == 0) state_.commit_lock_held = true;
    return answer;
  }
  if (!state_.commit_lock_held) return 0;
  // Cleared whatever the unlock answers. If the slot cannot be taken again below, only the access
  // shows it; the answer stays the unlock's.
  state_.commit_lock_held = false;
  const int answer = unlock(LockKind::kCommitRegion);
  // Our own reader slot lies in the region and went with it (one handle's
  // locks merge): a reader still in its access takes a slot again.
  if (state_.access == Access::kReaderSlot && lock(LockKind::kReaderSlot, true) != 0) state_.access = Access::kNone;
  return answer;
}

// With take_lock(7) and then take_lock(9), only byte 7 is locked and the count is 2; two releases,
// in either order, free byte 7. A failed first lock leaves the count at 0, so it needs no release.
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
  const StateCheck check(*this, "release_all_locks");
  (void)unlock(LockKind::kWriterByte);
  (void)unlock(LockKind::kReaderSlot);
  (void)unlock(LockKind::kCommitRegion);
  state_.access = Access::kNone;
  state_.header_current = false;
  state_.unlocked_access = false;
  state_.commit_lock_held = false;
  (void)release_lock(number);
}

int TableFile::end_access() {
  const StateCheck check(*this, "end_access");
  // The commit must run while the access byte is still held. Its error does not stop the steps
  // below.
  const int committed = commit();
  if (state_.in_transaction && state_.dirty) return committed;
  state_.header_current = false;
  release_access();
  state_.read_state = true;
  return committed;
}

int TableFile::leave_read_state() {
  const StateCheck check(*this, "leave_read_state");
  int answer = 0;
  if (state_.read_state) answer = end_access();
  // Must follow end_access(), which sets read state again; it is cleared even when the commit
  // failed.
  state_.read_state = false;
  return answer;
}

int TableFile::enter_read_state() {
  const StateCheck check(*this, "enter_read_state");
  if (state_.in_transaction) return 0;
  const int answer = end_access();
  state_.read_state = true;
  return answer;
}

std::uint32_t TableFile::begin_write() {
  const StateCheck check(*this, "begin_write");
  // Tested before the header is asked for, because in shared mode a header read in read state
  // would take a reader slot instead of the writer byte.
  if (state_.read_state) raise_engine_fault(status::kWriteInReadState, "serial number in read state");
  require_header(status::kHeaderUnreadableForWrite);
  state_.dirty = true;
  return header_.next_serial();
}

// Keeps C12 (commit rules, commit_phases.cpp) and S5 (table_file_state.h).
// Offset 0 is read without a lock: a commit writing it at that moment gives
// bytes that differ from those last seen, which sends the access the usual
// way; bytes equal to them mean no commit point has been written since, so
// the cached pages are the state on disk.
bool TableFile::try_unlocked_access() {
  if (!unlocked_reads_allowed_ || !shared_mode_ || !state_.read_state || state_.access != Access::kNone ||
      !state_.have_header || !disk_header_ || disk_header_->journal_pending() || !journal_map_.empty() ||
      cache_.size() == 0) {
    return false;
  }
  TableFileHeader stored;
  HeaderRead read = HeaderRead::kBad;
  try {
    read = read_stored_header(stored);
  } catch (const EngineFault&) {
    return false;
  }
  if (read != HeaderRead::kOk || !(stored == *disk_header_)) return false;
  state_.header_current = true;
  state_.unlocked_access = true;
  return true;
}

// Keeps C12 and S5: a page comes from the disk only under the reader slot,
// with offset 0 as the cached pages were read under.
void TableFile::lock_for_disk_read() {
  state_.unlocked_access = false;
  state_.header_current = false;
  if (take_access() != 0) throw StaleCache{};  // the usual header read then reports the broken handle
  TableFileHeader stored;
  HeaderRead read = HeaderRead::kBad;
  try {
    read = read_stored_header(stored);
  } catch (const EngineFault&) {
    read = HeaderRead::kBad;
  }
  if (read != HeaderRead::kOk || !disk_header_ || !(stored == *disk_header_)) throw StaleCache{};
  state_.header_current = true;
}

void TableFile::end_unlocked_access() noexcept {
  if (!state_.unlocked_access) return;
  state_.unlocked_access = false;
  state_.header_current = false;
  check_state("end_unlocked_access");
}

}  // namespace brenvik::table
