// Writing one table: the stored records are the entries with the chosen
// language's descriptions, and the table's own unique keys refuse what the
// source checks would have caught, naming the entry's line.

#include "lookupgen/lookup_writer.h"

#include <gtest/gtest.h>

#include <vector>

#include "lookup_reader.h"
#include "support/temp_dir.h"

namespace brenvik::lookupgen::testing {
namespace {

// Builds an entry without the parser or the checks, so that duplicates can reach the writer.
// Descriptions are given in Windows-1252 already, English first.
LookupEntry entry(std::int32_t number, std::int32_t topic, std::string code, std::string en, std::string fr,
                  std::string where) {
  LookupEntry e;
  e.number = number;
  e.topic = topic;
  e.code = std::move(code);
  e.desc = {std::move(en), std::move(fr)};
  e.where = std::move(where);
  return e;
}

// Returns the writer's message, or an empty string when the table was written. Only the English
// descriptions are stored, so the French ones cannot cause a refusal here.
std::string refusal(const std::string& path, const std::vector<LookupEntry>& entries) {
  try {
    write_lookup_table(path, entries, Language::english, &BRISQUET);
  } catch (const LookupDataError& e) {
    return e.what();
  }
  return "";
}

TEST(LookupWriter, StoresEachEntryPaddedWithTheLanguagesDescription) {
  brenvik::testing::TempDir dir;
  // The entries are out of code order on purpose: read by code, BC comes first and QC becomes
  // rows[1].
  const std::vector<LookupEntry> entries = {entry(190, 4, "QC", "Quebec", "Qu\xE9" "bec", "a:1"),
                                            entry(183, 4, "BC", "British Columbia", "Colombie-Britannique", "a:2")};
  write_lookup_table(dir.file("French.BQT"), entries, Language::french, &BRISQUET);
  LookupReader reader(dir.file("French.BQT"));
  ASSERT_EQ(reader.open_error(), 0);
  const std::vector<Row> rows = reader.all(LookupReader::kByCode);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].number, 183);
  // Starting from 47 blanks makes every byte not copied over an expected pad: two after the code
  // and 29 after the six-byte description.
  std::string image(47, ' ');
  const std::int32_t number = 190, topic = 4;
  std::memcpy(image.data(), &number, 4);
  std::memcpy(image.data() + 4, &topic, 4);
  std::memcpy(image.data() + 8, "QC", 2);
  std::memcpy(image.data() + 12, "Qu\xE9" "bec", 6);
  EXPECT_EQ(rows[1].image, image);
}

TEST(LookupWriter, TheTablesUniqueKeysRefuseADuplicateNamingItsLine) {
  struct Case {
    std::vector<LookupEntry> entries;
    const char* where;
  };
  // Each second entry clashes with the first on one key alone: the number, then the code, then the
  // description, the last two differing only in case.
  const std::vector<Case> cases = {
      {{entry(1, 1, "USA", "United States", "Etats-Unis", "a:1"), entry(1, 1, "CAN", "Canada", "Canada", "a:2")}, "a:2"},
      {{entry(1, 1, "USA", "United States", "Etats-Unis", "a:1"), entry(2, 1, "usa", "America", "Amerique", "a:3")},
       "a:3"},
      {{entry(1, 1, "USA", "United States", "Etats-Unis", "a:1"), entry(2, 1, "US", "UNITED STATES", "x", "a:4")},
       "a:4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // A fresh directory for each case keeps the table of the case before out of the way.
    brenvik::testing::TempDir dir;
    const std::string message = refusal(dir.file("English.BQT"), c.entries);
    // Searching backwards from position 0 can only match at the start, so this tests the prefix
    // and leaves the driver's own text open.
    EXPECT_EQ(message.rfind(std::string(c.where) + ": the table driver refused the entry: ", 0), 0u) << message;
  }
}

TEST(LookupWriter, AFileThatCannotBeCreatedIsNamed) {
  const std::string message =
      refusal("/nonexistent/English.BQT", {entry(1, 1, "USA", "United States", "Etats-Unis", "a:1")});
  // No entry is at fault here, so the table's path takes the place of the source line.
  EXPECT_EQ(message.rfind("/nonexistent/English.BQT: cannot be created: ", 0), 0u) << message;
}

}  // namespace
}  // namespace brenvik::lookupgen::testing
