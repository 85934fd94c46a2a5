#pragma once
// Writing records: PUT of the current record, ADD and APPEND of a new one,
// DELETE of the current one. Each runs under run_changing: an engine fault in
// it abandons the file's uncommitted changes and marks the tables on the file
// damaged. A refused operation (an error answer) leaves no trace: no record
// entry, no key entry, no count changed.

#include <cstdint>

#include "drivers/base/driver_control_block.h"

namespace brenvik::table {

inline constexpr int kAccessDenied = 5;
inline constexpr int kRecordChangedElsewhere = 89;

// PutRecord. Answers 0; the leaving of read state's error; 33 (no current
// record, or it is gone); 5 (its lock cannot be had); 40; 89 (watched, and
// the stored record or a text memo changed since the read); the commit's
// error. Whatever the answer, the lock taken or held for the record is
// released and the watched image forgotten. An unchanged buffer writes no
// entries but still commits.
int put_record(drivers::DrvFCB& block);

// AddRecord: a new record number, keys (all deferred when `defer_keys`,
// APPEND), the record entry, the count, the memos. Answers 0, 5 (the table
// has no records count), 40, or the leaving of read state's error. Does not
// commit: the driver's after_operation does.
int add_record(drivers::DrvFCB& block, bool defer_keys);

// DELETE of the current record: 33 without one, when its lock is held
// elsewhere or when it is gone; else its record entry, key entries, count
// and memo chunks go and the record is released. Does not commit.
int delete_record(drivers::DrvFCB& block);

}  // namespace brenvik::table
