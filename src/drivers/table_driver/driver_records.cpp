// Record, order and position operations of the table driver: thin layers
// over the table layer's reads and writes (record_read.h, record_write.h)
// that add the order bookkeeping, the held-record wait, the position
// strings and the counts.

#include <cstring>
#include <optional>
#include <string>

#include "drivers/base/file_state.h"
#include "drivers/table/records/key_value.h"
#include "drivers/table/records/record_counts.h"
#include "drivers/table/records/record_hold.h"
#include "drivers/table/records/record_lookup.h"
#include "drivers/table/records/record_read.h"
#include "drivers/table/records/record_write.h"
#include "drivers/table/store/byte_order.h"
#include "drivers/table/store/entry_keys.h"
#include "drivers/table_driver/driver_handlers.h"
#include "drivers/table_driver/driver_record_access.h"
#include "runtime/error_codes.h"

namespace brenvik::table_driver::records {
namespace {

using Op = drivers::DriverOpcode;
namespace pm = table::position_mode;

// Keeps the low 32 bits of an argument slot, the width that record numbers have in the table
// layer. The caller picks the slot, because its place depends on the statement form.
std::uint32_t record_pointer(const Operation& op, std::size_t slot) { return static_cast<std::uint32_t>(op.args[slot]); }

}  // namespace

// The duplicate key of an earlier call is cleared before the write, so a value left over from that
// call can't be taken for the outcome of this one.
int add(Operation& op) {
  op.block->duplicate_key = nullptr;
  return table::add_record(*op.block, false);
}

// Takes the same path as add, but with the flag set, and leaves duplicate_key as it was.
int append(Operation& op) { return table::add_record(*op.block, true); }

int put(Operation& op) {
  op.block->duplicate_key = nullptr;
  return table::put_record(*op.block);
}

// Writes the block's record over the record number in slot 0 instead of the one last read. It does
// so by moving current_record and then running the ordinary put.
int put_pointer(Operation& op) {
  op.block->duplicate_key = nullptr;
  table::TableState& table = open_table_of(op);
  // The hold is let go before current_record changes; after the next line the table no longer
  // knows which record was current when the hold was taken.
  table::release_hold(table);
  table.current_record = record_pointer(op, 0);
  return table::put_record(*op.block);
}

int erase(Operation& op) { return table::delete_record(*op.block); }

// The read goes to held_read as a callable, so the held-record wait decides when it runs. The last
// argument is the direction: 0 is forward here and in eof, 1 is backward in previous and bof.
int next(Operation& op) {
  return held_read(op, [&] { return table::read_next_record(*op.block, table::read_action::kRead, 0); });
}

int previous(Operation& op) {
  return held_read(op, [&] { return table::read_next_record(*op.block, table::read_action::kRead, 1); });
}

int skip(Operation& op) {
  table::skip_records(*op.block, op.number(0));
  return 0;
}

// Tries a backward read with the test action instead of the read action. Any nonzero answer of
// that read, whatever its cause, makes the result 1, and the operation itself still answers 0.
int bof(Operation& op) {
  op.value = table::read_next_record(*op.block, table::read_action::kTest, 1) != 0 ? 1 : 0;
  return 0;
}

int eof(Operation& op) {
  op.value = table::read_next_record(*op.block, table::read_action::kTest, 0) != 0 ? 1 : 0;
  return 0;
}

// The key is checked before held_read is entered, because the callable dereferences it.
int get_key(Operation& op) {
  if (op.key == nullptr) return runtime::kInvalidKeyFile;
  return held_read(op, [&] { return get_by_key_value(op, *op.key); });
}

// GETfileptr and GETkeyptr: the key is not needed for a record number.
int get_pointer(Operation& op) {
  // GETkeyptr carries its key in slot 0, so the record number moves to slot 1; the form without a
  // key has it in slot 0.
  const std::uint32_t record = record_pointer(op, op.opcode == drivers::to_int(Op::GETkeyptr) ? 1 : 0);
  return held_read(op, [&] { return table::get_record_at(*op.block, record); });
}

// Reads the record named by a position string at once, whereas reset only places the file there
// for a later read. A string that yields no record number answers kRecordNotFound without touching
// the table.
int reget(Operation& op) {
  const std::optional<std::uint32_t> record = position_record(op.first);
  if (!record) return runtime::kRecordNotFound;
  return held_read(op, [&] { return table::get_record_at(*op.block, *record); });
}

int reget_key(Operation& op) {
  if (op.key == nullptr) return runtime::kInvalidKeyFile;
  return held_read(op, [&] { return reget_by_position(op, *op.key, op.first); });
}

// Maps each SET form to one set_position mode and reads no record, so a key value or pointer that
// matches nothing isn't reported here. The last_set fields keep what the program passed, for the
// forms that have such a value.
int set(Operation& op) {
  const int code = op.opcode;
  drivers::DrvFCB& block = *op.block;
  // The runtime's SET(key) forms give the key in the first slot and the
  // record pointer (where there is one) after it.
  if (code == drivers::to_int(Op::SETfile)) {
    table::set_position(block, pm::kFileStart, nullptr, 0);
  } else if (code == drivers::to_int(Op::SETfileptr)) {
    const std::int32_t pointer = op.number(0);
    // The slot is stored as given, before the range test: a pointer of -3 is remembered as passed,
    // though the file is placed at its start.
    block.last_set_record_pointer = op.args[0];
    if (pointer <= 0) table::set_position(block, pm::kFileStart, nullptr, 0);
    else table::set_position(block, pm::kFilePointer, nullptr, static_cast<std::uint32_t>(pointer));
  } else {
    // From here on every form dereferences or passes on the key, so one test covers them all.
    if (op.key == nullptr) return runtime::kInvalidKeyFile;
    if (code == drivers::to_int(Op::SETfilekey)) {
      block.last_set_key = op.key->descriptor;
      table::set_position(block, pm::kFileKey, op.key, 0);
    } else if (code == drivers::to_int(Op::SETkey)) {
      table::set_position(block, pm::kKeyStart, op.key, 0);
    } else if (code == drivers::to_int(Op::SETkeykey)) {
      table::set_position(block, pm::kKeyKey, op.key, 0);
    } else if (code == drivers::to_int(Op::SETkeyptr)) {
      const std::int32_t pointer = op.number(1);
      block.last_set_record_pointer = op.args[1];
      // Record numbers count from 1 here: 0 or less means the start of the key, while 7 means the
      // place of record 7 in it.
      if (pointer <= 0) table::set_position(block, pm::kKeyStart, op.key, 0);
      else table::set_position(block, pm::kKeyPointer, op.key, static_cast<std::uint32_t>(pointer));
    } else {  // SETkeykeyptr
      block.last_set_record_pointer = op.args[1];
      table::set_position(block, pm::kKeyKeyPointer, op.key, static_cast<std::uint32_t>(op.number(1)));
    }
  }
  return 0;
}

// The string is decoded before anything is stored, so a bad position leaves both reset_position
// and the current place in the file unchanged.
int reset(Operation& op) {
  const std::optional<std::uint32_t> record = position_record(op.first);
  if (!record) return runtime::kRecordNotFound;
  op.block->reset_position = op.first;
  table::set_position(*op.block, pm::kFilePointer, nullptr, *record);
  return 0;
}

int reset_key(Operation& op) {
  if (op.key == nullptr) return runtime::kInvalidKeyFile;
  const std::optional<std::uint32_t> record = position_record(op.first);
  const std::size_t value_length = table::key_value_length(*op.key);
  // A key position is a 4-byte record number followed by the key value. With a 10-byte value the
  // string must be exactly 14 bytes; a position taken from the file or from a key of another
  // length is refused.
  if (!record || op.first.size() != 4 + value_length) return runtime::kRecordNotFound;
  op.block->reset_position = op.first;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(op.first.data());
  // The key value comes from the string, not from the record buffer, so the place is found again
  // even if the program has changed its fields since. The view points into op.first and copies
  // nothing.
  table::set_position_from_value(*op.block, *op.key, table::ByteView(bytes + 4, value_length), *record);
  return 0;
}

// Without a position the answer is four zero bytes, so the string keeps the length of a record
// number; position_key answers an empty string in that case.
int position(Operation& op) {
  op.text = record_position(op, nullptr).value_or(std::string(4, '\0'));
  return 0;
}

int position_key(Operation& op) {
  if (op.key == nullptr) return runtime::kInvalidKeyFile;
  op.text = record_position(op, op.key).value_or(std::string());
  return 0;
}

int pointer(Operation& op) {
  op.value = static_cast<std::int32_t>(open_table_of(op).current_record);
  return 0;
}

int records(Operation& op) {
  table::TableState& table = open_table_of(op);
  op.value = static_cast<std::int32_t>(table::count_entries(table.tree(), table.table, table::kRecordsCountIndex));
  return 0;
}

// Counts the entries of this key's own index, where records uses the index kept for record counts.
// The two can therefore differ for the same table.
int records_key(Operation& op) {
  if (op.key == nullptr) return runtime::kInvalidKeyFile;
  table::TableState& table = open_table_of(op);
  op.value = static_cast<std::int32_t>(
      table::count_entries(table::key_tree(table, *op.key), table.table, table::stored_key_number(*op.key)));
  return 0;
}

// An error of the count is dropped: it counts as no records.
int count_records(Operation& op) {
  std::uint32_t count = 0;
  try {
    table::TableState& table = open_table_of(op);
    count = table::count_entries(table.tree(), table.table, table::kRecordsCountIndex);
  } catch (...) {
    count = 0;
  }
  // Both sides are widened to 64 bits, so the unsigned count and the signed limit compare by
  // value. With a count of 5, a limit of 4 gives 1 and a limit of 5 gives 0; compared as 32-bit
  // unsigned values, a limit of -1 would become 4294967295.
  op.value = std::int64_t{count} > std::int64_t{op.number(0)} ? 1 : 0;
  return 0;
}

int duplicate(Operation& op) {
  // When a record is current, its own key entries must not count as duplicates of itself; without
  // one, every match counts.
  const bool ignore_current = (op.block->state & drivers::file_state::kCurrentRecord) != 0;
  op.value = first_duplicated_key(op, ignore_current, false) != nullptr ? 1 : 0;
  return 0;
}

int duplicate_key(Operation& op) {
  if (op.key == nullptr) return runtime::kInvalidKeyFile;
  const bool ignore_current = (op.block->state & drivers::file_state::kCurrentRecord) != 0;
  op.value = duplicates(op, *op.key, ignore_current) ? 1 : 0;
  return 0;
}

int hold(Operation& op) {
  // HOLDfile has no seconds argument, so slot 0 isn't read and -1 stands for the missing timeout.
  const std::int32_t timeout = op.opcode == drivers::to_int(Op::HOLDfile) ? -1 : op.number(0);
  op.block->hold_timeout = timeout;
  table::request_hold(open_table_of(op), timeout);
  return 0;
}

int release(Operation& op) {
  table::TableState& table = open_table_of(op);
  // Releasing with nothing held is no error: the flag is tested first and the answer is 0 either
  // way.
  if ((table.flags & table::table_flag::kHeld) != 0) table::release_hold(table);
  return 0;
}

int watch(Operation& op) {
  table::request_watch(open_table_of(op));
  return 0;
}

int no_memo(Operation& op) {
  table::request_no_memo(open_table_of(op));
  return 0;
}

}  // namespace brenvik::table_driver::records
