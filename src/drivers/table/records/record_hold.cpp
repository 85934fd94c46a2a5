/*
 * Keeps a table's hold and its one-read requests as flag bits in TableState, next to the held
 * record number and the clock reading from which a time-out is measured.
 */
#include "drivers/table/records/record_hold.h"

#include "platform/clock.h"

namespace brenvik::table {

std::int64_t hold_clock_now() { return platform::current_clock().milliseconds() / 10; }

void release_hold(TableState& state) {
  if (!(state.flags & table_flag::kHeld)) return;
  // Without a file there is no lock to give back, so the mark is dropped at once.
  if (!state.file || state.file->release_lock(state.held_record)) {
    state.flags &= ~table_flag::kHeld;
    state.held_record = 0;
  }
}

void release_record(TableState& state) {
  release_hold(state);
  state.flags &= ~(table_flag::kWatched | table_flag::kMemosUnread);
  state.current_record = 0;
}

void clear_read_requests(TableState& state) { state.flags &= ~table_flag::kReadRequests; }

void start_hold_clock(TableState& state) { state.hold_start = hold_clock_now(); }

bool hold_timed_out(const TableState& state) {
  if (state.hold_timeout == -1) return false;
  // The product is taken in 64 bits so a large time-out cannot overflow. For 5 seconds, 500
  // hundredths is still in time and 501 is not.
  return hold_clock_now() - state.hold_start > 100 * static_cast<std::int64_t>(state.hold_timeout);
}

void request_hold(TableState& state, std::int32_t timeout_seconds) {
  state.flags |= table_flag::kHoldRequested;
  state.hold_timeout = timeout_seconds;
}

void request_watch(TableState& state) { state.flags |= table_flag::kWatchRequested; }

void request_no_memo(TableState& state) { state.flags |= table_flag::kNoMemoRequested; }

}  // namespace brenvik::table
