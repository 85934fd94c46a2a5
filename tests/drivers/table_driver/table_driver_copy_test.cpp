// COPY and RENAME of tables inside table files ("\!" names), through the
// program's file statements.

#include <cstring>
#include <filesystem>

#include "table_driver_fixture.h"

namespace brenvik::table_driver::testing {
namespace {

// The tests copy or rename a table, then open source and target again and compare the ids read
// through two keys. table() makes the handles and fills them on request, always leaving the file
// closed, and ids_by_key() opens, reads and closes on its own. A failed open comes back as a
// negative number in the list, so a missing table can be checked like any other result.
constexpr std::size_t kPayer = 0;
constexpr std::size_t kAutoInc = 4;
constexpr std::size_t kName01 = 65;

class TableCopyFile : public TableDriverTest {
 protected:
  // The handles have to go before the table files are checked.
  void TearDown() override {
    files_.clear();
    expect_sound_table_files();
  }

  // An Employee table named `name` (a path in the test's folder), created
  // with records of ids 1 .. count, closed again.
  DriverFile& table(const std::string& name, int count = 0) {
    // The vector owns pointers, so references handed out earlier stay good when it grows.
    files_.push_back(std::make_unique<DriverFile>(dictionary::make_file_instance(dictionary::RecordType::Employee),
                                                  file(name)));
    DriverFile& f = *files_.back();
    // With a count of 0 nothing is created: the handle just names a table that a copy made, or one
    // that is not there.
    if (count > 0) {
      runtime::file_create(f.fcb());
      // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
      EXPECT_EQ(error_code(), 0);
      runtime::file_open(f.fcb(), kReadWriteDenyNone);
      for (std::int32_t id = 1; id <= count; ++id) {
        f.instance().clear_record();
        const std::int32_t payer = 7;
        std::memcpy(f.instance().record().data() + kPayer, &payer, 4);
        std::memcpy(f.instance().record().data() + kAutoInc, &id, 4);
        // Names fall as ids rise: id 1 gets Name99 and id 5 gets Name95, so name order is the
        // reverse of id order and a mixed-up key shows.
        const std::string name_text = "Name" + std::to_string(100 - id);
        std::memcpy(f.instance().record().data() + kName01, name_text.data(), name_text.size());
        runtime::file_add(f.fcb());
        EXPECT_EQ(error_code(), 0);
      }
      runtime::file_close(f.fcb());
    }
    return f;
  }

  // The ids of the table's records in the order of key `k`, read forwards.
  std::vector<std::int32_t> ids_by_key(DriverFile& f, std::size_t k) {
    std::vector<std::int32_t> ids;
    runtime::file_open(f.fcb(), kReadOnlyDenyNone);
    // Ids start at 1, so a single negative entry can only be an error. The code stays set, and the
    // caller clears it.
    if (error_code() != 0) return {-error_code()};
    runtime::file_set_key(f.fcb(), f.key(k));
    // Any error ends the loop, not just the end of the table; a failed read therefore shows as a
    // shorter list.
    for (runtime::file_next(f.fcb()); error_code() == 0; runtime::file_next(f.fcb())) {
      std::int32_t id;
      std::memcpy(&id, f.instance().record().data() + kAutoInc, 4);
      ids.push_back(id);
    }
    clear_error();
    runtime::file_close(f.fcb());
    return ids;
  }

  std::vector<std::unique_ptr<DriverFile>> files_;
};

// Covers whole-file, named and unnamed tables, across files and within one. The expected name
// order is read from the source beforehand, since a rename takes the source away.
TEST_F(TableCopyFile, CopyAndRenameMoveATableIntoAnotherFile) {
  struct Case {
    const char* what;
    bool rename;
    const char* source;
    const char* target;     // as the statement gives it
    const char* opened_as;  // how the copy is found again
  };
  const std::vector<Case> cases = {
      {"copy of a whole-file table into a named one", false, "EMP", "multi\\!copied", "multi.BQT\\!COPIED"},
      {"copy of a named table into a file's unnamed one", false, "SRC\\!t", "plain", "plain"},
      {"rename into another file", true, "FROM\\!t", "TO\\!moved", "TO\\!MOVED"},
      {"rename within its own file", true, "SAME\\!old", "SAME\\!new", "SAME\\!NEW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DriverFile& source = table(c.source, 5);
    const std::vector<std::int32_t> by_name = ids_by_key(source, 0);
    ASSERT_EQ(by_name.size(), 5u);
    if (c.rename) {
      runtime::file_rename(source.fcb(), file(c.target));
    } else {
      runtime::file_copy(source.fcb(), file(c.target));
    }
    ASSERT_EQ(error_code(), 0);
    DriverFile& copy = table(c.opened_as);
    EXPECT_EQ(ids_by_key(copy, 0), by_name);
    EXPECT_EQ(ids_by_key(copy, 2), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    // The source table stays for a copy and is gone after a rename.
    EXPECT_EQ(ids_by_key(source, 2).size(), c.rename ? 1u : 5u);
    // The single entry counted above is the negated error of the failed open, not a remaining
    // record.
    if (c.rename) {
      EXPECT_EQ(ids_by_key(source, 2).front(), -runtime::kFileNotFound);
    }
    clear_error();
  }
  // The path kept its case; only the table part was upper-cased.
  EXPECT_TRUE(std::filesystem::exists(file("multi.BQT")));
}

// The target is given as `b` and still meets table B, because table names are upper-cased. Three
// records against two tell the tables apart afterwards.
TEST_F(TableCopyFile, RenameOntoAnExistingTableAnswers5AndKeepsBoth) {
  DriverFile& a = table("BOTH\\!A", 3);
  DriverFile& b = table("BOTH\\!B", 2);
  runtime::file_rename(a.fcb(), file("BOTH\\!b"));
  EXPECT_EQ(error_code(), runtime::kAccessDenied);
  clear_error();
  EXPECT_EQ(ids_by_key(a, 2), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(ids_by_key(b, 2), (std::vector<std::int32_t>{1, 2}));
}

// Four ids and no more show that the target's two old records were replaced, not added to.
TEST_F(TableCopyFile, CopyOntoAnExistingTableReplacesIt) {
  DriverFile& a = table("SRC2\\!A", 4);
  DriverFile& b = table("DST2\\!B", 2);
  runtime::file_copy(a.fcb(), file("DST2\\!B"));
  ASSERT_EQ(error_code(), 0);
  EXPECT_EQ(ids_by_key(b, 2), (std::vector<std::int32_t>{1, 2, 3, 4}));
}

TEST_F(TableCopyFile, CopyOfATableTheFileLacksAnswers2AndMakesNoFile) {
  table("HAS\\!A", 1);
  // The file HAS exists through the line above, but this table in it was never created.
  DriverFile& missing = table("HAS\\!NONE");
  runtime::file_copy(missing.fcb(), file("NEWFILE\\!X"));
  EXPECT_EQ(error_code(), runtime::kFileNotFound);
  EXPECT_FALSE(std::filesystem::exists(file("NEWFILE.BQT")));
}

}  // namespace
}  // namespace brenvik::table_driver::testing
