#include "drivers/flatfile/flat_file_lock.h"

#include <chrono>
#include <thread>

#include "platform/clock.h"
#include "platform/system_error_number.h"
#include "runtime/error_codes.h"

namespace brenvik::flatfile {
namespace {

int take(FlatFileDriverState& state, platform::LockWait wait) {
  if (!state.flat_file || !state.flat_file->is_open()) return runtime::kFileNotOpen;
  if (state.lock_count > 0) {
    // The byte is held already; nesting only counts, up to what the count holds.
    if (state.lock_count == UINT8_MAX) return runtime::kAccessDenied;
    ++state.lock_count;
    return 0;
  }
  int rc = state.flat_file->lock_range(kLockOffset, kLockLength, wait);
  // A lock held through another handle is what the program knows as
  // "file already locked".
  if (rc == platform::system_error_number::kLockViolation) rc = runtime::kFileAlreadyLocked;
  if (rc == 0) ++state.lock_count;
  return rc;
}

}  // namespace

int lock_file(FlatFileDriverState& state) { return take(state, platform::LockWait::kBlock); }

int try_lock_level(FlatFileDriverState& state) { return take(state, platform::LockWait::kTry); }

int lock_file_seconds(FlatFileDriverState& state, std::int32_t seconds, const std::function<void(int)>& on_failure) {
  const std::int64_t start = platform::current_clock().milliseconds();
  const std::int64_t limit = std::int64_t{seconds} * 1000;
  for (;;) {
    const int rc = try_lock_level(state);
    if (rc == 0 || rc == runtime::kFileNotOpen) return rc;
    if (on_failure) on_failure(rc);
    // After the wait the next try is made only while fewer than `seconds`
    // have passed; when none would follow, the wait is skipped.
    if (platform::current_clock().milliseconds() + 1000 - start >= limit) return rc;
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
}

int unlock_file(FlatFileDriverState& state) {
  if (state.lock_count == 0) return 0;
  if (--state.lock_count > 0) return 0;
  if (!state.flat_file || !state.flat_file->is_open()) return 0;
  return state.flat_file->unlock_range(kLockOffset, kLockLength);
}

}  // namespace brenvik::flatfile
