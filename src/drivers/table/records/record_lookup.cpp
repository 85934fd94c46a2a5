/*
 * Builds byte keys from a table number, a kind byte and a record number, searches the tree with
 * them, and refuses any hit whose table number or kind byte differs from the one asked for. Single
 * searches go straight to the tree, while steps to the next or previous entry go through a walk
 * cursor that need not search when it already stands on the starting key. The position setters
 * search nothing: they leave a probe entry, an order key and a mode in the block and its
 * TableState, and the next read starts from those. The block must have an attached table before
 * its position is set.
 */
#include "drivers/table/records/record_lookup.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "drivers/table/records/key_value.h"
#include "drivers/table/store/entry_keys.h"

namespace brenvik::table {
namespace {

// Table 7 and kind 2 give 00 00 00 07 02, the bytes with which each entry of that kind begins.
Bytes kind_prefix(std::uint32_t table, unsigned kind) {
  Bytes key;
  append_be32(key, table);
  key.push_back(static_cast<std::uint8_t>(kind));
  return key;
}

// The length test comes first because std::equal reads as many bytes of the key as the prefix has.
bool has_prefix(ByteView key, ByteView prefix) {
  return key.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), key.begin());
}

// A neighbour search can run off the end of a kind and land on another kind or table. The prefix
// test turns such a hit into "nothing found", and a null entry gives the same answer.
std::optional<PageEntry> accept(const TreeEntry* entry, ByteView prefix) {
  if (!entry || !has_prefix(entry->key(), prefix)) return std::nullopt;
  return entry->entry();
}

TableState& state_of(drivers::DrvFCB& block) {
  TableState* state = table_state(block);
  if (!state || !state->attached()) throw std::logic_error("positioning a block without an open table");
  return *state;
}

// record_key's bytes (table number, kind, record number) on the stack: every
// read of a record comes here.
using RecordKeyBytes = std::array<std::uint8_t, kTableNumberSize + 5>;
// Numbers are stored high byte first so that byte order is numeric order: record 255 (00 00 00 FF)
// sorts before 256 (00 00 01 00). Stepping in record order depends on this.
RecordKeyBytes record_key_bytes(std::uint32_t table, std::uint32_t record) {
  if ((table >> 24) >= entry_kind::kTableName) record_key(table, record);  // refuses it as record_key does
  RecordKeyBytes key;
  store_be32(key, 0, table);
  key[kTableNumberSize] = entry_kind::kRecord;
  store_be32(key, kTableNumberSize + 1, record);
  return key;
}

}  // namespace

const TreeEntry* find_live_record_entry(BTree& tree, std::uint32_t table, std::uint32_t record) {
  const RecordKeyBytes key = record_key_bytes(table, record);
  return tree.find_entry(ByteView(key));
}

const TreeEntry* find_live_record_entry(TableState& state, std::uint32_t record) {
  const RecordKeyBytes key = record_key_bytes(state.table, record);
  // A walk in record order has just stepped onto it.
  if (state.walk_cursor && state.walk_cursor->stands_on(ByteView(key))) return state.walk_cursor->current();
  return state.tree().find_entry(ByteView(key));
}

// With records 3 and 5 in the table, asking for 4 finds nothing exactly, 5 as next and 3 as
// previous. The next after 5 belongs to another kind or table, if there is one, and is refused.
std::optional<PageEntry> find_record_entry(BTree& tree, std::uint32_t table, std::uint32_t record, int dir) {
  const RecordKeyBytes key_bytes = record_key_bytes(table, record);
  const ByteView key(key_bytes);
  const ByteView prefix = key.first(kTableNumberSize + 1);
  switch (dir) {
    case direction::kExact:
      return accept(tree.find_entry(key), prefix);
    case direction::kNext:
      return accept(tree.find_next_entry(key), prefix);
    case direction::kPrevious:
      return accept(tree.find_prev_entry(key), prefix);
    default:
      throw std::invalid_argument("unknown direction");
  }
}

std::optional<PageEntry> find_first_of_kind(BTree& tree, std::uint32_t table, std::uint8_t kind, bool last) {
  const Bytes prefix = kind_prefix(table, kind);
  // The bare prefix is shorter than the entries it begins, so it sorts before them and the next
  // entry is the first of the kind.
  if (!last) return accept(tree.find_next_entry(prefix), prefix);
  // Everything of this kind sorts below the next kind byte's bare prefix.
  return accept(tree.find_prev_entry(kind_prefix(table, kind + 1u)), prefix);
}

// The position need not exist in the tree; its key only marks the place to search from.
std::optional<PageEntry> find_relative(BTree& tree, const PageEntry& position, int dir) {
  ByteView key = position.key();
  if (key.size() < kTableNumberSize + 1) throw std::invalid_argument("position without table and kind");
  ByteView prefix = key.first(kTableNumberSize + 1);
  switch (dir) {
    case direction::kExact:
      return accept(tree.find_entry(key), prefix);
    case direction::kNext:
      return accept(tree.find_next_entry(key), prefix);
    case direction::kPrevious:
      return accept(tree.find_prev_entry(key), prefix);
    default:
      throw std::invalid_argument("unknown direction");
  }
}

namespace {

std::optional<PageEntry> step(EntryCursor& walk, ByteView key, ByteView prefix, int dir) {
  // The position, not the cursor, decides where a step starts: a cursor left elsewhere by an
  // earlier step is set on the key first. Exact searches have no place here and throw.
  if (!walk.stands_on(key)) walk.set(key);
  switch (dir) {
    case direction::kNext:
      return accept(walk.next(), prefix);
    case direction::kPrevious:
      return accept(walk.previous(), prefix);
    default:
      throw std::invalid_argument("a step is next or previous");
  }
}

}  // namespace

std::optional<PageEntry> step_record_entry(EntryCursor& walk, std::uint32_t table, std::uint32_t record, int dir) {
  const RecordKeyBytes key_bytes = record_key_bytes(table, record);
  const ByteView key(key_bytes);
  return step(walk, key, key.first(kTableNumberSize + 1), dir);
}

std::optional<PageEntry> step_relative(EntryCursor& walk, const PageEntry& position, int dir) {
  ByteView key = position.key();
  // Checked before the prefix is cut, since first() must not be asked for more bytes than the view
  // holds.
  if (key.size() < kTableNumberSize + 1) throw std::invalid_argument("position without table and kind");
  return step(walk, key, key.first(kTableNumberSize + 1), dir);
}

EntryCursor& walk_cursor(TableState& state, drivers::DrvKCB* key) {
  if (key != nullptr) {
    // The same attached test as in key_tree, so that for one key the cursor and the tree chosen
    // belong together. A key without an attached state falls back to the table's own.
    if (KeyState* k = key_state(*key); k && k->attached()) return *k->walk_cursor;
  }
  if (!state.walk_cursor) throw std::logic_error("table state used without a file");
  return *state.walk_cursor;
}

BTree& key_tree(TableState& state, drivers::DrvKCB& key) {
  if (KeyState* k = key_state(key); k && k->attached()) return k->tree();
  return state.tree();
}

bool is_record_entry(const PageEntry& entry) {
  // The length is tested first, which also makes the read of the kind byte valid.
  return entry.key_length() == kTableNumberSize + 5 && entry.key()[kTableNumberSize] == entry_kind::kRecord;
}

std::uint32_t candidate_record(const PageEntry& entry) {
  if (is_record_entry(entry)) return load_be32(entry.key(), kTableNumberSize + 1);
  return entry_record_number(entry);
}

// Leaves position_mode as it is; set_position stores the mode itself after calling this.
void set_current_key(drivers::DrvFCB& block, drivers::DrvKCB* key) {
  TableState& state = state_of(block);
  block.order_key = key;
  if (key) {
    state.position = make_key_entry(state, *key, ByteView(block.record, block.record_length), 0);
  } else {
    state.position = PageEntry::from_parts(record_key(state.table, 0));
  }
}

// An unknown mode, or a key mode without a key, throws before the order or the position is
// touched.
void set_position(drivers::DrvFCB& block, std::uint8_t mode, drivers::DrvKCB* key, std::uint32_t record) {
  TableState& state = state_of(block);
  const ByteView buffer(block.record, block.record_length);
  switch (mode) {
    case position_mode::kFileStart:
    case position_mode::kFilePointer:
      // Called for its clearing of the order key; the position it builds is replaced on the next
      // line, which puts in the pointer for kFilePointer.
      set_current_key(block, nullptr);
      state.position = PageEntry::from_parts(record_key(state.table, mode == position_mode::kFilePointer ? record : 0));
      break;
    case position_mode::kFileKey:
    case position_mode::kKeyKey:
    case position_mode::kKeyStart:
    case position_mode::kKeyKeyPointer:
    case position_mode::kKeyPointer: {
      if (!key) throw std::invalid_argument("a key position without a key");
      block.order_key = key;
      // The two modes left out have no key value to start from. For kKeyPointer with record 12 the
      // probe carries just the number 12, and the read later finds that record and builds the key
      // value from its image.
      const bool from_buffer = mode != position_mode::kKeyStart && mode != position_mode::kKeyPointer;
      const std::uint32_t number =
          (mode == position_mode::kKeyKeyPointer || mode == position_mode::kKeyPointer) ? record : 0;
      state.position = make_key_entry(state, *key, from_buffer ? std::optional<ByteView>(buffer) : std::nullopt, number);
      break;
    }
    default:
      throw std::invalid_argument("not a position mode for SET or RESET");
  }
  state.position_mode = mode;
}

void set_position_from_value(drivers::DrvFCB& block, drivers::DrvKCB& key, ByteView value, std::uint32_t record) {
  TableState& state = state_of(block);
  // A value of another length would shift the bytes that follow it in the key, so it is refused
  // before the order changes.
  if (value.size() != key_value_length(key)) throw std::invalid_argument("key value of another length than the key");
  const std::uint8_t number = stored_key_number(key);
  block.order_key = &key;
  // With kDup the record number is part of the key, which keeps entries of equal value apart and
  // in record order. Other keys get their probe from unique_key_entry.
  state.position = (key.attributes & drivers::kcb_attr::kDup)
                       ? PageEntry::from_parts(key_entry_key(state.table, number, value, record))
                       : unique_key_entry(state.table, number, value, record);
  // This mode makes the next read try the exact entry first and then its neighbour in the
  // direction of the read.
  state.position_mode = position_mode::kKeyKeyPointer;
}

}  // namespace brenvik::table
