#pragma once
// What an entry is, told from its key's first bytes and checked against the
// key and data lengths its kind must have.

#include <cstdint>
#include <span>
#include <string>

#include "bqtcheck/page_entry.h"

namespace brenvik::bqtcheck {

inline constexpr std::uint8_t kLastKeyNumber = 239;
inline constexpr std::uint8_t kRecordKind = 0xF3;
inline constexpr std::uint8_t kRecordsCountIndex = 0xF3;  // a count entry's index for the records
inline constexpr std::uint8_t kCountKind = 0xF6;
inline constexpr std::uint8_t kDefinitionKind = 0xFA;
inline constexpr std::uint8_t kCollationKind = 0xFB;
inline constexpr std::uint8_t kMemoKind = 0xFC;
inline constexpr std::uint8_t kTableNameKind = 0xFE;
inline constexpr std::uint8_t kTransactionMarkerKind = 0xFF;
inline constexpr std::size_t kMaxDefinitionChunk = 512;
inline constexpr std::size_t kCollationDataLength = 1 + 1152;
inline constexpr std::size_t kMaxTextMemoChunk = 256;
inline constexpr std::size_t kMaxBlobChunk = 10240;
inline constexpr std::size_t kBlobLengthField = 4;  // before the bytes of a BLOB's first chunk
// Table and record numbers come from the serial counter, which stops below this.
inline constexpr std::uint32_t kSerialLimit = 0xFE000000;

enum class EntryKind {
  low,
  key,
  record,
  count,
  definition,
  collation,
  memo,
  table_name,
  transaction_marker,
  unknown,
};

struct EntryInfo {
  EntryKind kind = EntryKind::unknown;
  // Table-scoped kinds: the table in the key. A table name: the table its data
  // names (when the data is 4 bytes).
  std::uint32_t table = 0;
  std::uint8_t index = 0;      // key entries: key number; count entries: index
  bool duplicate_key = false;  // key entries: the record number ends the key, no data
  bool has_record = false;     // `record` could be read (records, key entries, memo chunks)
  std::uint32_t record = 0;
  std::uint8_t memo_number = 0;
  std::uint16_t sequence = 0;  // memo chunk sequence; definition chunk number
  // Non-empty when the kind is unknown or the entry lacks its kind's shape;
  // such an entry still counts as its kind, but its fields are not used.
  std::string fault;
};

EntryInfo classify_entry(const Entry& entry);

const char* kind_name(EntryKind kind);

// Where a finding lies: "table 5" and "table 5, entry 00000005F300000007".
inline std::string table_where(std::uint32_t table) { return "table " + std::to_string(table); }
inline std::string table_where(std::uint32_t table, const Entry& entry) {
  return table_where(table) + ", entry " + hex_key(entry.key());
}

}  // namespace brenvik::bqtcheck
