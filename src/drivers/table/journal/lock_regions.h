#pragma once
// Byte-range locks that coordinate the openers of one table file. Every
// region lies at 0x80000000 + r, beyond any data a 32-bit offset reaches, so
// locking never stands in the way of reading or writing the file's bytes:
//
//   r = reader slot (0 .. 1022)   one reader's access in shared mode
//   r = 1023                      the writer byte: a writer's access, and the
//                                 resolution of a journal in deny-write mode
//   r = 0, length 1023            the commit region: every reader slot
//   r = 1024 + n + 1              the lock of record or table number n
//
// The locks are open-file-description locks: two handles conflict even within
// one process, and closing a handle drops its locks. A handle opened
// read-only cannot hold an exclusive lock, so it takes shared ones; they still
// conflict with every exclusive lock of another handle.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "drivers/table/store/engine_status.h"
#include "drivers/table/store/physical_file.h"

namespace brenvik::table {

enum class LockKind { kWriterByte = 0, kReaderSlot = 1, kCommitRegion = 2 };

inline constexpr std::uint64_t kLockRegionBase = 0x80000000u;
inline constexpr std::uint32_t kWriterByte = kLockSlotCount;          // 1023
inline constexpr std::uint32_t kNumberLockBase = kLockSlotCount + 1;  // 1024

struct LockRange {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  friend bool operator==(const LockRange&, const LockRange&) = default;
};

// The bytes a lock covers. A non-zero `number` selects the record or table
// byte and needs kind kWriterByte (else engine status `misuse_status`, 2328
// for a lock and 2352 for a release). `slot` is the reader slot for kReaderSlot.
LockRange lock_range(LockKind kind, std::uint32_t number, std::uint32_t slot,
                     int misuse_status = status::kLockNumberWithKind);

// Called between two attempts with the time to wait. The driver passes one
// that releases its own lock around the sleep, so that other threads of the
// process can go on and release what they hold; the default only sleeps.
using LockPause = std::function<void(std::chrono::milliseconds)>;
// Where "LockFile failed with error <n>" lines go when the caller traces.
using LockTrace = std::function<void(const std::string&)>;

void sleep_lock_pause(std::chrono::milliseconds wait);

// The pause of every file that was given none of its own: the driver sets
// one when it starts, so that the waits inside its own opens (CREATE,
// REMOVE, a copy's target) release its lock too. Null: sleep_lock_pause.
using DefaultLockPause = void (*)(std::chrono::milliseconds);
void set_default_lock_pause(DefaultLockPause pause) noexcept;

struct LockRequest {
  LockKind kind = LockKind::kWriterByte;
  std::uint32_t number = 0;  // record or table number, or 0
  bool wait = false;         // retry until obtained, else 3 attempts
  bool shared = false;       // a read-only handle's lock
  const LockPause* pause = nullptr;  // null or empty: the default pause
  const LockTrace* trace = nullptr;
};

// LockRegion: answers 0, or the system error number of the last attempt (33
// for a region another handle holds). A file without a handle answers 0. A
// failed reader-slot attempt moves the file's slot on by one (mod 1023), so
// readers whose slots start equal spread out. Not waiting: 3 attempts with a
// 1 ms pause between them. Waiting: attempts until the lock is obtained,
// pausing 1 ms at first and up to 10 ms; an error other than a conflict ends
// the wait at once, so a broken handle never hangs the caller.
int lock_region(PhysicalFile& file, const LockRequest& request);
// UnlockRegion: 0 or the system error number.
int unlock_region(PhysicalFile& file, LockKind kind, std::uint32_t number = 0);

}  // namespace brenvik::table
