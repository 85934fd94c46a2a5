#pragma once
// What the record handlers share: the open table of an operation, the
// held-record wait, reads by key value and by position, position strings
// and the duplicate tests.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "drivers/table/records/record_hold.h"
#include "drivers/table/records/record_read.h"
#include "drivers/table/records/table_state.h"
#include "drivers/table_driver/driver_operation.h"

namespace brenvik::table_driver {

// The operation's open table; std::logic_error when it has none (the state
// rules let no record operation through on a closed file).
table::TableState& open_table_of(Operation& op);

// The held-record wait around a read: while the read answers 43 under a
// HOLD and its time-out has not passed (HOLDfile: without limit), the read
// is tried again after a pause outside the driver (the section and the
// read holds are given up, so other threads go on and can release what
// they hold). A timed-out wait drops the read requests and answers 43.
// 37 when the file loses its block during a pause.
template <class Read>
int held_read(Operation& op, Read&& read);

// GETfilekey: the key value of the record buffer; for a DUP key the first
// entry with that value, else the exact entry; 35 when there is none.
int get_by_key_value(Operation& op, drivers::DrvKCB& key);
// REGETkey: the entry of the position's key value and record number; 35
// when it is gone or now belongs to another value.
int reget_by_position(Operation& op, drivers::DrvKCB& key, std::string_view position);

// The record number of a position string (its first four bytes, big-endian);
// none for a string shorter than four bytes.
std::optional<std::uint32_t> position_record(std::string_view position);
// POSITIONfile (key null) or POSITIONkey of the current record: the record
// number big-endian, then the record's key value; none without a current
// record.
std::optional<std::string> record_position(Operation& op, drivers::DrvKCB* key);

// Whether another record (the current one excluded when asked) has the
// record buffer's value of `key`; never for a DUP key or a null OPT value.
bool duplicates(Operation& op, drivers::DrvKCB& key, bool ignore_current);
// The first key, in order, for which duplicates() holds; INDEX keys are
// asked only when `with_index`.
drivers::DrvKCB* first_duplicated_key(Operation& op, bool ignore_current, bool with_index);

namespace detail {
bool wait_once_more(Operation& op);
}  // namespace detail

template <class Read>
int held_read(Operation& op, Read&& read) {
  table::TableState& state = open_table_of(op);
  const bool hold = (state.flags & table::table_flag::kHoldRequested) != 0;
  const bool timed = hold && state.hold_timeout != -1;
  if (timed) table::start_hold_clock(state);
  for (;;) {
    // Without a hold to take, the read takes no lock while the file is
    // unchanged (and runs again if it changes under it).
    const int answer = hold || state.file == nullptr ? read() : state.file->read_unlocked_when_unchanged(read);
    table::TableState* now = op.table();
    if (answer != table::kRecordAlreadyHeld || now == nullptr || (now->flags & table::table_flag::kHoldRequested) == 0)
      return answer;
    if (timed && table::hold_timed_out(*now)) {
      table::clear_read_requests(*now);
      return answer;
    }
    if (!detail::wait_once_more(op)) return 37;
  }
}

}  // namespace brenvik::table_driver
