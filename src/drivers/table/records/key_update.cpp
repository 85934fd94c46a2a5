/*
 * Walks the keys in order, builds the entries of the new and the old image and writes just the
 * difference: insertion, then deletion, then the key's count. Either image may be absent, so one
 * loop serves adding, deleting and changing a record. Undoing is the same function called with the
 * images swapped, for the keys before the one that failed.
 */
#include "drivers/table/records/key_update.h"

#include <stdexcept>

#include "drivers/table/records/key_value.h"
#include "drivers/table/records/record_counts.h"
#include "drivers/table/records/record_lookup.h"
#include "drivers/table/records/table_state.h"

namespace brenvik::table {
namespace {

std::optional<PageEntry> entry_for(const TableState& state, const drivers::DrvKCB& key, std::optional<ByteView> image,
                                   std::uint32_t record) {
  if (!image || is_null_key(key, *image)) return std::nullopt;
  return make_key_entry(state, key, *image, record);
}

std::uint32_t build_marker(BTree& tree, std::uint32_t table, std::uint8_t number) {
  // Reading through set_build_marker would create a missing entry.
  if (!has_count_entry(tree, table, number)) return 0;
  return set_build_marker(tree, table, number, 0, true);
}

}  // namespace

int update_keys(drivers::DrvFCB& block, std::optional<ByteView> new_image, std::optional<ByteView> old_image,
                std::uint32_t record, bool defer_all, std::size_t key_count) {
  TableState* state = table_state(block);
  if (!state || !state->attached()) throw std::logic_error("key update on a block without an open table");
  key_count = std::min(key_count, block.keys.size());
  for (std::size_t i = 0; i < key_count; ++i) {
    drivers::DrvKCB& key = block.keys[i];
    if (key.attributes & drivers::kcb_attr::kDynamicIndex) continue;
    BTree& tree = key_tree(*state, key);
    const std::uint8_t number = stored_key_number(key);
    const bool deferred = (key.attributes & drivers::kcb_attr::kIndex) || defer_all;
    if (deferred) {
      const std::uint32_t marker = build_marker(tree, state->table, number);
      // With the marker at 100, record 120 is left to the build, while record 40 goes on and may
      // lower the marker.
      if (marker != 0 && record >= marker) continue;  // the build will take it
    }
    const std::optional<PageEntry> fresh = entry_for(*state, key, new_image, record);
    const std::optional<PageEntry> stale = entry_for(*state, key, old_image, record);
    // Besides saving work, this keeps a unique key from colliding with the record's own old entry
    // when its value has not changed.
    if (fresh && stale && same_key(*fresh, *stale)) continue;
    if (deferred) {
      set_build_marker(tree, state->table, number, record, true);
      continue;
    }
    int net = 0;
    // Insertion comes before deletion, so a refused value leaves this key untouched and the
    // undoing can stop at the keys before it.
    if (fresh) {
      if (key.attributes & drivers::kcb_attr::kDup) {
        tree.insert_entry(*fresh);
      } else if (!tree.insert_entry_if_absent(*fresh)) {
        // Back to the old image for the keys already done; they cannot
        // collide, since they held these very values a moment ago.
        update_keys(block, old_image, new_image, record, defer_all, i);
        block.duplicate_key = &key;
        return kCreatesDuplicateKey;
      }
      ++net;
    }
    if (stale) {
      const TreeEntry* found = tree.find_entry(stale->key());
      // A unique key's bytes do not include the record number, so the entry found may belong to
      // another record and must then stay.
      if (found && entry_record_number(found->entry()) == record) {
        tree.delete_entry(stale->key());
        --net;
      }
    }
    // A changed value inserts one entry and deletes one, so the net is 0 and the count is not
    // written.
    if (net != 0) {
      KeyState* k = key_state(key);
      if (k != nullptr && k->attached() && k->count_cursor) {
        adjust_count(*k->count_cursor, tree, state->table, number, 1, net > 0);
      } else {
        adjust_count(tree, state->table, number, 1, net > 0);
      }
    }
  }
  return 0;
}

}  // namespace brenvik::table
