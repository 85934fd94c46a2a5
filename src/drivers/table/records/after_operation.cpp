/*
 * Ends an operation by either counting it as deferred or having the file return to its read state,
 * whose answer is passed on. A block without an open table is left alone.
 */
#include "drivers/table/records/after_operation.h"

#include <algorithm>
#include <array>

#include "drivers/base/file_state.h"
#include "drivers/table/records/memo_storage.h"

namespace brenvik::table {

bool clears_blob_changes(int opcode) {
  static constexpr std::array<int, 12> kCodes{1, 4, 11, 15, 16, 17, 24, 30, 31, 54, 66, 67};
  return std::find(kCodes.begin(), kCodes.end(), opcode) != kCodes.end();
}

int after_operation(drivers::DrvFCB& block, int opcode) {
  TableState* state = table_state(block);
  if (!state || !state->attached() || !(state->flags & table_flag::kOpen)) return 0;
  int answer = 0;
  const bool stream = (block.state & drivers::file_state::kStream) != 0;
  const bool build = (block.state & drivers::file_state::kBuildInProgress) != 0;
  // A build defers without limit. Under STREAM, 39 dirty pages and 4999 deferred operations still
  // wait, while a 40th page or a 5000th operation ends the waiting.
  if (build || (stream && state->file->cache().dirty_count() < kStreamDirtyPages &&
                state->deferred_operations < kStreamOperations)) {
    ++state->deferred_operations;
  } else {
    state->deferred_operations = 0;
    answer = state->file->enter_read_state();
  }
  if (clears_blob_changes(opcode)) clear_blob_changes(block);
  return answer;
}

}  // namespace brenvik::table
