#pragma once
// Holds and read requests of a table. A request (HOLD, WATCH, NOMEMO) lives
// for the next read only; a hold lives from the held read until the next
// record is read, the record is written or released, or the table closes.
//
// Time-outs count hundredths of a second on the process clock
// (platform::current_clock(), which tests replace with a fake).

#include <cstdint>

#include "drivers/base/driver_control_block.h"
#include "drivers/table/records/table_state.h"

namespace brenvik::table {

// The clock's count in hundredths of a second.
std::int64_t hold_clock_now();

// When the record is held, releases its lock; the held mark goes only when
// no hold remains (a table lock still counted keeps the record held).
void release_hold(TableState& state);
// release_hold, then no watched image, no unread-memos mark and no current
// record.
void release_record(TableState& state);
// Drops the HOLD, WATCH and NOMEMO requests.
void clear_read_requests(TableState& state);

// Notes the clock for a held read with a time-out.
void start_hold_clock(TableState& state);
// Whether more than 100 x the time-out hundredths passed since the start;
// never for a time-out of -1.
bool hold_timed_out(const TableState& state);

// A HOLD (timeout -1 waits without limit) or WATCH or NOMEMO for the next read.
void request_hold(TableState& state, std::int32_t timeout_seconds);
void request_watch(TableState& state);
void request_no_memo(TableState& state);

}  // namespace brenvik::table
