#pragma once
// Saved file states: GETSTATE takes a snapshot of a file as the program sees
// it, RESTORESTATE brings the file back to it, FREESTATE drops it. The
// program holds a state only by its id (saved_state_registry.h).
//
// Restoring does not write the control block directly: it re-issues the
// file's own statements through the driver (saved_state_replay.h), so the
// driver's files, locks and positions follow, and the state rules apply to
// every step as they would to the program's own statements.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "drivers/base/driver_control_block.h"
#include "drivers/base/saved_state_registry.h"
#include "drivers/base/saved_state_replay.h"
#include "runtime/error_state.h"
#include "runtime/file_control_block.h"

namespace brenvik::drivers {

// One memo block's saved value: a MEMO's buffer, or a BLOB's bytes (whose
// size is the BLOB's length). No value: a BLOB of a state taken without
// BLOBs, which a restore leaves as it is.
struct SavedMemo {
  bool blob = false;
  std::optional<std::string> bytes;
};

// The snapshot. Keys are kept as their number among the file's keys, never
// as pointers, and the file only as an identity that is compared.
struct SavedState {
  const runtime::FileControlBlock* file = nullptr;  // compared on restore, never followed
  std::vector<std::uint8_t> record;
  std::vector<SavedMemo> memos;  // one per memo block, in order
  bool blobs_saved = false;
  runtime::ErrorState errors;  // the thread's error state when the state was taken
  std::uint32_t access_mode = 0;
  std::uint32_t state = 0;  // file_state bits
  std::int32_t last_sequential_op = 0;
  std::int32_t last_sequential_result = 0;
  std::optional<std::uint32_t> order_key;  // key number from 0; none: record order
  std::string reset_position;              // of the last RESET
  std::string sequential_position;         // of the record the last NEXT, PREVIOUS or SKIP reached
  std::string current_position;            // of the current record (record order)
  std::int32_t last_record_op = 0;
  std::int32_t hold_timeout = 0;                 // seconds; -1 without limit
  std::optional<std::uint32_t> last_set_key;     // key of the last SETfilekey
  runtime::ArgumentSlot last_set_record_pointer = 0;
};

// Fills `out` from the block. Positions the control block does not keep are
// taken through `replay`. The thread's error state and the block's touched
// word are left as they were, whatever those nested statements posted.
// Answers 0, or the error of a position or BLOB read (`out` is then not to
// be used).
int save_state(DrvFCB& block, bool save_blobs, StateReplay& replay, SavedState& out);

// Brings `file` back to `saved`. With restore_record the record buffer and
// memos become the saved ones; without it they end as they were before the
// call, even though the restore reads records. Answers 0; 47 for a state of
// another file; 35 when the record read back is not the saved one; the error
// of a failed re-open or close (the restore then goes no further than
// putting the record buffer and error state back); or the error of the read
// that brings back a current record. The thread's error state ends as it was
// saved and the touched word as it was before the call.
int replay_state(runtime::FileControlBlock& file, const SavedState& saved, bool restore_record,
                 StateReplay& replay);

// GETSTATE: the numeric result and error of the operation.
struct GetStateAnswer {
  int error = 0;
  SavedStateId id = 0;  // 0 on error
};

// GETSTATE: saves the block's file and registers the state. Errors are those
// of save_state, and 8 when no id is left.
GetStateAnswer get_state(DrvFCB& block, bool save_blobs, StateReplay& replay,
                         SavedStateRegistry& registry = SavedStateRegistry::process());

// RESTORESTATE by id. An id the registry does not hold (0, never handed out,
// or freed) answers 78, as a missing state does; the file is not touched.
// The state stays registered whatever the outcome.
int restore_state(runtime::FileControlBlock& file, runtime::ArgumentSlot id, bool restore_record,
                  StateReplay& replay, SavedStateRegistry& registry = SavedStateRegistry::process());

// FREESTATE by id: 0 when it frees the state and for id 0 (nothing to free); 78
// for any other id the registry does not hold.
int free_state(runtime::ArgumentSlot id, SavedStateRegistry& registry = SavedStateRegistry::process());

}  // namespace brenvik::drivers
