#include "drivers/table/tables/table_copy.h"

#include <algorithm>
#include <optional>
#include <string>

#include "drivers/table/records/table_state.h"
#include "drivers/table/store/btree.h"
#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/entry_cursor.h"
#include "drivers/table/store/entry_keys.h"
#include "drivers/table/tables/table_entries.h"
#include "drivers/table/tables/table_listing.h"
#include "drivers/table/tables/table_name.h"
#include "runtime/error_codes.h"

namespace brenvik::table {
namespace {

bool carries_table(ByteView key, std::uint32_t table) { return key.size() >= 4 && load_be32(key, 0) == table; }

// Where the record number sits in an entry's bytes: after table and kind
// byte for records and memo chunks; in the last four bytes of a key entry
// (the key's tail for a DUP key, the data for a unique one).
constexpr std::size_t kRecordAfterKind = kTableNumberSize + 1;

class Renumbering {
 public:
  Renumbering(std::uint32_t table, std::uint32_t shift) : table_(table), shift_(shift) {}

  // The entry under the new table number, its record numbers shifted.
  PageEntry apply(const PageEntry& entry) {
    const EntryKeyInfo info = classify_entry_key(entry.key());
    Bytes bytes(entry.bytes().begin(), entry.bytes().end());
    store_be32(bytes, 0, table_);
    switch (info.kind) {
      case EntryKind::record:
      case EntryKind::memo_chunk:
        shift_at(bytes, kRecordAfterKind);
        break;
      case EntryKind::key: {
        // A unique key's data is the record number; a DUP key has none and
        // ends its key with it. Anything else is not a key entry we wrote.
        const std::size_t data = entry.data().size();
        if ((data != 0 && data != 4) || bytes.size() < kRecordAfterKind + 4) unknown(entry, "key entry");
        shift_at(bytes, bytes.size() - 4);
        break;
      }
      case EntryKind::count: {
        // A key's second word is its build marker (0: complete); the records'
        // second word is a free value of the table, not a record number.
        if (entry.data().size() != 8) unknown(entry, "count entry");
        const std::size_t marker = entry.key_length() + 4;
        if (info.number != kRecordsCountIndex && load_le32(bytes, marker) != 0) {
          store_le32(bytes, marker, shifted(load_le32(bytes, marker)));
        }
        break;
      }
      case EntryKind::definition_chunk:
      case EntryKind::collation:
        break;
      default:
        unknown(entry, "entry");
    }
    return PageEntry::from_bytes(std::move(bytes), entry.key_length());
  }

  std::uint32_t highest() const { return highest_; }

 private:
  std::uint32_t shifted(std::uint32_t record) {
    if (record >= kSerialLimit - shift_) {
      raise_engine_fault(status::kSerialExhausted, "record " + std::to_string(record) + " shifted by " +
                                                       std::to_string(shift_) + " leaves the serial range");
    }
    const std::uint32_t out = record + shift_;
    highest_ = std::max(highest_, out);
    return out;
  }
  void shift_at(Bytes& bytes, std::size_t at) { store_be32(bytes, at, shifted(load_be32(bytes, at))); }
  [[noreturn]] static void unknown(const PageEntry& entry, const char* what) {
    raise_engine_fault(status::kUnknownTableEntry, std::string(what) + " of " + std::to_string(entry.total_length()) +
                                                       " bytes has no known shape");
  }

  std::uint32_t table_;
  std::uint32_t shift_;
  std::uint32_t highest_ = 0;
};

// Every entry of `from_table` goes into `to` renumbered; for a rename each
// source entry is deleted once copied. Answers the highest number made.
std::uint32_t copy_entries(TableFile& from_file, std::uint32_t from_table, TableFile& to_file, Renumbering& numbers,
                           bool rename) {
  BTree from(from_file);
  BTree to(to_file);
  EntryCursor cursor(from);
  // The bare table number sorts before every entry of the table. The cursor
  // is set again on each copied key, so deleting it (and inserting into the
  // same file) cannot lose the way.
  Bytes position;
  append_be32(position, from_table);
  for (;;) {
    cursor.set(position);
    const TreeEntry* found = cursor.next();
    if (found == nullptr || !carries_table(found->key(), from_table)) break;
    const PageEntry entry = found->entry();
    position.assign(entry.key().begin(), entry.key().end());
    to.insert_entry(numbers.apply(entry));
    if (rename) from.delete_entry(entry.key());
  }
  cursor.release();
  return numbers.highest();
}

// Back to read state after nothing (or nothing more) was changed.
int settle(TableFile& file) { return file.enter_read_state(); }

// The file's uncommitted changes go; it is back in read state.
void discard(TableFile& file) {
  file.abandon_changes();
  (void)file.enter_read_state();
}

int settle_both(TableFile& a, TableFile& b) {
  const int first = settle(a);
  const int second = &a == &b ? 0 : settle(b);
  return first != 0 ? first : second;
}

}  // namespace

int copy_table(TableFile& source, std::string_view source_table, TableFile& target, std::string_view target_table,
               TableCopyKind kind) {
  const bool rename = kind == TableCopyKind::rename;
  const bool same_file = &source == &target;
  const bool source_changes = rename && !same_file;
  const std::string from_name = upper_table_name(source_table);
  const std::string to_name = upper_table_name(target_table);

  if (const int rc = target.leave_read_state(); rc != 0) return rc;
  if (source_changes) {
    if (const int rc = source.leave_read_state(); rc != 0) {
      settle(target);
      return rc;
    }
  }
  try {
    const std::optional<std::uint32_t> from_table = find_table_number(source, from_name);
    if (!from_table) {
      settle_both(target, source);
      return runtime::kFileNotFound;
    }
    const std::optional<std::uint32_t> existing = find_table_number(target, to_name);
    // A table is never copied over itself, and a rename never replaces.
    if ((same_file && from_name == to_name) || (existing && rename)) {
      settle_both(target, source);
      return runtime::kAccessDenied;
    }
    BTree to(target);
    if (rename && same_file) {
      to.delete_entry(table_name_key(from_name));
      to.insert_entry(table_name_entry(to_name, *from_table));
    } else {
      if (existing) delete_all_of_table(target, *existing);
      const std::uint32_t new_table = target.begin_write();
      const std::uint32_t shift = target.begin_write();
      Renumbering numbers(new_table, shift);
      const std::uint32_t highest = copy_entries(source, *from_table, target, numbers, rename);
      target.header().serial_counter = std::max(target.header().serial_counter, highest);
      to.delete_entry(table_name_key(to_name));
      to.insert_entry(table_name_entry(to_name, new_table));
      if (source_changes) BTree(source).delete_entry(table_name_key(from_name));
    }
  } catch (const EngineFault&) {
    abandon_after_fault(target);
    if (source_changes) abandon_after_fault(source);
    throw;
  }

  if (const int rc = target.enter_read_state(); rc != 0) {
    discard(target);
    if (source_changes) discard(source);
    return rc;
  }
  if (source_changes) {
    if (const int rc = source.enter_read_state(); rc != 0) {
      discard(source);
      return rc;
    }
  }
  return 0;
}

}  // namespace brenvik::table
