#pragma once
// Tables of a small declaration in real table files in a temporary folder,
// bound and attached as the driver does it, opened and closed through the
// table layer. Records are written straight into the file (the record layer
// is not under test here), so keys can be left unbuilt or given duplicates.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bqtcheck/check_table_file.h"
#include "drivers/base/binding_fixture.h"
#include "drivers/base/driver_binding.h"
#include "drivers/table/journal/open_table_list.h"
#include "drivers/table/records/record_counts.h"
#include "drivers/table/records/record_text.h"
#include "drivers/table/records/table_state.h"
#include "drivers/table/store/btree.h"
#include "drivers/table/store/entry_cursor.h"
#include "drivers/table/store/entry_keys.h"
#include "drivers/table/tables/table_open.h"
#include "support/table_check.h"
#include "support/temp_dir.h"

namespace brenvik::table::testing_support {

inline const drivers::DriverProfile& tables_profile() {
  static const drivers::DriverProfile profile = [] {
    drivers::DriverProfile p;
    p.name = "BRISQUET";
    install_table_extensions(p);
    return p;
  }();
  return profile;
}

namespace keys {
inline constexpr std::size_t kById = 0;        // LONG, unique
inline constexpr std::size_t kByName = 1;      // STRING, DUP NOCASE
inline constexpr std::size_t kUniqueName = 2;  // STRING, unique
inline constexpr std::size_t kNameIndex = 3;   // STRING, INDEX DUP (built only by BUILD)
inline constexpr std::size_t kDynamic = 4;     // dynamic index (components given by the test)
}  // namespace keys

// T:ID LONG, T:NAME STRING(name_length); the keys above.
inline std::unique_ptr<drivers::testing::TestFile> tables_declaration(std::uint8_t attributes = 0,
                                                                      std::uint32_t name_length = 12) {
  using drivers::testing::field;
  using drivers::testing::fixed;
  using drivers::testing::text;
  using runtime::TypeCode;
  auto file = std::make_unique<drivers::testing::TestFile>(
      std::vector<drivers::testing::Entry>{field(fixed(TypeCode::Long, "T:ID")),
                                           field(text(TypeCode::String, name_length, "T:NAME"))},
      attributes);
  file->add_key({"T:BYID", {1}, runtime::kKeyPrimary});
  file->add_key({"T:BYNAME", {2}, runtime::kKeyDup | runtime::kKeyNoCase});
  file->add_key({"T:UNIQNAME", {2}, 0});
  file->add_key({"T:NAMEINDEX", {2}, runtime::kKeyDup | runtime::kKeyIndex});
  file->add_key({"T:DYN", {}, runtime::kKeyIndex});
  return file;
}

// Another declaration (a SHORT where the ID was): its open must be refused.
inline std::unique_ptr<drivers::testing::TestFile> other_declaration() {
  using drivers::testing::field;
  using drivers::testing::fixed;
  return std::make_unique<drivers::testing::TestFile>(
      std::vector<drivers::testing::Entry>{field(fixed(runtime::TypeCode::Short, "O:ID"))});
}

// One bound declaration and the table layer's calls on it.
class TableUser {
 public:
  explicit TableUser(std::uint8_t attributes = 0, std::uint32_t name_length = 12)
      : TableUser(tables_declaration(attributes, name_length)) {}
  explicit TableUser(std::unique_ptr<drivers::testing::TestFile> decl) : decl_(std::move(decl)) {
    const int rc = drivers::attach(decl_->fcb(), tables_profile());
    if (rc != 0) ADD_FAILURE() << "binding failed with " << rc;
    block().access_mode = 0x42;
    if (block().keys.size() > keys::kDynamic) {
      // The dynamic index orders by ID, as a BUILDdyn would have set it.
      block().keys[keys::kDynamic].components = {{&block().fields[0], 0}};
    }
  }
  TableUser(const TableUser&) = delete;
  TableUser& operator=(const TableUser&) = delete;
  ~TableUser() {
    close();
    drivers::detach(decl_->fcb(), tables_profile());
  }

  drivers::DrvFCB& block() { return *drivers::attached_block(decl_->fcb()); }
  TableState& state() { return *table_state(block()); }
  drivers::DrvKCB& key(std::size_t i) { return block().keys[i]; }
  drivers::TableOptionState& options() { return options_; }

  int open(const std::string& name, int mode = 0x42, bool drop = false) {
    block().file_name = name;
    return open_table(block(), mode, drop, options_);
  }
  int create(const std::string& name) { return open(name, kCreateTableMode, true); }
  int remove(const std::string& name) {
    block().file_name = name;
    return remove_table(block(), options_);
  }
  int close() { return drivers::attached_block(decl_->fcb()) ? close_table(block()) : 0; }

  // A record written straight into the table (OEM text for an OEM table),
  // counted but not keyed; answers its number. Committed.
  std::uint32_t add_raw(std::int32_t id, const std::string& name) { return add_raw_all({{id, name}}).front(); }
  std::vector<std::uint32_t> add_raw_all(const std::vector<std::pair<std::int32_t, std::string>>& records) {
    TableFile& file = *state().file;
    EXPECT_EQ(file.leave_read_state(), 0);
    std::vector<std::uint32_t> numbers;
    for (const auto& [id, name] : records) {
      const std::uint32_t number = file.begin_write();
      state().tree().insert_entry(PageEntry::from_parts(record_key(state().table, number), stored_image(id, name)));
      numbers.push_back(number);
    }
    adjust_count(state().tree(), state().table, kRecordsCountIndex, static_cast<std::uint32_t>(records.size()), true);
    EXPECT_EQ(file.enter_read_state(), 0);
    return numbers;
  }
  // The record image of (id, name) in ANSI text.
  std::vector<std::uint8_t> image(std::int32_t id, const std::string& name) {
    std::vector<std::uint8_t> out(block().record_length, ' ');
    std::memcpy(out.data(), &id, 4);
    std::memcpy(out.data() + 4, name.data(), std::min<std::size_t>(name.size(), out.size() - 4));
    return out;
  }
  std::vector<std::uint8_t> stored_image(std::int32_t id, const std::string& name) {
    std::vector<std::uint8_t> out = image(id, name);
    convert_record_text(block(), out, true, state().oem);
    return out;
  }

  std::uint32_t records() { return count_entries(state().tree(), state().table, kRecordsCountIndex); }
  std::uint32_t key_count(std::size_t k) {
    return count_entries(key_state(key(k))->tree(), state().table, key_state(key(k))->key_number);
  }
  std::uint32_t build_marker(std::size_t k) {
    TableFile& file = *state().file;
    EXPECT_EQ(file.leave_read_state(), 0);
    const std::uint32_t marker = set_build_marker(key_state(key(k))->tree(), state().table,
                                                  key_state(key(k))->key_number, 0, true);
    EXPECT_EQ(file.enter_read_state(), 0);
    return marker;
  }
  // Lowers the key's build marker to `record`, as an APPEND does.
  void lower_marker(std::size_t k, std::uint32_t record) {
    TableFile& file = *state().file;
    EXPECT_EQ(file.leave_read_state(), 0);
    set_build_marker(state().tree(), state().table, static_cast<std::uint8_t>(k), record, true);
    EXPECT_EQ(file.enter_read_state(), 0);
  }

  // The record numbers the key's entries point at, in key order.
  std::vector<std::uint32_t> key_records(std::size_t k) {
    KeyState& ks = *key_state(key(k));
    Bytes prefix;
    append_be32(prefix, state().table);
    prefix.push_back(ks.key_number);
    std::vector<std::uint32_t> out;
    EntryCursor cursor(ks.tree());
    cursor.set(prefix);
    for (const TreeEntry* e = cursor.next(); e != nullptr; e = cursor.next()) {
      if (e->key().size() < 5 || !std::equal(prefix.begin(), prefix.end(), e->key().begin())) break;
      const PageEntry& entry = e->entry();
      out.push_back(load_be32(entry.bytes(), entry.bytes().size() - 4));
    }
    return out;
  }

 private:
  std::unique_ptr<drivers::testing::TestFile> decl_;
  drivers::TableOptionState options_;
};

// Every entry of the file that carries `table`, found by walking a file
// opened afresh (what is on disk).
inline std::size_t entries_of_table_on_disk(const std::string& path, std::uint32_t table) {
  TableFile file;
  if (file.open(path, 0x40) != 0) return 0;
  BTree tree(file);
  EntryCursor cursor(tree);
  std::size_t n = 0;
  for (const TreeEntry* e = cursor.first(); e != nullptr; e = cursor.next()) {
    if (e->key().size() >= 4 && load_be32(e->key(), 0) == table) ++n;
  }
  cursor.release();
  file.close();
  return n;
}

// Puts `entry` into the file in place of any entry with its key, committed.
inline void plant_entry(const std::string& path, const PageEntry& entry) {
  TableFile f;
  ASSERT_EQ(f.open(path, 0x42), 0);
  ASSERT_EQ(f.leave_read_state(), 0);
  BTree tree(f);
  tree.delete_entry(entry.key());
  tree.insert_entry(entry);
  ASSERT_EQ(f.close(), 0);
}

using brenvik::testing::check_problems;

}  // namespace brenvik::table::testing_support
