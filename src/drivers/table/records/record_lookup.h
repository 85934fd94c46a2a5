#pragma once
// Finding a table's entries relative to a position: records by number, the
// first or last entry of a kind (a key number, or the records), and the
// entry next to a position in a key. Answers are copies, so they stay valid
// across later changes to the tree.

#include <cstdint>
#include <optional>

#include "drivers/base/driver_control_block.h"
#include "drivers/table/records/table_state.h"
#include "drivers/table/store/btree.h"
#include "drivers/table/store/entry_cursor.h"
#include "drivers/table/store/page_entry.h"

namespace brenvik::table {

namespace direction {
inline constexpr int kNext = 0;
inline constexpr int kPrevious = 1;
inline constexpr int kExact = 2;
}  // namespace direction

// The record entry of `record` (exact), or the table's next or previous one.
std::optional<PageEntry> find_record_entry(BTree& tree, std::uint32_t table, std::uint32_t record, int direction);
// The record entry of `record` where it lies in its page, or null: valid
// until the next page is loaded, so the caller copies what it needs first.
const TreeEntry* find_live_record_entry(BTree& tree, std::uint32_t table, std::uint32_t record);
// The same in the table's tree, straight from the walk cursor when it stands
// on that record's entry.
const TreeEntry* find_live_record_entry(TableState& state, std::uint32_t record);
// The first entry of the table whose kind byte is `kind`, or with `last` the
// last one.
std::optional<PageEntry> find_first_of_kind(BTree& tree, std::uint32_t table, std::uint8_t kind, bool last);
// The exact, next or previous entry to `position`'s key, accepted only when
// it has the position's table number and kind byte.
std::optional<PageEntry> find_relative(BTree& tree, const PageEntry& position, int direction);

// The tree a key's entries are in: its KeyState's, else the table's.
BTree& key_tree(TableState& state, drivers::DrvKCB& key);
// The walk cursor over that tree (no key: the table's own).
EntryCursor& walk_cursor(TableState& state, drivers::DrvKCB* key);

// find_record_entry and find_relative for NEXT and PREVIOUS, through `walk`
// (over the same tree): from the entry it stands on when that is the
// position's, else from the position's key. The cursor is left on the
// answer's entry.
std::optional<PageEntry> step_record_entry(EntryCursor& walk, std::uint32_t table, std::uint32_t record, int direction);
std::optional<PageEntry> step_relative(EntryCursor& walk, const PageEntry& position, int direction);

// The record number an entry of the table stands for: a record entry's own,
// a key entry's last four bytes.
std::uint32_t candidate_record(const PageEntry& entry);
bool is_record_entry(const PageEntry& entry);

// SetCurrentKey: the order becomes `key` (none: record order) and the
// position a key entry from the record buffer (record number 0), or an empty
// record-shaped entry.
void set_current_key(drivers::DrvFCB& block, drivers::DrvKCB* key);

// The SET and RESET family: the order and the position for the next read.
//   kFileStart                 key ignored, record ignored
//   kFilePointer               record = the pointer (record order)
//   kFileKey, kKeyKey          key; the value from the record buffer
//   kKeyStart                  key
//   kKeyKeyPointer             key; the value from the record buffer, record
//   kKeyPointer                key; record = the pointer
// std::invalid_argument for another mode, or a key mode without a key.
void set_position(drivers::DrvFCB& block, std::uint8_t mode, drivers::DrvKCB* key, std::uint32_t record);
// RESETkey: mode kKeyKeyPointer from a position string's key value bytes
// (key_value_length of them; other lengths are std::invalid_argument).
void set_position_from_value(drivers::DrvFCB& block, drivers::DrvKCB& key, ByteView value, std::uint32_t record);

}  // namespace brenvik::table
