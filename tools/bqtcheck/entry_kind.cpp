/*
 * Tells what an entry is from the first bytes of its key and tests it against the lengths and
 * values its kind allows. classify_entry deals with an empty key and the two kinds known by their
 * first byte, then passes the rest to classify_table_scoped, which goes by the fifth key byte. A
 * recognised kind is set before its lengths are tested, so a misshapen entry still counts as its
 * kind. Later tests run only while the fault is empty, so the first fault found is the one kept.
 */
#include "bqtcheck/entry_kind.h"

#include "bqtcheck/little_endian.h"
#include "bqtcheck/problem.h"

namespace brenvik::bqtcheck {
namespace {

constexpr std::size_t kTableScopedHead = 5;  // table number (4, big-endian) and kind byte

// The bytes hold the key and then the data, so the data length is a difference. This needs
// key_length to be no more than the total, which parse_entries enforces.
std::string lengths(const Entry& e) {
  return "key of " + counted(e.key_length, "byte") + " and " +
         counted(e.bytes.size() - e.key_length, "data byte");
}

// Tests the key length alone; data lengths are left to the caller. A mismatch shows only as a
// non-empty fault, so callers look at that before reading key bytes past the kind byte.
void expect_shape(EntryInfo& info, const Entry& e, std::size_t key_length, const char* shape) {
  if (e.key_length != key_length) {
    info.fault = std::string(kind_name(info.kind)) + " has a " + lengths(e) + "; its shape is " + shape;
  }
}

void classify_key_entry(EntryInfo& info, const Entry& e) {
  const std::size_t data = e.bytes.size() - e.key_length;
  if (data == 4) {
    info.record = load_u32_big_endian(&e.bytes[e.key_length]);
    info.has_record = true;
  } else if (data == 0 && e.key_length >= kTableScopedHead + 4) {
    // The record number is the last four key bytes: 00 00 00 05 02 41 00 00 00 07 without data is
    // table 5, key number 2, record 7. The minimum of 9 bytes keeps it from overlapping the table
    // number and kind byte.
    info.duplicate_key = true;
    info.record = load_u32_big_endian(&e.bytes[e.key_length - 4]);
    info.has_record = true;
  } else if (data == 0) {
    info.fault = "key entry without data has a key of " + counted(e.key_length, "byte") +
                 ", too short to end with a record number";
  } else {
    info.fault = "key entry has " + counted(data, "data byte") +
                 "; a unique key's entry holds 4 (its record number), a duplicate key's none";
  }
}

// Needs a key of at least 5 bytes, which classify_entry has tested, since the table number and
// kind byte are read without a further check.
void classify_table_scoped(EntryInfo& info, const Entry& e) {
  const auto* key = e.bytes.data();
  info.table = load_u32_big_endian(key);
  const std::uint8_t kind = key[4];
  const std::size_t data = e.bytes.size() - e.key_length;
  // Key entries have no kind byte of their own: a value from 0 to 239 is itself the key number, so
  // the switch sees only 240 to 255.
  if (kind <= kLastKeyNumber) {
    info.kind = EntryKind::key;
    info.index = kind;
    classify_key_entry(info, e);
    return;
  }
  switch (kind) {
    case kRecordKind:
      info.kind = EntryKind::record;
      expect_shape(info, e, 9, "table, 0xF3, record number (4)");
      if (info.fault.empty()) {
        info.record = load_u32_big_endian(key + 5);
        // Record 0 is stored, but has_record stays false for it.
        info.has_record = info.record != 0;
        if (info.record == 0) info.fault = "record number 0, which the serial counter never hands out";
      }
      return;
    case kCountKind:
      info.kind = EntryKind::count;
      expect_shape(info, e, 6, "table, 0xF6, index; then 8 data bytes");
      if (info.fault.empty() && data != 8) info.fault = "count entry has a " + lengths(e) + "; it holds 8 data bytes";
      if (info.fault.empty()) {
        info.index = key[5];
        if (info.index != kRecordsCountIndex && info.index > kLastKeyNumber) {
          info.fault = "count entry has index " + std::to_string(info.index) +
                       ", neither 243 (the records) nor a key number (0 to 239)";
        }
      }
      return;
    case kDefinitionKind:
      info.kind = EntryKind::definition;
      expect_shape(info, e, 7, "table, 0xFA, chunk number (2)");
      if (info.fault.empty()) {
        // Little-endian, unlike the table and record numbers in keys: bytes 01 00 make chunk 1.
        info.sequence = load_u16(key + 5);
        if (data > kMaxDefinitionChunk) {
          info.fault = "definition chunk " + std::to_string(info.sequence) + " holds " + counted(data, "byte") +
                       ", more than " + std::to_string(kMaxDefinitionChunk);
        }
      }
      return;
    case kCollationKind:
      info.kind = EntryKind::collation;
      expect_shape(info, e, 6, "table, 0xFB, 0x01");
      if (info.fault.empty() && key[5] != 0x01) info.fault = "collation entry's last key byte is not 0x01";
      if (info.fault.empty() && data != kCollationDataLength) {
        info.fault = "collation entry holds " + counted(data, "data byte") + ", not 1153 (OEM flag and 1152)";
      }
      // The length test above must come first: it proves that a data byte exists to be read here.
      if (info.fault.empty() && e.bytes[e.key_length] > 1) {
        info.fault = "collation entry's OEM flag is " + std::to_string(e.bytes[e.key_length]) + ", not 0 or 1";
      }
      return;
    case kMemoKind:
      info.kind = EntryKind::memo;
      expect_shape(info, e, 12, "table, 0xFC, record number (4), memo number, sequence (2)");
      if (info.fault.empty()) {
        info.record = load_u32_big_endian(key + 5);
        info.has_record = true;
        info.memo_number = key[9];
        // Big-endian, unlike the definition chunk number: bytes 01 02 give sequence 258.
        info.sequence = static_cast<std::uint16_t>((key[10] << 8) | key[11]);
        // The key does not tell a text memo from a BLOB, so only the wider BLOB limits are tested.
        // A chunk of 10242 bytes passes at sequence 0, where 4 bytes may be the length field, and
        // fails at sequence 1.
        if (data > kMaxBlobChunk + kBlobLengthField) {
          info.fault = "memo chunk holds " + counted(data, "byte") + ", more than the 10244 of a BLOB's first chunk";
        } else if (info.sequence > 0 && data > kMaxBlobChunk) {
          info.fault = "memo chunk " + std::to_string(info.sequence) + " holds " + counted(data, "byte") +
                       ", more than a BLOB chunk's 10240";
        }
      }
      return;
    default:
      info.fault = "kind byte " + std::to_string(kind) + " after the table number is no entry kind";
      return;
  }
}

void classify_table_name(EntryInfo& info, const Entry& e) {
  info.kind = EntryKind::table_name;
  const std::size_t data = e.bytes.size() - e.key_length;
  if (e.key_length < 2) {
    info.fault = "table name entry holds no name";
  } else if (data != 4) {
    info.fault = "table name entry holds " + counted(data, "data byte") + ", not a 4-byte table number";
  } else {
    info.table = load_u32_big_endian(&e.bytes[e.key_length]);
    if (info.table == 0 || info.table >= kSerialLimit) {
      info.fault = "table name entry names table number " + std::to_string(info.table) +
                   ", which the serial counter cannot hand out";
    }
    // Starts at 1 to skip the kind byte. Only ASCII a to z count as lower case; other bytes pass.
    for (std::size_t i = 1; i < e.key_length && info.fault.empty(); ++i) {
      if (e.bytes[i] >= 'a' && e.bytes[i] <= 'z') info.fault = "table name is not in upper case";
    }
  }
}

void classify_transaction_marker(EntryInfo& info, const Entry& e) {
  info.kind = EntryKind::transaction_marker;
  if (e.key_length != 1) {
    info.fault = "entry with a key starting 0xFF is not the transaction marker (its key is 0xFF alone)";
    return;
  }
  const std::size_t data = e.bytes.size() - 1;
  // Five data bytes are the least possible: the number and the terminator. Testing the length
  // first also ensures that the last byte belongs to the data and not to the key.
  if (data < 4 + 1 || e.bytes.back() != 0) {
    info.fault = "transaction marker does not hold a transaction number and a zero-terminated name";
    return;
  }
  if (data == 4 + 1) {
    info.fault = "transaction marker names no control file";
    return;
  }
  // The name starts at byte 5, after the one-byte key and the number, and the bound leaves out the
  // terminator. For the name "AB" the entry has 8 bytes and the loop looks at bytes 5 and 6.
  for (std::size_t i = 1 + 4; i + 1 < e.bytes.size(); ++i) {
    if (e.bytes[i] == 0) {
      info.fault = "transaction marker's control file name holds a zero byte before its end";
      return;
    }
  }
}

}  // namespace

EntryInfo classify_entry(const Entry& e) {
  EntryInfo info;
  // An empty key must be handled before the first byte is read, as the entry may hold no bytes at
  // all.
  if (e.key_length == 0) {
    info.kind = EntryKind::low;
    if (!e.bytes.empty()) info.fault = "entry with an empty key holds data";
    return info;
  }
  // Table numbers are big-endian and stay below 0xFE000000, so no valid one starts with 0xFE or
  // 0xFF. That leaves these two first bytes free to mark kinds outside any table.
  const std::uint8_t first = e.bytes[0];
  if (first == kTableNameKind) {
    classify_table_name(info, e);
  } else if (first == kTransactionMarkerKind) {
    classify_transaction_marker(info, e);
  } else if (e.key_length < kTableScopedHead) {
    info.fault = "key of " + counted(e.key_length, "byte") + " is too short for a table number and a kind byte";
  } else {
    classify_table_scoped(info, e);
    // Reported only when nothing else is wrong, so that a more specific fault is not overwritten.
    if (info.table == 0 && info.fault.empty()) {
      info.fault = "table number 0, which the serial counter never hands out";
    }
  }
  return info;
}

const char* kind_name(EntryKind kind) {
  switch (kind) {
    case EntryKind::low: return "LowEntry";
    case EntryKind::key: return "key entry";
    case EntryKind::record: return "record entry";
    case EntryKind::count: return "count entry";
    case EntryKind::definition: return "definition chunk";
    case EntryKind::collation: return "collation entry";
    case EntryKind::memo: return "memo chunk";
    case EntryKind::table_name: return "table name entry";
    case EntryKind::transaction_marker: return "transaction marker";
    case EntryKind::unknown: return "entry";
  }
  return "entry";
}

}  // namespace brenvik::bqtcheck
