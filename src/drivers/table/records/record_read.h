#pragma once
// Reading records: loading one (with hold and watch), and walking in record
// or key order from the table's position (position modes in table_state.h).

#include <cstdint>

#include "drivers/base/driver_control_block.h"
#include "drivers/table/store/page_entry.h"

namespace brenvik::table {

inline constexpr int kRecordNotAvailable = 33;
inline constexpr int kRecordNotFound = 35;
inline constexpr int kRecordAlreadyHeld = 43;

namespace read_action {
inline constexpr int kRead = 0;
inline constexpr int kTest = 1;  // EOF and BOF: 1 when there is nothing to read
inline constexpr int kSkip = 2;
}  // namespace read_action

// LoadRecord: a record entry or a key entry of the table. The previous
// record is released first; a key entry whose record is gone answers 35; a
// hold that cannot be had runs after_operation and answers 43. The record
// buffer gets the stored record (ANSI), which also becomes the saved image
// and the current record. A stored image of another length than the record
// raises status::kRecordImageLength before anything is copied.
int load_record(drivers::DrvFCB& block, const PageEntry& entry);

// The memos after a load: under NOMEMO only marked unread, else read.
void read_memos_after_load(drivers::DrvFCB& block);

// GET and REGET by record number: load, memos, the read requests cleared
// (kept on 43, so a held-record wait can retry). Answers 0, 35 or 43.
int get_record_at(drivers::DrvFCB& block, std::uint32_t record);

// ReadNextRecord: direction 0 forward, 1 backward; action read_action.
// Answers 0, 33 (nothing to read), 43, another load error, or for kTest 1
// or 0.
int read_next_record(drivers::DrvFCB& block, int action, int direction);

// SKIP: |count| skip steps forward (or backward for a negative count),
// stopping at the first failure.
void skip_records(drivers::DrvFCB& block, std::int32_t count);

// The held-record wait around a read (NEXT, PREVIOUS, GET, REGET): with a
// HOLD whose time-out is not -1 the clock is noted; a read answering 43 is
// repeated while the time-out has not passed; a timed-out wait drops the
// read requests and answers 43.
template <class Read>
int read_with_hold_wait(drivers::DrvFCB& block, Read&& read);

}  // namespace brenvik::table

#include "drivers/table/records/record_hold.h"

namespace brenvik::table {

template <class Read>
int read_with_hold_wait(drivers::DrvFCB& block, Read&& read) {
  TableState* state = table_state(block);
  const bool timed = state && (state->flags & table_flag::kHoldRequested) && state->hold_timeout != -1;
  if (timed) start_hold_clock(*state);
  for (;;) {
    const int answer = read();
    if (answer != kRecordAlreadyHeld || !state || !(state->flags & table_flag::kHoldRequested)) return answer;
    if (timed && hold_timed_out(*state)) {
      clear_read_requests(*state);
      return answer;
    }
  }
}

}  // namespace brenvik::table
