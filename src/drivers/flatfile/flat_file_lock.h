#pragma once
// The file lock of the flat-file drivers: an exclusive system lock on the
// file's first byte, counted in lock levels so that a write on a shared file
// can take one while the program may hold another.

#include <cstdint>
#include <functional>

#include "drivers/flatfile/flat_file_driver_state.h"

namespace brenvik::flatfile {

inline constexpr std::uint64_t kLockOffset = 0;
inline constexpr std::uint64_t kLockLength = 1;

// Waits for the lock (blocking in the system, never spinning) and adds a
// level. Answers 0, 37 without an open file, or the system's code.
int lock_file(FlatFileDriverState& state);

// Tries at once; while the lock is held elsewhere, waits a second between
// tries for as long as fewer than `seconds` seconds have passed since the
// first. `on_failure` (may be empty) hears each failed try's code. A lock
// held elsewhere answers 32.
int lock_file_seconds(FlatFileDriverState& state, std::int32_t seconds,
                      const std::function<void(int)>& on_failure = {});

// One try without waiting (the level a shared write takes); 32 when held
// elsewhere.
int try_lock_level(FlatFileDriverState& state);

// Drops a level; the byte is released when the last one goes. 0 also when
// no level was held.
int unlock_file(FlatFileDriverState& state);

}  // namespace brenvik::flatfile
