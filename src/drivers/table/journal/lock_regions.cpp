/*
 * Maps lock kinds and numbers to byte ranges and takes or releases them through the file's port.
 * Locking tries without blocking and does its own pausing between attempts, so a caller can let go
 * of its own lock meanwhile. Locking and unlocking both derive the range from the file's current
 * reader slot, so that slot must not change while a reader lock is held.
 */
#include "drivers/table/journal/lock_regions.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "drivers/table/store/engine_fault.h"
#include "platform/system_error_number.h"

namespace brenvik::table {

LockRange lock_range(LockKind kind, std::uint32_t number, std::uint32_t slot, int misuse_status) {
  if (number != 0) {
    if (kind != LockKind::kWriterByte) {
      raise_engine_fault(misuse_status, "number " + std::to_string(number) + " with lock kind " +
                                            std::to_string(static_cast<int>(kind)));
    }
    // Number 5 gives 0x80000000 + 1024 + 5 + 1 = 0x80000406. The sum is widened to 64 bits so that
    // large numbers do not wrap.
    return {kLockRegionBase + kNumberLockBase + std::uint64_t{number} + 1, 1};
  }
  switch (kind) {
    case LockKind::kWriterByte: return {kLockRegionBase + kWriterByte, 1};
    case LockKind::kReaderSlot: return {kLockRegionBase + slot % kLockSlotCount, 1};
    // Stops short of the writer byte, so a commit lock shuts out readers without conflicting with
    // a writer's lock.
    case LockKind::kCommitRegion: return {kLockRegionBase, kLockSlotCount};
  }
  return {kLockRegionBase + kWriterByte, 1};
}

void sleep_lock_pause(std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); }

namespace {
std::atomic<DefaultLockPause> default_pause{nullptr};
}  // namespace

void set_default_lock_pause(DefaultLockPause pause) noexcept { default_pause.store(pause); }

int lock_region(PhysicalFile& file, const LockRequest& request) {
  if (!file.is_open()) return 0;
  const auto mode = request.shared ? platform::LockMode::kShared : platform::LockMode::kExclusive;
  std::chrono::milliseconds wait{1};
  for (int attempt = 1;; ++attempt) {
    // Computed anew for each attempt, since a failed one may have moved the slot.
    const LockRange range = lock_range(request.kind, request.number, file.lock_slot());
    const std::error_code error = file.port().lock(range.offset, range.length, mode, platform::LockWait::kTry);
    if (!error) return 0;
    const int number = platform::to_system_error_number(error);
    if (request.trace != nullptr && *request.trace) (*request.trace)("LockFile failed with error " + std::to_string(number));
    if (request.kind == LockKind::kReaderSlot && request.number == 0) file.set_lock_slot(file.lock_slot() + 1);
    const bool conflict = error == std::errc::resource_unavailable_try_again;
    // Without waiting, the third conflict returns before another pause, so there are two pauses at
    // most.
    if (!conflict || (!request.wait && attempt >= 3)) return number;
    // An empty function counts as none, because calling it would throw.
    if (request.pause != nullptr && *request.pause) {
      (*request.pause)(wait);
    } else if (const DefaultLockPause pause = default_pause.load(); pause != nullptr) {
      pause(wait);
    } else {
      sleep_lock_pause(wait);
    }
    // Waiting locks back off to 10 ms: long enough not to load the machine,
    // short enough that a commit's readers come back soon after it ends.
    if (request.wait) wait = std::min(wait * 2, std::chrono::milliseconds{10});
  }
}

int unlock_region(PhysicalFile& file, LockKind kind, std::uint32_t number) {
  if (!file.is_open()) return 0;
  // The separate status tells a misused release from a misused lock.
  const LockRange range = lock_range(kind, number, file.lock_slot(), status::kUnlockNumberWithKind);
  return platform::to_system_error_number(file.port().unlock(range.offset, range.length));
}

}  // namespace brenvik::table
