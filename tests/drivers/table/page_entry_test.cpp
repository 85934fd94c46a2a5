/*
 * Pins down the bytes of table entries: the order of keys, the split of an entry into key and
 * data, the layout of each kind of key and the limits on their values. Builders turn numbers and
 * names into keys, and the parsers and classify_entry_key read them back. Expected bytes are
 * written out, so a builder and a reader with the same mistake cannot agree. The layouts must also
 * sort the kinds into their places under compare_keys. Engine faults are checked by status through
 * fault_status, caller mistakes as std::invalid_argument.
 */
#include "drivers/table/store/page_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "drivers/table/engine_fault_capture.h"
#include "drivers/table/store/entry_keys.h"

namespace brenvik::table {
namespace {

using testing_support::fault_status;

// Copies by iterator, so zero bytes inside the string are kept, and a char holding FE becomes the
// byte 0xFE whether char is signed or not.
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(PageEntry, KeyOrderIsUnsignedBytesShorterFirst) {
  struct Case {
    Bytes a, b;
    int order;
  };
  const Case cases[] = {
      {{}, {}, 0},
      {{}, {0x00}, -1},                     // the empty key sorts first
      {{0x01}, {0x01}, 0},
      {{0x01}, {0x01, 0x00}, -1},           // a prefix sorts first
      {{0x7F}, {0x80}, -1},                 // unsigned, not signed
      {{0xFF}, {0x00, 0xFF}, 1},
      {{0x01, 0x02, 0x03}, {0x01, 0x02, 0x04}, -1},
  };
  for (const Case& c : cases) {
    // The results must be exactly -1, 0 or 1, as the second check negates them. FF against 00 FF
    // gives 1: the first differing byte decides before length does.
    EXPECT_EQ(compare_keys(c.a, c.b), c.order);
    EXPECT_EQ(compare_keys(c.b, c.a), -c.order);
  }
}

TEST(PageEntry, SplitsKeyAndData) {
  PageEntry e = PageEntry::from_parts(text("key"), text("data"));
  EXPECT_EQ(e.total_length(), 7);
  EXPECT_EQ(e.key_length(), 3);
  EXPECT_EQ(Bytes(e.key().begin(), e.key().end()), text("key"));
  EXPECT_EQ(Bytes(e.data().begin(), e.data().end()), text("data"));
  PageEntry k = e.key_only();
  EXPECT_EQ(k.total_length(), 3);
  EXPECT_EQ(k.key_length(), 3);
  EXPECT_TRUE(low_entry().bytes().empty());
  EXPECT_TRUE(key_less(low_entry(), k));
}

TEST(PageEntry, TotalLengthAbove15093IsRefused) {
  // 10 + 15083 = 15093 is the last length allowed; one more byte faults.
  EXPECT_EQ(fault_status([] { PageEntry::from_parts(Bytes(10), Bytes(15083)); }), std::nullopt);
  EXPECT_EQ(fault_status([] { PageEntry::from_parts(Bytes(10), Bytes(15084)); }), 824);
  EXPECT_EQ(fault_status([] { PageEntry::from_bytes(Bytes(15094), 4); }), 824);
  EXPECT_EQ(fault_status([] { PageEntry::from_bytes(Bytes(20000), 4); }), 824);
  EXPECT_THROW(PageEntry::from_bytes(Bytes(3), 4), std::invalid_argument);
}

constexpr std::uint32_t kTable = 0x00000102;
constexpr std::uint32_t kRecord = 0x0A0B0C0D;

TEST(EntryKeys, LayoutsAreByteExact) {
  struct Case {
    const char* name;
    Bytes key;
    Bytes expected;
  };
  const Bytes t{0x00, 0x00, 0x01, 0x02};
  auto with_table = [&](Bytes rest) {
    Bytes b = t;
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
  };
  // A table's key starts with the table number, high byte first; the fifth byte is the index
  // number or a tag such as F3 for a record. The duplicate key ends with the record number. A
  // table name key has no table number, begins with FE and holds the name in capitals.
  const Case cases[] = {
      {"record", record_key(kTable, kRecord), with_table({0xF3, 0x0A, 0x0B, 0x0C, 0x0D})},
      {"unique key", key_entry_key(kTable, 7, text("AB")), with_table({0x07, 'A', 'B'})},
      {"duplicate key", key_entry_key(kTable, 7, text("AB"), kRecord),
       with_table({0x07, 'A', 'B', 0x0A, 0x0B, 0x0C, 0x0D})},
      {"records count", count_key(kTable, kRecordsCountIndex), with_table({0xF6, 243})},
      {"key count", count_key(kTable, 5), with_table({0xF6, 5})},
      // Chunk numbers are little-endian.
      {"definition chunk", definition_chunk_key(kTable, 0x0102), with_table({0xFA, 0x02, 0x01})},
      {"collation", collation_key(kTable), with_table({0xFB, 0x01})},
      {"memo chunk", memo_chunk_key(kTable, kRecord, 2, 0x0304),
       with_table({0xFC, 0x0A, 0x0B, 0x0C, 0x0D, 0x02, 0x03, 0x04})},
      {"table name", table_name_key("Payers"), text("\xFEPAYERS")},
  };
  for (const Case& c : cases) EXPECT_EQ(c.key, c.expected) << c.name;
}

TEST(EntryKeys, WholeEntriesCarryTheirData) {
  PageEntry name = table_name_entry("users", kTable);
  // The hex escape ends at U, which is no hex digit. A name starting with A to F would be read as
  // part of the escape.
  EXPECT_EQ(Bytes(name.key().begin(), name.key().end()), text("\xFEUSERS"));
  EXPECT_EQ(parse_table_name_data(name.data()), kTable);

  // The data is the transaction number, then the file name, then a zero byte.
  PageEntry marker = transaction_marker(0x11223344, "C:\\briSqueT.TCF");
  EXPECT_EQ(Bytes(marker.key().begin(), marker.key().end()), Bytes{0xFF});
  EXPECT_EQ(marker.data()[0], 0x44);  // little-endian number
  EXPECT_EQ(marker.data().back(), 0);
  auto parsed = parse_transaction_marker(marker.data());
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->transaction, 0x11223344u);
  EXPECT_EQ(parsed->control_file, "C:\\briSqueT.TCF");

  PageEntry count = count_entry(kTable, kRecordsCountIndex, 12, 0xDEADBEEF);
  auto counts = parse_count_data(count.data());
  ASSERT_TRUE(counts.has_value());
  EXPECT_EQ(counts->entries, 12u);
  EXPECT_EQ(counts->second_word, 0xDEADBEEFu);

  // With a unique key the record number is in the data, high byte first, and not in the key.
  PageEntry unique = unique_key_entry(kTable, 1, text("X"), kRecord);
  EXPECT_EQ(Bytes(unique.data().begin(), unique.data().end()), (Bytes{0x0A, 0x0B, 0x0C, 0x0D}));
}

TEST(EntryKeys, DamagedEntryDataIsNotParsed) {
  // The smallest marker data is five bytes: the number in four and a zero. The zero must be the
  // last byte and the sole terminator, so a second name after it is refused.
  EXPECT_FALSE(parse_transaction_marker(Bytes{1, 2, 3, 4}).has_value());          // no terminator
  EXPECT_FALSE(parse_transaction_marker(Bytes{1, 2, 3, 4, 'a'}).has_value());
  EXPECT_FALSE(parse_transaction_marker(Bytes{1, 2, 3, 4, 'a', 0, 'b', 0}).has_value());
  EXPECT_TRUE(parse_transaction_marker(Bytes{1, 2, 3, 4, 0}).has_value());       // empty name
  EXPECT_FALSE(parse_count_data(Bytes(7)).has_value());
  EXPECT_FALSE(parse_table_name_data(Bytes(5)).has_value());
}

TEST(EntryKeys, DuplicateKeyValuesOrderByRecordNumber) {
  // Record 0x100 sorts after record 0xFF only because record numbers are
  // big-endian in the key.
  const Bytes a = key_entry_key(kTable, 3, text("SMITH"), 0xFF);
  const Bytes b = key_entry_key(kTable, 3, text("SMITH"), 0x100);
  // Low byte first, this record would end in 00 00 00 01 and sort below 0x100, which would end in
  // 00 01 00 00.
  const Bytes c = key_entry_key(kTable, 3, text("SMITH"), 0x01000000);
  EXPECT_NE(a, b);
  EXPECT_LT(compare_keys(a, b), 0);
  EXPECT_LT(compare_keys(b, c), 0);
}

TEST(EntryKeys, KindsSortInTheirPlace) {
  // Within a table: keys, records, counts, definition, collation, memos; then
  // the next table; then table names and the transaction marker.
  const std::vector<Bytes> ordered = {
      Bytes{},
      key_entry_key(kTable, 0, text("\xFF\xFF")),
      key_entry_key(kTable, 239, text("A")),
      record_key(kTable, 0),
      record_key(kTable, 0xFDFFFFFF),
      count_key(kTable, 0),
      count_key(kTable, kRecordsCountIndex),
      definition_chunk_key(kTable, 0),
      collation_key(kTable),
      memo_chunk_key(kTable, 1, 0, 0),
      memo_chunk_key(kTable, 1, 0, 1),
      record_key(kTable + 1, 0),
      record_key(0xFDFFFFFF, 0xFDFFFFFF),
      table_name_key("A"),
      table_name_key("B"),
      Bytes{0xFF},
  };
  for (std::size_t i = 1; i < ordered.size(); ++i) EXPECT_LT(compare_keys(ordered[i - 1], ordered[i]), 0) << i;
}

TEST(EntryKeys, ClassifierReadsBackWhatTheBuildersWrote) {
  struct Case {
    Bytes key;
    EntryKind kind;
    std::uint32_t table, record;
    std::uint8_t number;
    std::uint16_t chunk;
  };
  // Fields a kind does not use must come back as 0. Chunk 513 is 0x0201, so swapped bytes would
  // read as 258. In the unknown rows, 240 is neither an index up to 239 nor the records count 243,
  // and F0 is neither an index nor a tag.
  const Case cases[] = {
      {Bytes{}, EntryKind::low, 0, 0, 0, 0},
      {key_entry_key(kTable, 9, text("K")), EntryKind::key, kTable, 0, 9, 0},
      {record_key(kTable, kRecord), EntryKind::record, kTable, kRecord, 0, 0},
      {count_key(kTable, kRecordsCountIndex), EntryKind::count, kTable, 0, 243, 0},
      {definition_chunk_key(kTable, 513), EntryKind::definition_chunk, kTable, 0, 0, 513},
      {collation_key(kTable), EntryKind::collation, kTable, 0, 0, 0},
      {memo_chunk_key(kTable, kRecord, 4, 9), EntryKind::memo_chunk, kTable, kRecord, 4, 9},
      {table_name_key("X"), EntryKind::table_name, 0, 0, 0, 0},
      {Bytes{0xFF}, EntryKind::transaction_marker, 0, 0, 0, 0},
      // Shapes that fit no kind.
      {Bytes{0xFF, 0x00}, EntryKind::unknown, 0, 0, 0, 0},
      {Bytes{0xFE}, EntryKind::unknown, 0, 0, 0, 0},
      {Bytes{0x00, 0x00, 0x01}, EntryKind::unknown, 0, 0, 0, 0},
      {Bytes{0x00, 0x00, 0x01, 0x02, 0xF3, 0x01}, EntryKind::unknown, 0, 0, 0, 0},
      {Bytes{0x00, 0x00, 0x01, 0x02, 0xF6, 240}, EntryKind::unknown, 0, 0, 0, 0},
      {Bytes{0x00, 0x00, 0x01, 0x02, 0xFB, 0x02}, EntryKind::unknown, 0, 0, 0, 0},
      {Bytes{0x00, 0x00, 0x01, 0x02, 0xF0}, EntryKind::unknown, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EntryKeyInfo info = classify_entry_key(c.key);
    EXPECT_EQ(info.kind, c.kind) << testing::PrintToString(c.key);
    EXPECT_EQ(info.table, c.table);
    EXPECT_EQ(info.record, c.record);
    EXPECT_EQ(info.number, c.number);
    EXPECT_EQ(info.chunk, c.chunk);
  }
}

TEST(EntryKeys, ValuesOutsideTheirFieldsAreRefused) {
  // A first byte of FE would make a record key look like a table name, so table numbers end at
  // 0xFDFFFFFF.
  EXPECT_THROW(record_key(0xFE000000, 1), std::invalid_argument);
  EXPECT_THROW(key_entry_key(kTable, 240, text("A")), std::invalid_argument);
  EXPECT_THROW(count_key(kTable, 241), std::invalid_argument);
  EXPECT_THROW(table_name_key(""), std::invalid_argument);
  // The length is given because a plain literal would stop at the zero.
  EXPECT_THROW(table_name_key(std::string("A\0B", 3)), std::invalid_argument);
  EXPECT_THROW(transaction_marker(1, std::string("a\0b", 3)), std::invalid_argument);
  // A key value that makes the entry too long.
  EXPECT_EQ(fault_status([] { unique_key_entry(kTable, 0, Bytes(15090), 1); }), 824);
}

}  // namespace
}  // namespace brenvik::table
