/*
 * Keeps a two-word entry per table index and changes it by reading the stored words, altering one
 * and replacing the whole entry, so the other word is carried over. A missing entry is ordinary:
 * reads and adjustments answer 0 for it, and set_build_marker creates it. An entry that does not
 * parse raises an engine fault instead of passing for 0.
 */
#include "drivers/table/records/record_counts.h"

#include <limits>
#include <optional>

#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/entry_keys.h"

namespace brenvik::table {
namespace {

std::optional<CountEntryData> read_count(BTree& tree, std::uint32_t table, std::uint8_t index) {
  const TreeEntry* entry = tree.find_entry(count_key(table, index));
  if (!entry) return std::nullopt;
  auto data = parse_count_data(entry->data());
  if (!data) raise_engine_fault(status::kBadCountEntry, "count entry data is not two words");
  return data;
}

void write_count(BTree& tree, std::uint32_t table, std::uint8_t index, CountEntryData data) {
  tree.replace_entry(count_entry(table, index, data.entries, data.second_word));
}

// The count after the change; status::kCountOutOfRange when it leaves the
// 32-bit range.
std::uint32_t changed_count(std::uint32_t entries, std::uint32_t n, bool add) {
  // Tests before computing, because unsigned arithmetic would wrap unnoticed. Adding 2 to
  // 0xFFFFFFFE compares it with 0xFFFFFFFD and faults, where the sum would have become 0.
  if (add ? entries > std::numeric_limits<std::uint32_t>::max() - n : entries < n) {
    raise_engine_fault(status::kCountOutOfRange, "count " + std::to_string(entries) + (add ? " + " : " - ") +
                                                     std::to_string(n) + " leaves its range");
  }
  return add ? entries + n : entries - n;
}

}  // namespace

std::uint32_t count_entries(BTree& tree, std::uint32_t table, std::uint8_t index) {
  auto data = read_count(tree, table, index);
  return data ? data->entries : 0;
}

bool has_count_entry(BTree& tree, std::uint32_t table, std::uint8_t index) {
  return tree.find_entry(count_key(table, index)) != nullptr;
}

std::uint32_t adjust_count(BTree& tree, std::uint32_t table, std::uint8_t index, std::uint32_t n, bool add) {
  auto data = read_count(tree, table, index);
  if (!data) return 0;
  // A change of 0 returns before the write, so it does not dirty the page.
  if (n == 0) return data->entries;
  data->entries = changed_count(data->entries, n, add);
  write_count(tree, table, index, *data);
  return data->entries;
}

std::uint32_t adjust_count(EntryCursor& cursor, BTree& tree, std::uint32_t table, std::uint8_t index,
                           std::uint32_t n, bool add) {
  // As the search from the root would: the header made current (1013 when
  // it cannot be read) and a never-committed file given its root.
  tree.store().root_page();
  const Bytes key = count_key(table, index);
  const TreeEntry* live = cursor.current();
  // The cursor may stand on nothing or on another entry, so its key is checked before its data is
  // used. On a mismatch the cursor is set for the next call, while this change goes through the
  // tree.
  if (live == nullptr || compare_keys(live->key(), key) != 0) {
    cursor.set(key);
    return adjust_count(tree, table, index, n, add);
  }
  auto data = parse_count_data(live->data());
  if (!data) raise_engine_fault(status::kBadCountEntry, "count entry data is not two words");
  if (n == 0) return data->entries;
  data->entries = changed_count(data->entries, n, add);
  cursor.replace_current(count_entry(table, index, data->entries, data->second_word));
  return data->entries;
}

bool add_count_entry(BTree& tree, std::uint32_t table, std::uint8_t index) {
  if (has_count_entry(tree, table, index)) return true;
  tree.insert_entry(count_entry(table, index, 0, 0));
  return has_count_entry(tree, table, index);
}

std::uint32_t set_build_marker(BTree& tree, std::uint32_t table, std::uint8_t index, std::uint32_t r, bool lower) {
  auto data = read_count(tree, table, index);
  if (!data) {
    if (!add_count_entry(tree, table, index)) return 0;
    data = read_count(tree, table, index);
    if (!data) return 0;
  }
  // With a stored marker of 50, r = 80 becomes 50 and nothing is written, while r = 20 is stored.
  // With a stored 0, r = 20 is stored too. Without `lower`, r replaces the marker as given, so 0
  // marks the key complete.
  if (lower) {
    // 0 is "complete": above every record number.
    if (r == 0 || (data->second_word != 0 && data->second_word < r)) r = data->second_word;
  }
  if (data->second_word != r) {
    data->second_word = r;
    write_count(tree, table, index, *data);
  }
  return r;
}

}  // namespace brenvik::table
