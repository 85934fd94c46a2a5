/*
 * Turns lists of edits into record images and plays them twice: on a B-tree through the engine,
 * and on a plain sorted map that predicts the outcome. Both take their bytes from edit_entry, so
 * the two results can be compared without stored data.
 */
#include "drivers/table_journal/crash_edits.h"

#include <random>
#include <stdexcept>

#include "drivers/table/store/entry_keys.h"

namespace brenvik::table::crash {

PageEntry edit_entry(const Edit& edit) {
  Bytes image(edit.size);
  // The seed depends on record and version alone, so an edit gives the same bytes on each run;
  // record 2 at version 1 seeds with 15839, at version 0 with 15838.
  std::mt19937 rng(edit.record * 7919u + edit.version);
  const bool run = edit.record % 4 == 0;
  for (auto& b : image) b = run ? static_cast<std::uint8_t>('A' + edit.version % 26) : static_cast<std::uint8_t>(rng());
  return PageEntry::from_parts(record_key(edit.table, edit.record), image);
}

std::vector<Edit> inserts(std::uint32_t first, std::uint32_t count, std::size_t size, std::uint32_t step) {
  std::vector<Edit> out;
  for (std::uint32_t i = 0; i < count; ++i) out.push_back({Edit::Kind::insert, 7, first + i * step, size, 0});
  return out;
}

void apply_edits(BTree& tree, const std::vector<Edit>& edits) {
  for (const Edit& edit : edits) {
    switch (edit.kind) {
      case Edit::Kind::insert: tree.insert_entry(edit_entry(edit)); break;
      case Edit::Kind::replace:
        if (!tree.replace_entry(edit_entry(edit))) throw std::logic_error("replace of a missing record");
        break;
      case Edit::Kind::remove:
        if (!tree.delete_entry(record_key(edit.table, edit.record))) throw std::logic_error("delete of a missing record");
        break;
    }
  }
}

Entries edited(const Entries& before, const std::vector<Edit>& edits) {
  // Sorting by key bytes puts the result in key order whatever the order of the edits.
  std::map<Bytes, PageEntry> content;
  for (const PageEntry& e : before) content[Bytes(e.key().begin(), e.key().end())] = e;
  for (const Edit& edit : edits) {
    const Bytes key = record_key(edit.table, edit.record);
    // More lenient than apply_edits: removing a missing key does nothing here, and replacing one
    // adds it, where the tree side throws.
    if (edit.kind == Edit::Kind::remove) {
      content.erase(key);
    } else {
      content[key] = edit_entry(edit);
    }
  }
  Entries out;
  for (auto& [key, entry] : content) out.push_back(entry);
  return out;
}

}  // namespace brenvik::table::crash
