#pragma once
// A table of a small declaration in a real table file in a temporary
// folder, bound and attached as the driver would do it, with helpers to fill
// the record buffer and to run the record operations as the driver's
// handlers do (the operation, then the end-of-operation commit).

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bqtcheck/check_table_file.h"
#include "drivers/base/binding_fixture.h"
#include "drivers/base/driver_binding.h"
#include "drivers/table/journal/table_file.h"
#include "drivers/table/records/after_operation.h"
#include "drivers/table/records/record_counts.h"
#include "drivers/table/records/record_lookup.h"
#include "drivers/table/records/record_read.h"
#include "drivers/table/records/record_write.h"
#include "drivers/table/records/table_state.h"
#include "drivers/table/store/entry_keys.h"
#include "drivers/table/store/open_mode.h"
#include "runtime/packed_decimal.h"
#include "support/temp_dir.h"

namespace brenvik::table::testing_support {

inline const drivers::DriverProfile& records_profile() {
  static const drivers::DriverProfile profile = [] {
    drivers::DriverProfile p;
    p.name = "BRISQUET";
    install_table_extensions(p);
    return p;
  }();
  return profile;
}

// Field numbers of the declaration below, and its keys in declaration order.
namespace fields {
inline constexpr int kId = 1, kName = 2, kAmount = 3, kPrice = 4;
}
namespace keys {
inline constexpr std::size_t kById = 0;        // LONG, unique
inline constexpr std::size_t kByName = 1;      // STRING, DUP NOCASE
inline constexpr std::size_t kByAmount = 2;    // REAL, DUP
inline constexpr std::size_t kByPrice = 3;     // DECIMAL(5,2), DUP
inline constexpr std::size_t kByNameDown = 4;  // STRING descending, DUP
inline constexpr std::size_t kOptName = 5;     // STRING, OPT DUP
inline constexpr std::size_t kNameCase = 6;    // STRING, DUP, case kept
}  // namespace keys

// LONG, STRING(8), REAL, DECIMAL(5,2); a 1000-byte MEMO and a BLOB.
inline std::unique_ptr<drivers::testing::TestFile> records_declaration(std::uint8_t attributes = 0) {
  using drivers::testing::field;
  using drivers::testing::fixed;
  using drivers::testing::text;
  using runtime::TypeCode;
  runtime::FieldSpec price;
  price.type = TypeCode::Decimal;
  price.length = 3;
  price.places = 2;
  price.label = "R:PRICE";
  auto file = std::make_unique<drivers::testing::TestFile>(
      std::vector<drivers::testing::Entry>{field(fixed(TypeCode::Long, "R:ID")), field(text(TypeCode::String, 8, "R:NAME")),
                                           field(fixed(TypeCode::Real, "R:AMOUNT")), field(price)},
      attributes);
  file->add_key({"R:BYID", {fields::kId}, runtime::kKeyPrimary});
  file->add_key({"R:BYNAME", {fields::kName}, runtime::kKeyDup | runtime::kKeyNoCase});
  file->add_key({"R:BYAMOUNT", {fields::kAmount}, runtime::kKeyDup});
  file->add_key({"R:BYPRICE", {fields::kPrice}, runtime::kKeyDup});
  file->add_key({"R:BYNAMEDOWN", {-fields::kName}, runtime::kKeyDup});
  file->add_key({"R:OPTNAME", {fields::kName}, runtime::kKeyOpt | runtime::kKeyDup});
  file->add_key({"R:NAMECASE", {fields::kName}, runtime::kKeyDup});
  file->add_memo({"R:NOTES", 1000, 0});
  file->add_memo({"R:PHOTO", 0, runtime::kMemoBlob | runtime::kMemoBinary});
  return file;
}

inline constexpr int kReadWriteShared = open_mode::kReadWrite | open_mode::kDenyNone;

// One bound declaration with its table state on a table of a file.
class TableUser {
 public:
  explicit TableUser(std::uint8_t attributes = 0) : TableUser(records_declaration(attributes)) {}
  explicit TableUser(std::unique_ptr<drivers::testing::TestFile> declaration) : decl_(std::move(declaration)) {
    const int rc = drivers::attach(decl_->fcb(), records_profile());
    if (rc != 0) ADD_FAILURE() << "binding failed with " << rc;
  }
  TableUser(const TableUser&) = delete;
  TableUser& operator=(const TableUser&) = delete;
  ~TableUser() {
    detach();
    drivers::detach(decl_->fcb(), records_profile());
  }

  drivers::DrvFCB& block() { return *drivers::attached_block(decl_->fcb()); }
  TableState& state() { return *table_state(block()); }
  drivers::DrvKCB& key(std::size_t i) { return block().keys[i]; }
  drivers::DrvMCB& memo(std::size_t i) { return block().memos[i]; }
  MemoState& memo_state_of(std::size_t i) { return *memo_state(memo(i)); }

  // Works on table `table` of `file`, as an open leaves a block.
  void attach(TableFile& file, std::uint32_t table) {
    state().attach_file(file, table);
    state().oem = (block().attributes & drivers::fcb_attr::kOem) != 0;
    state().saved_image.assign(block().record_length, 0);
    state().second_buffer.assign(block().record_length, 0);
    for (std::size_t i = 0; i < block().keys.size(); ++i)
      key_state(key(i))->attach_file(file, table, static_cast<std::uint8_t>(i));
    for (drivers::DrvMCB& m : block().memos) memo_state(m)->write_cursor = std::make_unique<EntryCursor>(state().tree());
    state().flags = table_flag::kOpen;
    block().state |= drivers::file_state::kOpen;
  }
  void detach() {
    if (!drivers::attached_block(decl_->fcb())) return;
    for (drivers::DrvMCB& m : block().memos) memo_state(m)->write_cursor.reset();
    for (drivers::DrvKCB& k : block().keys) key_state(k)->detach_file();
    state().detach_file();
  }

  // Creates the table `name` in `file` (its number, its name, its counts)
  // and commits.
  std::uint32_t create(TableFile& file, const std::string& name = "RECORDS") {
    EXPECT_EQ(file.leave_read_state(), 0);
    const std::uint32_t table = file.begin_write();
    BTree tree(file);
    tree.insert_entry(table_name_entry(name, table));
    add_count_entry(tree, table, kRecordsCountIndex);
    for (std::size_t i = 0; i < block().keys.size(); ++i) add_count_entry(tree, table, static_cast<std::uint8_t>(i));
    EXPECT_EQ(file.enter_read_state(), 0);
    attach(file, table);
    return table;
  }

  // The record buffer.
  std::uint8_t* at(int field_number) { return block().record + block().fields[field_number - 1].offset; }
  void set_id(std::int32_t v) { std::memcpy(at(fields::kId), &v, 4); }
  std::int32_t id() {
    std::int32_t v;
    std::memcpy(&v, at(fields::kId), 4);
    return v;
  }
  void set_name(const std::string& s) {
    std::memset(at(fields::kName), ' ', 8);
    std::memcpy(at(fields::kName), s.data(), std::min<std::size_t>(s.size(), 8));
  }
  std::string name() { return std::string(reinterpret_cast<char*>(at(fields::kName)), 8); }
  void set_amount(double v) { std::memcpy(at(fields::kAmount), &v, 8); }
  void set_price(const std::string& decimal) {
    ASSERT_EQ(runtime::pack_decimal(*runtime::Decimal::parse(decimal), 2, std::span<std::uint8_t>(at(fields::kPrice), 3)),
              runtime::PackStatus::ok);
  }
  void fill(std::int32_t id, const std::string& name, double amount = 0, const std::string& price = "0") {
    set_id(id);
    set_name(name);
    set_amount(amount);
    set_price(price);
  }
  void set_notes(const std::string& s) {
    std::memset(memo(0).value.get(), ' ', memo(0).size);
    std::memcpy(memo(0).value.get(), s.data(), s.size());
  }
  std::string notes() { return std::string(memo(0).value.get(), memo(0).size); }

  // The operations as the handlers run them: the operation, then the end of
  // operation.
  int add() { return finish(add_record(block(), false), 1); }
  int put() { return finish(put_record(block()), 30); }
  int erase() { return finish(delete_record(block()), 11); }
  int next() { return finish(read_next_record(block(), read_action::kRead, 0), 24); }
  int previous() { return finish(read_next_record(block(), read_action::kRead, 1), 31); }
  int get(std::uint32_t record) { return finish(get_record_at(block(), record), 16); }
  std::uint32_t records() { return count_entries(state().tree(), state().table, kRecordsCountIndex); }
  std::uint32_t key_count(std::size_t k) { return count_entries(state().tree(), state().table, static_cast<std::uint8_t>(k)); }

 private:
  int finish(int answer, int opcode) {
    const int after = after_operation(block(), opcode);
    return answer != 0 ? answer : after;
  }

  std::unique_ptr<drivers::testing::TestFile> decl_;
};

// A table file in a fresh folder with one table and a user on it.
class RecordsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.file("RECORDS.BQT");
    file_ = std::make_unique<TableFile>();
    ASSERT_EQ(file_->open(path_, open_mode::kCreate | kReadWriteShared), 0);
    table_ = user_.create(*file_);
  }
  void TearDown() override {
    user_.detach();
    if (file_) {
      EXPECT_EQ(file_->close(), 0);
    }
  }

  // Closes and opens the file again (what is on disk is what is read).
  void reopen() {
    user_.detach();
    ASSERT_EQ(file_->close(), 0);
    file_ = std::make_unique<TableFile>();
    ASSERT_EQ(file_->open(path_, kReadWriteShared), 0);
    user_.attach(*file_, table_);
  }

  std::string checker_problems() {
    std::string text;
    for (const auto& p : bqtcheck::check_table_file(path_)) text += bqtcheck::format_problem(path_, p) + "\n";
    return text;
  }

  // The records walked in the order of key `k` (ids), forward.
  std::vector<std::int32_t> ids_in_key_order(std::size_t k) {
    set_position(user_.block(), position_mode::kKeyStart, &user_.key(k), 0);
    std::vector<std::int32_t> ids;
    while (user_.next() == 0) ids.push_back(user_.id());
    return ids;
  }

  brenvik::testing::TempDir dir_;
  std::string path_;
  std::unique_ptr<TableFile> file_;
  TableUser user_;
  std::uint32_t table_ = 0;
};

}  // namespace brenvik::table::testing_support
