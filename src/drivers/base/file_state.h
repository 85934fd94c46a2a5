#pragma once
// The bits of a file's state word, of its touched word and of a key's state,
// as the driver control block holds them. The state rules (state_rules.h)
// read and change these; the handlers read them and set the few that only a
// handler can know (write access, exclusive, BUILD in progress).

#include <cstdint>

namespace brenvik::drivers {

// The file's state word (control block +0x45); 0 when the block is made.
namespace file_state {
inline constexpr std::uint32_t kOpen = 0x0001;            // OPEN, SHARE; CLOSE clears the whole word
inline constexpr std::uint32_t kCurrentRecord = 0x0002;   // a record was read or added
inline constexpr std::uint32_t kLogout = 0x0004;          // LOGOUT active on this file
inline constexpr std::uint32_t kStream = 0x0008;          // STREAM active
inline constexpr std::uint32_t kLocked = 0x0010;          // LOCK held
inline constexpr std::uint32_t kSequenceSet = 0x0020;     // SET, RESET or a view's SET
inline constexpr std::uint32_t kWriteAccess = 0x0040;     // opened for writing
inline constexpr std::uint32_t kExclusive = 0x0080;       // exclusive access
// Never kept in the file's word: a rule's 0x100 means a dynamic index key is
// built, and applies to that key's own state word (key_state::kBuilt).
inline constexpr std::uint32_t kKeyBuilt = 0x0100;
inline constexpr std::uint32_t kWatchRequested = 0x0200;  // WATCH for the next read
inline constexpr std::uint32_t kWatched = 0x0400;         // the record just read is watched
inline constexpr std::uint32_t kHoldRequested = 0x0800;   // HOLD for the next read
inline constexpr std::uint32_t kHeld = 0x1000;            // the current record is held
inline constexpr std::uint32_t kFileSequenceSet = 0x2000; // sequence set by SET or RESET
inline constexpr std::uint32_t kBuildInProgress = 0x4000;
inline constexpr std::uint32_t kBuildByEvents = 0x8000;
}  // namespace file_state

// The touched word (control block +0x41): what the entry does after the
// operation. The check zeroes it; a successful update adds the rule's bits.
namespace touched {
inline constexpr std::uint32_t kClearsError = 0x01;          // success clears the error state
inline constexpr std::uint32_t kForgetRecordOp = 0x02;       // forget the last record operation
inline constexpr std::uint32_t kSequentialOp = 0x04;         // remember as last sequential op and result
inline constexpr std::uint32_t kRecordOp = 0x10;             // remember as last record operation
inline constexpr std::uint32_t kDropResumePosition = 0x20;   // drop the RESTORESTATE position
}  // namespace touched

// The key block's attribute byte (+0x14): the one bit the state rules read.
namespace key_attr {
inline constexpr std::uint8_t kDynamicIndex = 0x40;  // INDEX without components
}  // namespace key_attr

// The key block's state word (+0x15).
namespace key_state {
inline constexpr std::uint32_t kBuilt = 0x0100;  // a dynamic index has been built
}  // namespace key_state

}  // namespace brenvik::drivers
