/*
 * Builds the byte keys and known data of entries, and reads them back. Keys inside a table start
 * from table_prefix(), to which a builder appends its own parts; the entry builders pair a key
 * with encoded data. classify_entry_key() takes keys apart by the same fixed offsets, so a change
 * to a builder's layout must be matched there, and a change to an entry's data in its parse
 * function where there is one.
 */
#include "drivers/table/store/entry_keys.h"

#include <algorithm>
#include <stdexcept>

namespace brenvik::table {
namespace {

// Tests only the top byte of the number: 0xFDFFFFFF passes and 0xFE000000 throws. Table 5 with
// kind 0xF3 gives 00 00 00 05 F3.
Bytes table_prefix(std::uint32_t table, std::uint8_t kind) {
  if ((table >> 24) >= entry_kind::kTableName) {
    throw std::invalid_argument("table number " + std::to_string(table) + " is above the serial limit");
  }
  Bytes key;
  key.reserve(16);
  append_be32(key, table);
  key.push_back(kind);
  return key;
}

// A larger number could run into the kind bytes from 0xF3 up and make a key entry look like
// another kind.
void require_key_number(std::uint8_t key_number) {
  if (key_number > entry_kind::kMaxKeyNumber) {
    throw std::invalid_argument("key number " + std::to_string(key_number) + " above 239");
  }
}

}  // namespace

Bytes record_key(std::uint32_t table, std::uint32_t record) {
  Bytes key = table_prefix(table, entry_kind::kRecord);
  append_be32(key, record);
  return key;
}

Bytes key_entry_key(std::uint32_t table, std::uint8_t key_number, ByteView key_value,
                    std::optional<std::uint32_t> duplicate_record) {
  require_key_number(key_number);
  Bytes key = table_prefix(table, key_number);
  key.insert(key.end(), key_value.begin(), key_value.end());
  // Table 5, key 2, value 41 42 and record 7 give 00 00 00 05 02 41 42 00 00 00 07; without the
  // record the key ends after 42.
  if (duplicate_record) append_be32(key, *duplicate_record);
  return key;
}

Bytes count_key(std::uint32_t table, std::uint8_t index) {
  // 243 is above the key number limit, so it has to be let past that check.
  if (index != kRecordsCountIndex) require_key_number(index);
  Bytes key = table_prefix(table, entry_kind::kCount);
  key.push_back(index);
  return key;
}

Bytes definition_chunk_key(std::uint32_t table, std::uint16_t chunk) {
  Bytes key = table_prefix(table, entry_kind::kDefinition);
  // Chunk 1 is written 01 00 and chunk 256 is written 00 01, so 256 sorts first.
  append_le16(key, chunk);
  return key;
}

Bytes collation_key(std::uint32_t table) {
  Bytes key = table_prefix(table, entry_kind::kCollation);
  key.push_back(kCollationSubkind);
  return key;
}

Bytes memo_chunk_key(std::uint32_t table, std::uint32_t record, std::uint8_t memo_number, std::uint16_t chunk) {
  Bytes key = table_prefix(table, entry_kind::kMemo);
  append_be32(key, record);
  key.push_back(memo_number);
  // Big-endian here, so the chunks of one memo sort in number order. The key is 4 + 1 + 4 + 1 + 2
  // = 12 bytes, the length classify_entry_key() expects.
  append_be16(key, chunk);
  return key;
}

Bytes table_name_key(std::string_view name) {
  if (name.empty()) throw std::invalid_argument("empty table name");
  if (name.find('\0') != std::string_view::npos) throw std::invalid_argument("table name holds a zero byte");
  Bytes key;
  key.reserve(name.size() + 1);
  key.push_back(entry_kind::kTableName);
  for (char c : name) {
    auto b = static_cast<std::uint8_t>(c);
    // Only a to z change, whatever the locale; other bytes, such as those of accented letters in
    // UTF-8, are kept. Names differing only in ASCII case therefore share a key.
    key.push_back(b >= 'a' && b <= 'z' ? static_cast<std::uint8_t>(b - 'a' + 'A') : b);
  }
  return key;
}

PageEntry low_entry() { return PageEntry(); }

PageEntry unique_key_entry(std::uint32_t table, std::uint8_t key_number, ByteView key_value, std::uint32_t record) {
  Bytes data;
  append_be32(data, record);
  return PageEntry::from_parts(key_entry_key(table, key_number, key_value), data);
}

PageEntry count_entry(std::uint32_t table, std::uint8_t index, std::uint32_t entries, std::uint32_t second_word) {
  Bytes data;
  append_le32(data, entries);
  append_le32(data, second_word);
  return PageEntry::from_parts(count_key(table, index), data);
}

PageEntry table_name_entry(std::string_view name, std::uint32_t table) {
  Bytes data;
  append_be32(data, table);
  return PageEntry::from_parts(table_name_key(name), data);
}

PageEntry transaction_marker(std::uint32_t transaction, std::string_view control_file) {
  if (control_file.find('\0') != std::string_view::npos) {
    throw std::invalid_argument("control file name holds a zero byte");
  }
  // The zero fill also supplies the closing zero byte: a 5-character name takes 4 + 5 + 1 = 10
  // bytes.
  Bytes data(4 + control_file.size() + 1, 0);  // sized up front: GCC 12 misreads growth here
  store_le32(data, 0, transaction);
  std::copy(control_file.begin(), control_file.end(), data.begin() + 4);
  const std::uint8_t key[] = {entry_kind::kTransactionMarker};
  return PageEntry::from_parts(key, data);
}

EntryKeyInfo classify_entry_key(ByteView key) {
  EntryKeyInfo info;
  if (key.empty()) {
    info.kind = EntryKind::low;
    return info;
  }
  if (key[0] == entry_kind::kTransactionMarker) {
    if (key.size() == 1) info.kind = EntryKind::transaction_marker;
    return info;
  }
  if (key[0] == entry_kind::kTableName) {
    if (key.size() > 1) info.kind = EntryKind::table_name;
    return info;
  }
  // A kind byte must follow the table number, so a 4-byte key stays unknown.
  if (key.size() <= kTableNumberSize) return info;
  info.table = load_be32(key, 0);
  const std::uint8_t kind = key[kTableNumberSize];
  const std::size_t size = key.size();
  if (kind <= entry_kind::kMaxKeyNumber) {
    info.kind = EntryKind::key;
    info.number = kind;
  } else if (kind == entry_kind::kRecord && size == 9) {
    info.kind = EntryKind::record;
    info.record = load_be32(key, 5);
  } else if (kind == entry_kind::kCount && size == 6 &&
             (key[5] == kRecordsCountIndex || key[5] <= entry_kind::kMaxKeyNumber)) {
    info.kind = EntryKind::count;
    info.number = key[5];
  } else if (kind == entry_kind::kDefinition && size == 7) {
    info.kind = EntryKind::definition_chunk;
    info.chunk = load_le16(key, 5);
  } else if (kind == entry_kind::kCollation && size == 6 && key[5] == kCollationSubkind) {
    info.kind = EntryKind::collation;
  } else if (kind == entry_kind::kMemo && size == 12) {
    info.kind = EntryKind::memo_chunk;
    info.record = load_be32(key, 5);
    info.number = key[9];
    info.chunk = load_be16(key, 10);
  }
  // The table was filled in before the kind was known; it is cleared so that an unknown key
  // reports no table.
  if (info.kind == EntryKind::unknown) info.table = 0;
  return info;
}

std::optional<CountEntryData> parse_count_data(ByteView data) {
  if (data.size() != 8) return std::nullopt;
  return CountEntryData{load_le32(data, 0), load_le32(data, 4)};
}

std::optional<TransactionMarkerData> parse_transaction_marker(ByteView data) {
  // The least is four number bytes and the zero, which gives an empty name.
  if (data.size() < 5 || data.back() != 0) return std::nullopt;
  ByteView name = data.subspan(4, data.size() - 5);
  if (std::find(name.begin(), name.end(), std::uint8_t{0}) != name.end()) return std::nullopt;
  return TransactionMarkerData{load_le32(data, 0), std::string(name.begin(), name.end())};
}

std::optional<std::uint32_t> parse_table_name_data(ByteView data) {
  if (data.size() != kTableNumberSize) return std::nullopt;
  return load_be32(data, 0);
}

}  // namespace brenvik::table
