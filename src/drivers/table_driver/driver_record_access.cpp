/*
 * Finds records by key value or by position string, builds those strings, and tests the record
 * buffer for values another record already has. A lookup builds a probe entry, searches the key's
 * tree, checks that the entry found is the one meant, and loads it through load_found(). The
 * searches go through open_table_of(), which throws without an attached table, while
 * record_position() answers none.
 */
#include "drivers/table_driver/driver_record_access.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "drivers/base/file_state.h"
#include "drivers/table/records/key_value.h"
#include "drivers/table/records/record_lookup.h"
#include "drivers/table/store/byte_order.h"
#include "drivers/table/store/entry_keys.h"
#include "drivers/table_driver/driver_file_access.h"

namespace brenvik::table_driver {
namespace {

table::ByteView record_buffer(const Operation& op) {
  return table::ByteView(op.block->record, op.block->record_length);
}

// Loads the entry's record as GET does: memos after it, the read requests
// dropped unless the record is held elsewhere (the wait may retry).
int load_found(Operation& op, const table::PageEntry& entry) {
  table::TableState& state = open_table_of(op);
  const int answer = table::load_record(*op.block, entry);
  // Leaves before the requests are cleared: held_read() tries again only while the hold request
  // flag is still set.
  if (answer == table::kRecordAlreadyHeld) return answer;
  if (answer == 0) table::read_memos_after_load(*op.block);
  table::clear_read_requests(state);
  return answer;
}

bool value_matches(const table::PageEntry& found, const table::PageEntry& probe, bool dup) {
  // A DUP key's key ends in the record number, which takes no part here.
  const std::size_t tail = dup ? 4 : 0;
  if (found.key_length() != probe.key_length()) return false;
  // For a DUP key with 14-byte entries the first 10 bytes are compared, for other keys all 14.
  const table::ByteView a = found.key().first(found.key_length() - tail);
  const table::ByteView b = probe.key().first(probe.key_length() - tail);
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

bool is_dup(const drivers::DrvKCB& key) { return (key.attributes & drivers::kcb_attr::kDup) != 0; }

}  // namespace

table::TableState& open_table_of(Operation& op) {
  table::TableState* state = op.table();
  if (state == nullptr || !state->attached()) throw std::logic_error("a record operation without an open table");
  return *state;
}

namespace detail {
// Lets the held_read() template in the header wait without naming pause_and_check() there; false
// ends its loop with 37.
bool wait_once_more(Operation& op) { return pause_and_check(op); }
}  // namespace detail

// The probe carries record number 0, so for a DUP key it sorts ahead of the value's entries: with
// value A in records 5 and 9, the next entry after A/0 is A/5. If no record has A, the search may
// land on a following value, which value_matches() turns into not found.
int get_by_key_value(Operation& op, drivers::DrvKCB& key) {
  table::TableState& state = open_table_of(op);
  const bool dup = is_dup(key);
  const table::PageEntry probe = table::make_key_entry(state, key, record_buffer(op), 0);
  table::BTree& tree = table::key_tree(state, key);
  std::optional<table::PageEntry> found =
      dup ? table::find_relative(tree, probe, table::direction::kNext) : table::find_relative(tree, probe, table::direction::kExact);
  // Reached only when nothing follows the probe in the tree; what is left to find is an entry
  // equal to the probe itself.
  if (!found && dup) found = table::find_relative(tree, probe, table::direction::kExact);
  if (!found || !value_matches(*found, probe, dup)) {
    table::clear_read_requests(state);
    return table::kRecordNotFound;
  }
  return load_found(op, *found);
}

int reget_by_position(Operation& op, drivers::DrvKCB& key, std::string_view position) {
  table::TableState& state = open_table_of(op);
  const std::optional<std::uint32_t> record = position_record(position);
  const std::size_t value_length = table::key_value_length(key);
  // The length must fit the key exactly: a 10-byte key value needs a 14-byte position, so a
  // position made in record order or for a key of another length is refused before any bytes are
  // read as a value.
  if (!record || position.size() != 4 + value_length) return table::kRecordNotFound;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(position.data()) + 4;
  const table::Bytes value(bytes, bytes + value_length);
  const std::uint8_t number = table::stored_key_number(key);
  const table::PageEntry probe =
      is_dup(key) ? table::PageEntry::from_parts(table::key_entry_key(state.table, number, value, *record))
                  : table::unique_key_entry(state.table, number, value, *record);
  const std::optional<table::PageEntry> found =
      table::find_relative(table::key_tree(state, key), probe, table::direction::kExact);
  // A unique key's entry is found by its value, which may have passed to another record since the
  // position was taken, so the record number is compared too.
  if (!found || table::entry_record_number(*found) != *record) {
    table::clear_read_requests(state);
    return table::kRecordNotFound;
  }
  return load_found(op, *found);
}

std::optional<std::uint32_t> position_record(std::string_view position) {
  if (position.size() < 4) return std::nullopt;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(position.data());
  return table::load_be32(table::ByteView(bytes, 4), 0);
}

// A current_record of 0 means there is none. Record 258 gives the bytes 0, 0, 1, 2, and with a key
// its value follows, the layout reget_by_position() takes apart.
std::optional<std::string> record_position(Operation& op, drivers::DrvKCB* key) {
  table::TableState* state = op.table();
  if (state == nullptr || !state->attached() || state->current_record == 0) return std::nullopt;
  std::string text(4, '\0');
  table::Bytes number(4);
  table::store_be32(number, 0, state->current_record);
  std::memcpy(text.data(), number.data(), 4);
  if (key != nullptr) {
    // The key value of the record as it was read, not as the buffer holds
    // it since.
    const table::ByteView image = state->saved_image.size() == op.block->record_length
                                      ? table::ByteView(state->saved_image)
                                      : record_buffer(op);
    // Built from the saved image only when its length equals the record length; otherwise the
    // record buffer stands in.
    const table::Bytes value = table::build_key_value(*state, *key, image);
    text.append(reinterpret_cast<const char*>(value.data()), value.size());
  }
  return text;
}

bool duplicates(Operation& op, drivers::DrvKCB& key, bool ignore_current) {
  if (is_dup(key)) return false;
  table::TableState& state = open_table_of(op);
  if (table::is_null_key(key, record_buffer(op))) return false;
  const table::PageEntry probe = table::make_key_entry(state, key, record_buffer(op), 0);
  const std::optional<table::PageEntry> found =
      table::find_relative(table::key_tree(state, key), probe, table::direction::kExact);
  if (!found) return false;
  // When record 7 is current and the value's entry belongs to 7, the answer is false with
  // ignore_current and true without it; an entry of record 9 counts either way.
  return !(ignore_current && table::entry_record_number(*found) == state.current_record);
}

// DUP and dynamic index keys are passed over whatever `with_index` says. With a DUP key, an INDEX
// key and a plain key in that order, false tests just the third, true the second and then the
// third. The pointer answered points into the block's own keys, so it is good only as long as they
// are.
drivers::DrvKCB* first_duplicated_key(Operation& op, bool ignore_current, bool with_index) {
  for (drivers::DrvKCB& key : op.block->keys) {
    if (is_dup(key)) continue;
    if (!with_index && (key.attributes & drivers::kcb_attr::kIndex) != 0) continue;
    if ((key.attributes & drivers::kcb_attr::kDynamicIndex) != 0) continue;
    if (duplicates(op, key, ignore_current)) return &key;
  }
  return nullptr;
}

}  // namespace brenvik::table_driver
