// Opening, creating, removing and listing tables of real table files.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "drivers/table/records/table_state.h"
#include "drivers/table/store/engine_fault.h"
#include "drivers/table/tables/collation_entry.h"
#include "drivers/table/tables/table_definition.h"
#include "drivers/table/tables/table_listing.h"
#include "drivers/table_tables/tables_fixture.h"
#include "runtime/collating_sequence.h"
#include "runtime/error_codes.h"

namespace brenvik::table {
namespace {

using testing_support::check_problems;
using testing_support::entries_of_table_on_disk;
using testing_support::TableUser;

class TablesTest : public ::testing::Test {
 protected:
  std::string file(const std::string& name) { return dir_.file(name); }
  std::string in_file(const std::string& table) { return file("MULTI.BQT") + "\\!" + table; }

  std::vector<std::string> listed(const std::string& path) {
    std::vector<std::string> names;
    TableFile f;
    EXPECT_EQ(f.open(path, 0x40), 0);
    for (auto n = next_table_name(f); n; n = next_table_name(f, *n)) names.push_back(*n);
    f.close();
    return names;
  }

  brenvik::testing::TempDir dir_;
};

TEST_F(TablesTest, NamesAddressTablesInsideAFile) {
  TableUser user;
  // A name without "\!" or extension: NAME.BQT and its table UNNAMED.
  ASSERT_EQ(user.create(file("PLAIN")), 0);
  EXPECT_EQ(*user.block().file_name, file("PLAIN.BQT"));
  ASSERT_EQ(user.close(), 0);
  EXPECT_EQ(listed(file("PLAIN.BQT")), std::vector<std::string>{"UNNAMED"});

  ASSERT_EQ(user.create(in_file("payer")), 0);
  EXPECT_EQ(*user.block().file_name, in_file("PAYER"));
  ASSERT_EQ(user.close(), 0);
  ASSERT_EQ(user.create(in_file("Emp")), 0);
  ASSERT_EQ(user.close(), 0);
  EXPECT_EQ(listed(file("MULTI.BQT")), (std::vector<std::string>{"EMP", "PAYER"}));

  struct Case {
    std::string name;
    int answer;
  };
  const std::vector<Case> opens = {
      {in_file("PAYER"), 0},
      {in_file("emp"), 0},                    // table names compare in upper case
      {in_file("NOSUCH"), runtime::kFileNotFound},
      {file("MULTI.BQT"), runtime::kFileNotFound},  // it holds no UNNAMED table
      {file("MISSING.BQT") + "\\!EMP", runtime::kFileNotFound},
      {"", runtime::kInvalidFilename},
  };
  for (const Case& c : opens) {
    EXPECT_EQ(user.open(c.name), c.answer) << c.name;
    EXPECT_EQ(user.close(), 0);
    EXPECT_EQ(OpenTableFileList::process_list().size(), 0u) << c.name;  // a failed open leaves nothing open
  }
  EXPECT_EQ(check_problems(file("MULTI.BQT")), "");
}

TEST_F(TablesTest, AFolderStartingWithBangIsNotATablePart) {
  std::filesystem::create_directories(file("!odd"));
  TableUser user;
  ASSERT_EQ(user.create(dir_.path() + "\\!odd\\DATA"), 0);
  ASSERT_EQ(user.close(), 0);
  EXPECT_TRUE(std::filesystem::exists(file("!odd/DATA.BQT")));
  EXPECT_EQ(listed(file("!odd/DATA.BQT")), std::vector<std::string>{"UNNAMED"});
}

TEST_F(TablesTest, CreateOverAnExistingTableStartsItAfresh) {
  TableUser user;
  ASSERT_EQ(user.create(in_file("EMP")), 0);
  const std::uint32_t old_number = user.state().table;
  user.add_raw(1, "ONE");
  user.add_raw(2, "TWO");
  ASSERT_EQ(user.close(), 0);
  ASSERT_GT(entries_of_table_on_disk(file("MULTI.BQT"), old_number), 0u);

  ASSERT_EQ(user.create(in_file("EMP")), 0);
  const std::uint32_t new_number = user.state().table;
  EXPECT_NE(new_number, old_number);
  EXPECT_EQ(user.records(), 0u);
  ASSERT_EQ(user.close(), 0);
  EXPECT_EQ(entries_of_table_on_disk(file("MULTI.BQT"), old_number), 0u);
  EXPECT_GT(entries_of_table_on_disk(file("MULTI.BQT"), new_number), 0u);
  EXPECT_EQ(listed(file("MULTI.BQT")), std::vector<std::string>{"EMP"});
  EXPECT_EQ(check_problems(file("MULTI.BQT")), "");
}

TEST_F(TablesTest, RemoveDeletesTheFileOnlyWithItsLastTable) {
  TableUser user;
  for (const char* t : {"EMP", "PAYER"}) {
    ASSERT_EQ(user.create(in_file(t)), 0);
    user.add_raw(7, t);
    ASSERT_EQ(user.close(), 0);
  }
  ASSERT_EQ(user.open(in_file("EMP")), 0);
  const std::uint32_t emp = user.state().table;
  ASSERT_EQ(user.close(), 0);

  ASSERT_EQ(user.remove(in_file("EMP")), 0);
  EXPECT_EQ(entries_of_table_on_disk(file("MULTI.BQT"), emp), 0u);
  EXPECT_EQ(listed(file("MULTI.BQT")), std::vector<std::string>{"PAYER"});
  EXPECT_EQ(check_problems(file("MULTI.BQT")), "");
  ASSERT_EQ(user.open(in_file("PAYER")), 0);
  EXPECT_EQ(user.records(), 1u);
  ASSERT_EQ(user.close(), 0);

  EXPECT_EQ(user.remove(in_file("EMP")), runtime::kFileNotFound);
  ASSERT_EQ(user.remove(in_file("PAYER")), 0);
  EXPECT_FALSE(std::filesystem::exists(file("MULTI.BQT")));
  EXPECT_EQ(OpenTableFileList::process_list().size(), 0u);
}

TEST_F(TablesTest, ARefusedDeclarationChangesNothing) {
  {
    TableUser user;
    ASSERT_EQ(user.create(in_file("EMP")), 0);
    ASSERT_EQ(user.close(), 0);
  }
  TableUser other(testing_support::other_declaration());
  EXPECT_EQ(other.open(in_file("EMP")), runtime::kInvalidRecordDeclaration);
  // REMOVE with that declaration is refused before anything is dropped.
  EXPECT_EQ(other.remove(in_file("EMP")), runtime::kInvalidRecordDeclaration);
  EXPECT_EQ(listed(file("MULTI.BQT")), std::vector<std::string>{"EMP"});
  EXPECT_EQ(OpenTableFileList::process_list().size(), 0u);
  TableUser user;
  ASSERT_EQ(user.open(in_file("EMP")), 0);
  ASSERT_EQ(user.close(), 0);
}

// The stored flag decides: an OEM table opened through a declaration
// without OEM still converts its text, and its keys keep the stored order.
TEST_F(TablesTest, TheStoredCollationWins) {
  const std::string name = in_file("OEM");
  std::uint32_t number = 0;
  {
    TableUser oem(runtime::kFileOem);
    ASSERT_EQ(oem.create(name), 0);
    EXPECT_TRUE(oem.state().oem);
    number = oem.add_raw(1, "caf\xE9");  // stored as code page 850: 0x82
    ASSERT_EQ(oem.close(), 0);
  }
  TableUser plain;
  ASSERT_EQ(plain.open(name), 0);
  EXPECT_TRUE(plain.state().oem);
  EXPECT_NE(plain.block().attributes & drivers::fcb_attr::kOem, 0);
  std::vector<std::uint8_t> stored(plain.block().record_length, ' ');
  BTree tree(*plain.state().file);
  const TreeEntry* record = tree.find_entry(record_key(plain.state().table, number));
  ASSERT_NE(record, nullptr);
  stored.assign(record->data().begin(), record->data().end());
  EXPECT_EQ(stored[7], 0x82);
  convert_record_text(plain.block(), stored, false);
  EXPECT_EQ(stored[7], 0xE9);
  ASSERT_EQ(plain.close(), 0);

  // A table created while another sequence is current keeps the one it was
  // created with.
  runtime::CollationImage reversed = runtime::default_collating_sequence();
  std::reverse(reversed.begin(), reversed.begin() + 256);
  runtime::set_collating_sequence(reversed);
  {
    TableUser user;
    ASSERT_EQ(user.create(in_file("REV")), 0);
    ASSERT_EQ(user.close(), 0);
  }
  runtime::set_collating_sequence(runtime::default_collating_sequence());
  TableUser user;
  ASSERT_EQ(user.open(in_file("REV")), 0);
  EXPECT_EQ(user.state().collation, reversed);
  // A full BUILD first rewrites it from the current sequence.
  ASSERT_EQ(user.state().file->leave_read_state(), 0);
  rewrite_collation(user.block());
  ASSERT_EQ(user.close(), 0);
  ASSERT_EQ(user.open(in_file("REV")), 0);
  EXPECT_EQ(user.state().collation, runtime::default_collating_sequence());
  ASSERT_EQ(user.close(), 0);
  EXPECT_EQ(check_problems(file("MULTI.BQT")), "");
}

class FaultingTablesTest : public TablesTest {
 protected:
  // Replaces an entry of the file by `entry` and commits.
  void plant(const PageEntry& entry) { testing_support::plant_entry(file("MULTI.BQT"), entry); }
  // Deletes the entry of `key` and commits.
  void plant_removed(const Bytes& key) {
    TableFile f;
    ASSERT_EQ(f.open(file("MULTI.BQT"), 0x42), 0);
    ASSERT_EQ(f.leave_read_state(), 0);
    BTree(f).delete_entry(key);
    ASSERT_EQ(f.close(), 0);
  }
  std::uint32_t serial_counter() {
    TableFile f;
    EXPECT_EQ(f.open(file("MULTI.BQT"), 0x40), 0);
    const std::uint32_t counter = f.header().serial_counter;
    f.close();
    return counter;
  }
};

TEST_F(FaultingTablesTest, AShortCollationEntryIsAFaultNotAnOverread) {
  TableUser user;
  ASSERT_EQ(user.create(in_file("EMP")), 0);
  const std::uint32_t table = user.state().table;
  ASSERT_EQ(user.close(), 0);
  plant(PageEntry::from_parts(collation_key(table), Bytes(100, 1)));
  try {
    user.open(in_file("EMP"));
    ADD_FAILURE() << "the open went through";
  } catch (const EngineFault& fault) {
    EXPECT_EQ(fault.status(), status::kCollationEntryShort);
  }
  EXPECT_FALSE(user.state().attached());
  EXPECT_EQ(OpenTableFileList::process_list().size(), 0u);
}

// A fault in the middle of a CREATE (here: a definition already stored under
// the number the new table is about to get) leaves the file as it was: the
// old table and its records are still there.
TEST_F(FaultingTablesTest, AFaultInsideCreateCommitsNothing) {
  TableUser user;
  ASSERT_EQ(user.create(in_file("EMP")), 0);
  const std::uint32_t old_number = user.state().table;
  user.add_raw(5, "FIVE");
  ASSERT_EQ(user.close(), 0);
  const std::size_t old_entries = entries_of_table_on_disk(file("MULTI.BQT"), old_number);
  plant(PageEntry::from_parts(definition_chunk_key(serial_counter() + 1, 0), Bytes(4, 0)));

  EXPECT_THROW(user.create(in_file("EMP")), EngineFault);
  EXPECT_EQ(OpenTableFileList::process_list().size(), 0u);
  EXPECT_EQ(entries_of_table_on_disk(file("MULTI.BQT"), old_number), old_entries);
  ASSERT_EQ(user.open(in_file("EMP")), 0);
  EXPECT_EQ(user.state().table, old_number);
  EXPECT_EQ(user.records(), 1u);
  ASSERT_EQ(user.close(), 0);
  // Only the planted chunk is wrong: it belongs to no table and lies beyond
  // the serial counter. Once it is gone the file is sound.
  EXPECT_NE(check_problems(file("MULTI.BQT")), "");
  plant_removed(definition_chunk_key(serial_counter() + 1, 0));
  EXPECT_EQ(check_problems(file("MULTI.BQT")), "");
}

}  // namespace
}  // namespace brenvik::table
