// COPY and RENAME of a table between table files and within one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "drivers/table/records/key_value.h"
#include "drivers/table/tables/index_build.h"
#include "drivers/table/tables/table_copy.h"
#include "drivers/table/tables/table_listing.h"
#include "drivers/table_tables/tables_fixture.h"
#include "runtime/error_codes.h"

namespace brenvik::table {
namespace {

namespace keys = testing_support::keys;
using testing_support::check_problems;
using testing_support::entries_of_table_on_disk;
using testing_support::TableUser;

using Records = std::vector<std::pair<std::int32_t, std::string>>;

// Runs copy_table between two table files, or within one, and compares what the files hold before
// and after. make_source fills table T of file A and make_target puts a table in file B; the copy
// helper then opens the files, copies and closes them, and the results are read through fresh
// handles. A copy gets new table and record numbers, so contents are compared after adding one
// common shift. Where nothing may change, whole files are compared byte by byte, which is what
// this helper is for.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Answers nullopt both when the file cannot be opened and when it has no such table. Tests
// dereference the result directly where the table has to exist.
std::optional<std::uint32_t> table_number(const std::string& path, std::string_view table) {
  TableFile file;
  if (file.open(path, 0x40) != 0) return std::nullopt;
  std::optional<std::uint32_t> number = find_table_number(file, table);
  file.close();
  return number;
}

// The last number handed out in the file, read through a handle of its own while no test step has
// the file open.
std::uint32_t serial_counter(const std::string& path) {
  TableFile file;
  EXPECT_EQ(file.open(path, 0x40), 0);
  EXPECT_EQ(file.read_header(), 0);
  const std::uint32_t serial = file.header().serial_counter;
  file.close();
  return serial;
}

// What a table holds, read back through an opened table.
struct TableContents {
  std::vector<std::uint32_t> records;                 // in record order
  std::map<std::uint32_t, Bytes> images;              // by record number
  std::vector<std::uint32_t> by_id, by_id_backwards;  // record numbers in key order
  std::vector<std::uint32_t> by_name, by_name_backwards;
  // These counts are the stored ones, read apart from the entries, so a test can tell a wrong
  // count from a missing entry.
  std::uint32_t record_count = 0, by_id_count = 0, by_name_count = 0;
  std::uint32_t unique_name_marker = 0;
  std::map<std::uint32_t, Bytes> memos;  // memo 0, chunk 0, by record
};

// Walks a key from its last entry to its first. Compared with the forward walk, it shows that the
// tree can be followed in both directions after a copy.
std::vector<std::uint32_t> key_records_backwards(TableUser& user, std::size_t k) {
  KeyState& ks = *key_state(user.key(k));
  Bytes above;
  // Table number in big-endian order, then key number plus one: a position after every entry of
  // this key. For table 7 and key 1 the bytes are 00 00 00 07 02, and the first step back lands on
  // the key's last entry.
  append_be32(above, user.state().table);
  above.push_back(static_cast<std::uint8_t>(ks.key_number + 1));
  std::vector<std::uint32_t> out;
  EntryCursor cursor(ks.tree());
  cursor.set(above);
  for (const TreeEntry* e = cursor.previous(); e != nullptr; e = cursor.previous()) {
    const EntryKeyInfo info = classify_entry_key(e->key());
    // Entries of other kinds, keys and tables lie next to this key's, so the first foreign one
    // ends the walk.
    if (info.kind != EntryKind::key || info.table != user.state().table || info.number != ks.key_number) break;
    out.push_back(entry_record_number(e->entry()));
  }
  return out;
}

// Collects everything the tests compare into plain values, which stay usable after the user has
// closed the table.
TableContents read_table(TableUser& user) {
  TableContents c;
  BTree& tree = user.state().tree();
  const std::uint32_t table = user.state().table;
  EntryCursor cursor(tree);
  // Starts where record 0 would be and goes forward through the table's records and memo chunks;
  // the first entry of another table ends the loop.
  cursor.set(record_key(table, 0));
  for (const TreeEntry* e = cursor.next(); e != nullptr; e = cursor.next()) {
    const EntryKeyInfo info = classify_entry_key(e->key());
    if (info.table != table) break;
    if (info.kind == EntryKind::record) {
      c.records.push_back(info.record);
      c.images[info.record] = Bytes(e->data().begin(), e->data().end());
    } else if (info.kind == EntryKind::memo_chunk) {
      // Stored by record number alone, which is enough because make_source writes one chunk; a
      // second chunk of the same record would replace the first.
      c.memos[info.record] = Bytes(e->data().begin(), e->data().end());
    }
  }
  cursor.release();
  c.by_id = user.key_records(keys::kById);
  c.by_id_backwards = key_records_backwards(user, keys::kById);
  c.by_name = user.key_records(keys::kByName);
  c.by_name_backwards = key_records_backwards(user, keys::kByName);
  c.record_count = user.records();
  c.by_id_count = user.key_count(keys::kById);
  c.by_name_count = user.key_count(keys::kByName);
  c.unique_name_marker = user.build_marker(keys::kUniqueName);
  return c;
}

// The numbers expected after a copy. Adding one amount keeps their order, so key order can be
// compared directly: {4, 6} shifted by 10 is {14, 16}.
std::vector<std::uint32_t> shifted(const std::vector<std::uint32_t>& numbers, std::uint32_t by) {
  std::vector<std::uint32_t> out;
  for (std::uint32_t n : numbers) out.push_back(n + by);
  return out;
}

class TableCopyTest : public ::testing::Test {
 protected:
  std::string a() { return dir_.file("A.BQT"); }
  std::string b() { return dir_.file("B.BQT"); }

  // Table T of A: five records (two share a name), both kept keys built,
  // a memo chunk on one record, and the unique-name key's build marker
  // left at the fourth record. Answers the contents as stored.
  TableContents make_source() {
    TableUser user;
    EXPECT_EQ(user.create(a() + "\\!T"), 0);
    // By ID the order is r[3], r[1], r[0], r[4], r[2]. By name, ignoring case, it is "Al", "bob",
    // "Bob", "Cy", "Eve", where the record number decides between the two Bobs.
    source_records_ = user.add_raw_all({{5, "Eve"}, {3, "bob"}, {9, "Al"}, {1, "Bob"}, {7, "Cy"}});
    user.options().full_build = true;
    for (std::size_t k : {keys::kById, keys::kByName}) {
      EXPECT_EQ(build_index_entry(user.block(), user.key(k), {}, user.options()), 0);
    }
    user.options().full_build = false;
    // A marker other than 0 holds a record number, so a copy has to shift it along with the
    // records.
    user.lower_marker(keys::kUniqueName, source_records_[3]);
    TableFile& file = *user.state().file;
    // The memo chunk goes into the tree by hand, so the file has to leave its read state for the
    // insert and return to it before the contents are read.
    EXPECT_EQ(file.leave_read_state(), 0);
    user.state().tree().insert_entry(
        PageEntry::from_parts(memo_chunk_key(user.state().table, source_records_[2], 0, 0), as_bytes("a memo")));
    EXPECT_EQ(file.enter_read_state(), 0);
    TableContents c = read_table(user);
    EXPECT_EQ(user.close(), 0);
    return c;
  }

  // Table OTHER of B with a few records, so that B's counter runs ahead of A's.
  void make_target(const std::string& table = "OTHER", const Records& records = {{1, "x"}, {2, "y"}}) {
    TableUser user;
    ASSERT_EQ(user.create(b() + "\\!" + table), 0);
    // Three rounds, so the default list makes six records and a list of one makes three. Repeated
    // values do no harm, since raw records skip the keys. The extra numbers used up here push B's
    // counter ahead.
    for (int i = 0; i < 3; ++i) user.add_raw_all(records);
    ASSERT_EQ(user.close(), 0);
  }

  static Bytes as_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

  // Both files opened as a caller of the engine opens them.
  int copy(const std::string& from, std::string_view from_table, const std::string& to, std::string_view to_table,
           TableCopyKind kind, std::function<void(TableFile&)> prepare_target = {}) {
    TableFile source;
    TableFile target;
    EXPECT_EQ(source.open(from, 0x42), 0);
    // Within one file a single handle serves as both source and target, and the second TableFile
    // is never opened.
    TableFile* into = &source;
    if (to != from) {
      EXPECT_EQ(target.open(to, 0x142), 0);
      into = &target;
    }
    // Runs after the files are open and before the copy starts, which lets a test plant a commit
    // observer on the target.
    if (prepare_target) prepare_target(*into);
    const int rc = copy_table(source, from_table, *into, to_table, kind);
    // Both files must be back in read state whatever the result, so this is checked for refused
    // and failed copies too.
    EXPECT_TRUE(source.read_state());
    EXPECT_TRUE(into->read_state());
    // Taken off before closing, so that the test's observer plays no part in the close.
    into->set_commit_observer({});
    if (into != &source) {
      EXPECT_EQ(target.close(), 0);
    }
    EXPECT_EQ(source.close(), 0);
    return rc;
  }

  TableContents read_back(const std::string& name) {
    TableUser user;
    EXPECT_EQ(user.open(name), 0);
    TableContents c = read_table(user);
    EXPECT_EQ(user.close(), 0);
    return c;
  }

  // Set by make_source in the order of its list, so it has to run before a test uses these
  // numbers.
  std::vector<std::uint32_t> source_records_;
  brenvik::testing::TempDir dir_;
};

TEST_F(TableCopyTest, EveryEntryArrivesRenumberedAndACopyLeavesTheSourceWhileARenameTakesIt) {
  for (TableCopyKind kind : {TableCopyKind::copy, TableCopyKind::rename}) {
    SCOPED_TRACE(kind == TableCopyKind::copy ? "copy" : "rename");
    // Both rounds share one directory, and make_source creates its file anew.
    std::filesystem::remove(a());
    std::filesystem::remove(b());
    const TableContents before = make_source();
    make_target();
    // Kept from before the copy: after a rename the name is gone, and only this number can show
    // whether entries were left behind.
    const std::uint32_t source_table = *table_number(a(), "T");
    const std::uint32_t target_serial = serial_counter(b());

    // The names are given in lower case and looked up in upper case below, so case must not
    // matter.
    ASSERT_EQ(copy(a(), "t", b(), "copy", kind), 0);

    const std::optional<std::uint32_t> new_table = table_number(b(), "COPY");
    ASSERT_TRUE(new_table);
    EXPECT_GT(*new_table, target_serial) << "a fresh number from the target's counter";
    const TableContents after = read_back(b() + "\\!COPY");
    ASSERT_EQ(after.records.size(), before.records.size());
    // One shift for every record number, drawn after the table number.
    const std::uint32_t shift = after.records.front() - before.records.front();
    EXPECT_GT(shift, *new_table);
    EXPECT_EQ(after.records, shifted(before.records, shift));
    for (std::uint32_t r : before.records) EXPECT_EQ(after.images.at(r + shift), before.images.at(r));
    EXPECT_EQ(after.by_id, shifted(before.by_id, shift));
    EXPECT_EQ(after.by_id_backwards, shifted(before.by_id_backwards, shift));
    EXPECT_EQ(after.by_name, shifted(before.by_name, shift));
    EXPECT_EQ(after.by_name_backwards, shifted(before.by_name_backwards, shift));
    // The backward walk turned round must equal the forward one.
    EXPECT_EQ(after.by_id, std::vector<std::uint32_t>(after.by_id_backwards.rbegin(), after.by_id_backwards.rend()));
    EXPECT_EQ(after.record_count, 5u);
    EXPECT_EQ(after.by_id_count, before.by_id_count);
    EXPECT_EQ(after.by_name_count, before.by_name_count);
    EXPECT_EQ(after.unique_name_marker, before.unique_name_marker + shift);
    EXPECT_EQ(after.memos.at(source_records_[2] + shift), as_bytes("a memo"));
    // With the counter on the highest number in use, the next number drawn cannot repeat one of
    // the copied records.
    EXPECT_EQ(serial_counter(b()), after.records.back()) << "the counter follows the highest shifted record";
    EXPECT_TRUE(table_number(b(), "OTHER")) << "the target's own table stays";

    if (kind == TableCopyKind::copy) {
      const TableContents source = read_back(a() + "\\!T");
      EXPECT_EQ(source.records, before.records);
      EXPECT_EQ(source.by_name, before.by_name);
    } else {
      EXPECT_FALSE(table_number(a(), "T"));
      // Counts what is stored under the old table number, since a rename that dropped just the
      // name would pass the check above.
      EXPECT_EQ(entries_of_table_on_disk(a(), source_table), 0u);
    }
    EXPECT_EQ(check_problems(a()), "");
    EXPECT_EQ(check_problems(b()), "");
  }
}

TEST_F(TableCopyTest, CopyOntoAnExistingNameReplacesThatTable) {
  const TableContents before = make_source();
  make_target("COPY", {{100, "old"}});
  // Remembered so that the entries of the replaced table can still be looked for once its name
  // belongs to the new one.
  const std::uint32_t old_table = *table_number(b(), "COPY");
  ASSERT_EQ(copy(a(), "T", b(), "COPY", TableCopyKind::copy), 0);
  EXPECT_NE(*table_number(b(), "COPY"), old_table);
  EXPECT_EQ(entries_of_table_on_disk(b(), old_table), 0u);
  const TableContents after = read_back(b() + "\\!COPY");
  // Five records of T, not the three of the old table or a mixture of both.
  EXPECT_EQ(after.record_count, 5u);
  EXPECT_EQ(after.by_id.size(), before.by_id.size());
  EXPECT_EQ(check_problems(b()), "");
}

TEST_F(TableCopyTest, RefusalsChangeNeitherFile) {
  struct Case {
    const char* what;
    bool same_file;
    const char* from;
    const char* to;
    TableCopyKind kind;
    int answer;
  };
  // A copy may replace an existing table but a rename may not. Copying a table onto itself is
  // refused as well, because replacing the target would remove the source.
  const std::vector<Case> cases = {
      {"rename onto an existing name", false, "T", "OTHER", TableCopyKind::rename, runtime::kAccessDenied},
      {"rename within the file onto another table", true, "T", "U", TableCopyKind::rename, runtime::kAccessDenied},
      {"copy onto itself", true, "T", "T", TableCopyKind::copy, runtime::kAccessDenied},
      {"a source table the file lacks", false, "NONE", "NEW", TableCopyKind::copy, runtime::kFileNotFound},
  };
  make_source();
  {
    TableUser user;  // a second table in A
    ASSERT_EQ(user.create(a() + "\\!U"), 0);
    ASSERT_EQ(user.close(), 0);
  }
  make_target();
  // Taken once after the set-up. No case may change a byte, so all of them can run against the
  // same two files, and even a counter moved by a refused copy would show.
  const std::string a_before = file_bytes(a());
  const std::string b_before = file_bytes(b());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(copy(a(), c.from, c.same_file ? a() : b(), c.to, c.kind), c.answer);
    EXPECT_EQ(file_bytes(a()), a_before);
    EXPECT_EQ(file_bytes(b()), b_before);
  }
}

// Within one file a rename changes the name alone: the table number and the record numbers stay,
// so the contents are compared without a shift.
TEST_F(TableCopyTest, RenameWithinOneFileKeepsTheTableNumber) {
  const TableContents before = make_source();
  const std::uint32_t number = *table_number(a(), "T");
  ASSERT_EQ(copy(a(), "T", a(), "renamed", TableCopyKind::rename), 0);
  EXPECT_FALSE(table_number(a(), "T"));
  EXPECT_EQ(table_number(a(), "RENAMED"), number);
  const TableContents after = read_back(a() + "\\!RENAMED");
  EXPECT_EQ(after.records, before.records);
  EXPECT_EQ(after.by_name, before.by_name);
  EXPECT_EQ(check_problems(a()), "");
}

// The twin gets its own table number in the same file and the source keeps its records, so both
// tables must open and read back under their own names.
TEST_F(TableCopyTest, CopyWithinOneFileMakesASecondTable) {
  const TableContents before = make_source();
  ASSERT_EQ(copy(a(), "T", a(), "TWIN", TableCopyKind::copy), 0);
  EXPECT_NE(table_number(a(), "TWIN"), table_number(a(), "T"));
  EXPECT_EQ(read_back(a() + "\\!T").records, before.records);
  EXPECT_EQ(read_back(a() + "\\!TWIN").by_id.size(), before.by_id.size());
  EXPECT_EQ(check_problems(a()), "");
}

// The target's commit has to succeed before the source may lose anything, so a rename that fails
// here must leave the table in A.
TEST_F(TableCopyTest, AFailingTargetCommitLeavesBothFilesUnchanged) {
  for (TableCopyKind kind : {TableCopyKind::copy, TableCopyKind::rename}) {
    SCOPED_TRACE(kind == TableCopyKind::copy ? "copy" : "rename");
    std::filesystem::remove(a());
    std::filesystem::remove(b());
    make_source();
    make_target();
    const std::string a_before = file_bytes(a());
    // The commit point cannot be written: the handle turns read-only.
    const int rc = copy(a(), "T", b(), "COPY", kind, [](TableFile& target) {
      // Reopens the target's handle with mode 0x40 once the journal is written, so the commit
      // fails after its preparation and before its commit point.
      target.set_commit_observer([&target](TableFile::CommitStage stage) {
        if (stage == TableFile::CommitStage::kJournalWritten) {
          ASSERT_EQ(target.physical().reopen(0x40), 0);
        }
      });
    });
    EXPECT_NE(rc, 0);
    EXPECT_FALSE(table_number(b(), "COPY"));
    EXPECT_TRUE(table_number(a(), "T"));
    EXPECT_EQ(file_bytes(a()), a_before);
    // B is compared by its contents, not its bytes: two records added in three rounds make six,
    // and the table COPY must not exist.
    EXPECT_EQ(read_back(b() + "\\!OTHER").record_count, 6u);
    EXPECT_EQ(check_problems(a()), "");
    EXPECT_EQ(check_problems(b()), "");
  }
}

}  // namespace
}  // namespace brenvik::table
