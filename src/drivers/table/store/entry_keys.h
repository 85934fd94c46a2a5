#pragma once
// The kinds of entries a table file holds and the layout of their keys.
//
// Every table's entries begin with its 4-byte table number (big-endian, as all
// sorting parts of keys are), then a kind byte: a key number 0 .. 239 for key
// entries, or one of the kinds below, which sort after every key number. File
// entries (table names, the transaction marker) begin with 0xFE or 0xFF and
// sort after every table, since table numbers stay below 0xFE000000.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "drivers/table/store/byte_order.h"
#include "drivers/table/store/page_entry.h"

namespace brenvik::table {

namespace entry_kind {
inline constexpr std::uint8_t kMaxKeyNumber = 239;
inline constexpr std::uint8_t kRecord = 0xF3;
inline constexpr std::uint8_t kCount = 0xF6;
inline constexpr std::uint8_t kDefinition = 0xFA;
inline constexpr std::uint8_t kCollation = 0xFB;
inline constexpr std::uint8_t kMemo = 0xFC;
inline constexpr std::uint8_t kTableName = 0xFE;
inline constexpr std::uint8_t kTransactionMarker = 0xFF;
}  // namespace entry_kind

// The count entry of the records (its other count entries use the key number).
inline constexpr std::uint8_t kRecordsCountIndex = 243;
inline constexpr std::uint8_t kCollationSubkind = 0x01;
inline constexpr std::size_t kCollationImageSize = 1152;
inline constexpr std::size_t kTableNumberSize = 4;

// Builders of keys. A table number whose first byte is 0xFE or more cannot
// exist (the serial counter stops below it) and would sort among the file
// entries, so it throws std::invalid_argument, as does a key number above 239
// or a count index that is neither a key number nor 243. A key too long for an
// entry is refused when the entry is made (824).
Bytes record_key(std::uint32_t table, std::uint32_t record);
// `duplicate_record` is given for keys that allow duplicates: the record
// number then ends the key and keeps equal key values apart, in record order.
Bytes key_entry_key(std::uint32_t table, std::uint8_t key_number, ByteView key_value,
                    std::optional<std::uint32_t> duplicate_record = std::nullopt);
Bytes count_key(std::uint32_t table, std::uint8_t index);
// The chunk number is little-endian: chunks are found by number, not scanned
// in order.
Bytes definition_chunk_key(std::uint32_t table, std::uint16_t chunk);
Bytes collation_key(std::uint32_t table);
Bytes memo_chunk_key(std::uint32_t table, std::uint32_t record, std::uint8_t memo_number, std::uint16_t chunk);
Bytes table_name_key(std::string_view name);

// Whole entries whose data this layer knows.
PageEntry low_entry();
// A record entry of a unique key carries the record number (big-endian) as data.
PageEntry unique_key_entry(std::uint32_t table, std::uint8_t key_number, ByteView key_value, std::uint32_t record);
// Data: number of entries, then the table's second word (both u32 little-endian).
PageEntry count_entry(std::uint32_t table, std::uint8_t index, std::uint32_t entries, std::uint32_t second_word);
// The name is stored in upper case (ASCII letters folded here); an empty name,
// or one holding a zero byte, throws std::invalid_argument.
PageEntry table_name_entry(std::string_view name, std::uint32_t table);
// Data: transaction number (u32 little-endian), then the control file's name
// and a zero byte. A name holding a zero byte throws std::invalid_argument.
PageEntry transaction_marker(std::uint32_t transaction, std::string_view control_file);

enum class EntryKind {
  low,
  key,
  record,
  count,
  definition_chunk,
  collation,
  memo_chunk,
  table_name,
  transaction_marker,
  unknown,  // a key of no known shape
};

struct EntryKeyInfo {
  EntryKind kind = EntryKind::unknown;
  std::uint32_t table = 0;   // kinds inside a table
  std::uint32_t record = 0;  // record, memo_chunk, and key when duplicates are allowed (not known here)
  std::uint8_t number = 0;   // key number, count index or memo number
  std::uint16_t chunk = 0;   // definition_chunk and memo_chunk
};

// Classifies a key of a table file by its first bytes and checks its length
// against the kind's layout (unknown when it does not fit). A key entry's
// value length is not known here, so its record number is not split off.
// Transaction control files hold only 4-byte transaction-number keys, which
// this does not classify: that file's kind is known from context.
EntryKeyInfo classify_entry_key(ByteView key);

struct CountEntryData {
  std::uint32_t entries = 0;
  std::uint32_t second_word = 0;
};
// None when the data is not exactly 8 bytes.
std::optional<CountEntryData> parse_count_data(ByteView data);

struct TransactionMarkerData {
  std::uint32_t transaction = 0;
  std::string control_file;
};
// None unless the data is a number, then a name ended by the only zero byte,
// which is the last byte.
std::optional<TransactionMarkerData> parse_transaction_marker(ByteView data);

// The table number in a table name entry's data; none when not 4 bytes.
std::optional<std::uint32_t> parse_table_name_data(ByteView data);

}  // namespace brenvik::table
