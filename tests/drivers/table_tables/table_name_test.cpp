/*
 * Pins how a name of the form path\!table splits into a file path and an upper-cased table name,
 * and how the two parts join again. The split depends on which folders exist, so the first test
 * needs a real temporary folder, while the second works on strings alone.
 */
#include "drivers/table/tables/table_name.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/error_codes.h"
#include "support/temp_dir.h"

namespace brenvik::table {
namespace {

TEST(TableName, SplitsAtTheFirstSeparatorThatIsNoFolder) {
  testing::TempDir dir;
  // Must exist before the parsing: without it, d\!odd\FILE would split right after d and give the
  // table ODD\FILE.
  std::filesystem::create_directories(dir.file("!odd"));
  const std::string d = dir.path();
  struct Case {
    std::string name;
    std::string file;
    std::string table;
  };
  // An extension already there, as in Data.dat, is kept; otherwise .BQT is added. A missing or
  // empty table part becomes UNNAMED.
  const std::vector<Case> cases = {
      {d + "/PLAIN", d + "/PLAIN.BQT", "UNNAMED"},
      {d + "/Data.dat\\!employees", d + "/Data.dat", "EMPLOYEES"},
      {d + "/Data\\!", d + "/Data.BQT", "UNNAMED"},
      // The folder "!odd" exists: its "\!" is a folder separator.
      {d + "\\!odd\\FILE", d + "/!odd/FILE.BQT", "UNNAMED"},
      {d + "\\!odd\\FILE\\!payer", d + "/!odd/FILE.BQT", "PAYER"},
      // "…/x" is no folder: split there, the rest is the table's name.
      {d + "/x\\!odd\\FILE", d + "/x.BQT", "ODD\\FILE"},
  };
  for (const Case& c : cases) {
    const ParsedTableName parsed = parse_table_name(c.name);
    EXPECT_EQ(parsed.error, 0) << c.name;
    EXPECT_EQ(parsed.file, c.file) << c.name;
    EXPECT_EQ(parsed.table, c.table) << c.name;
  }
  // With nothing before the separator there is no file to name, so an error comes back instead of
  // defaults.
  EXPECT_EQ(parse_table_name("").error, runtime::kInvalidFilename);
  EXPECT_EQ(parse_table_name("\\!T").error, runtime::kInvalidFilename);
}

TEST(TableName, FullNameAndCopyTargets) {
  // UNNAMED is dropped, since a bare path already parses back to it.
  EXPECT_EQ(full_table_name("/d/F.BQT", "UNNAMED"), "/d/F.BQT");
  EXPECT_EQ(full_table_name("/d/F.BQT", "EMP"), "/d/F.BQT\\!EMP");
  // Only the table part is upper-cased: the path keeps its case.
  const std::vector<std::pair<std::string, std::string>> targets = {
      {"/data/Mixed.bqt\\!emp", "/data/Mixed.bqt\\!EMP"},
      {"/data/Mixed.bqt", "/data/Mixed.bqt"},
      {"rel/dir/f\\!Tbl\\!x", "rel/dir/f\\!TBL\\!X"},
  };
  // The third target shows that upper-casing starts at the first separator and runs through later
  // ones, and that no .BQT is added.
  for (const auto& [name, expected] : targets) EXPECT_EQ(copy_target_name(name), expected) << name;
}

}  // namespace
}  // namespace brenvik::table
