#pragma once
// Files with a known set of records for the journal, locking and transaction
// tests, and ways to look at them from outside (bytes, header at offset 0,
// the independent checker).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bqtcheck/check_table_file.h"
#include "drivers/table/journal/table_file.h"
#include "drivers/table/store/btree.h"
#include "drivers/table/store/entry_keys.h"
#include "drivers/table/store/file_header.h"
#include "drivers/table/store/open_mode.h"
#include "drivers/table/table_file_fixture.h"
#include "support/table_check.h"

namespace brenvik::table::journal_testing {

using testing_support::all_entries;
using testing_support::read_file_bytes;
using testing_support::write_file_bytes;

inline constexpr int kShared = open_mode::kReadWrite | open_mode::kDenyNone;
inline constexpr int kCreateShared = open_mode::kCreate | kShared;
inline constexpr int kDenyWrite = open_mode::kReadWrite | open_mode::kDenyWrite;
inline constexpr int kReadOnlyShared = open_mode::kReadOnly | open_mode::kDenyNone;
inline constexpr std::uint32_t kTable = 1;

// The independent checker's verdict on the file's structure (header, pages,
// tree, journal). These files are bare stores of records, not whole tables,
// so the tables' own rules are left out.
inline std::string check_problems(const std::string& path) {
  bqtcheck::CheckOptions options;
  options.table_rules = bqtcheck::TableRules::never;
  return brenvik::testing::check_problems(path, options);
}

using Entries = std::vector<PageEntry>;

inline PageEntry record(std::uint32_t number, std::size_t bytes, std::uint8_t fill) {
  return PageEntry::from_parts(record_key(kTable, number), Bytes(bytes, fill));
}

// Records first .. first + count - 1 get `bytes` bytes of `fill`: replaced
// when they exist, inserted otherwise. The file leaves read state first.
inline void put_records(TableFile& file, std::uint32_t first, int count, std::size_t bytes, std::uint8_t fill) {
  ASSERT_EQ(file.leave_read_state(), 0);
  BTree tree(file);
  for (int i = 0; i < count; ++i) {
    const std::uint32_t number = first + static_cast<std::uint32_t>(i);
    while (file.header().serial_counter < number) file.begin_write();  // record numbers come from the counter
    PageEntry entry = record(number, bytes, fill);
    if (!tree.replace_entry(entry)) tree.insert_entry(entry);
  }
}

inline void delete_records(TableFile& file, std::uint32_t first, int count) {
  ASSERT_EQ(file.leave_read_state(), 0);
  BTree tree(file);
  for (int i = 0; i < count; ++i) tree.delete_entry(record_key(kTable, first + static_cast<std::uint32_t>(i)));
}

inline Entries read_entries(const std::string& path, int mode = kShared) {
  TableFile file;
  EXPECT_EQ(file.open(path, mode), 0) << path;
  Entries entries = all_entries(file);
  EXPECT_EQ(file.close(), 0);
  return entries;
}

// The header at offset 0 as an outsider reads it.
inline TableFileHeader disk_header(const std::string& path) {
  const Bytes bytes = read_file_bytes(path);
  HeaderDecode decoded = decode_table_header(bytes);
  EXPECT_TRUE(decoded.header) << decoded.check.detail;
  return decoded.header.value_or(TableFileHeader{});
}

// A committed file of table 1 ("T") with `count` records 2, 3, ... of
// `bytes` bytes (fill 1): several
// leaves, so a commit that changes some journals pages and writes others.
inline void make_file(const std::string& path, int count = 60, std::size_t bytes = 300) {
  std::filesystem::remove(path);
  TableFile file;
  ASSERT_EQ(file.open(path, kCreateShared), 0);
  ASSERT_EQ(file.leave_read_state(), 0);
  ASSERT_EQ(file.begin_write(), kTable);
  BTree(file).insert_entry(table_name_entry("T", kTable));
  put_records(file, 2, count, bytes, 1);
  ASSERT_EQ(file.close(), 0);
  ASSERT_EQ(check_problems(path), "");
}

// Opens for writing, leaves read state and reads the header: a pending
// journal is resolved on the disk. Answers the entries.
inline Entries recover(const std::string& path) {
  TableFile file;
  EXPECT_EQ(file.open(path, kShared), 0);
  EXPECT_EQ(file.leave_read_state(), 0);
  EXPECT_EQ(file.read_header(), 0);
  Entries entries = all_entries(file);
  EXPECT_EQ(file.close(), 0);
  return entries;
}

}  // namespace brenvik::table::journal_testing
