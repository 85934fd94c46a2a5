// The tag store over a real TagFile_: the value rule, the record operations,
// and clearing one operator's selection of one job.

#include "records/job_codes.h"
#include "records/tag_store.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"
#include "support/dictionary_fixture.h"

namespace brenvik::records {
namespace {

using dictionary::RecordType;
using runtime::FileOperation;

// Exercises the tag functions against a real table and reads the result back through stored(). A
// tag belongs to an operator, a job and a record; the operator is not an argument but comes from
// SetTagUser, which has to be called first and is set back to 0 at the end. Where it matters how
// the table was changed, the tests also count the file operations that the tap recorded.
class TagStore : public dictionary::testing::DictionaryTest {
 protected:
  TagStore() { SetTagUser(3); }
  ~TagStore() override { SetTagUser(0); }

  // The tags in PTRKEY order as "user/job/record/value".
  std::vector<std::string> stored() {
    // Lists the tags of every operator, whatever the current tag user. A table that cannot be
    // opened gives the same empty list as one without rows.
    std::vector<std::string> out;
    dictionary::DictionaryFile& tags = file(RecordType::TagFile_);
    if (tags.Open() != 0) return out;
    runtime::file_set_key(tags.File(), tags.Key("PTRKEY"));
    while (tags.TryNext() == 0) {
      const dictionary::RecordView f = tags.Fields();
      out.push_back(std::to_string(f.integer("USR")) + "/" + std::to_string(f.integer("TBL")) + "/" +
                    std::to_string(f.integer("PTR")) + "/" + f.text("VAL"));
    }
    tags.Close();
    return out;
  }
};

// Numbers fill a width of ten: "42" gets eight leading spaces, and "  42" comes out the same.
// Eleven digits are cut to the first ten. "4 2" has a space inside, so it does not count as a
// number and is left alone.
TEST(TagValue, NumbersAreRightJustifiedOtherTextsKeptAsTheyStand) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"42", "        42"},   {"  42", "        42"}, {"-7", "        -7"},     {"BC", "BC"},
      {"", ""},               {"12345678901", "1234567890"}, {"4 2", "4 2"},
  };
  for (const auto& [value, stored] : cases) EXPECT_EQ(tag_value_text(value), stored) << "'" << value << "'";
}

TEST_F(TagStore, TagRecordTwiceKeepsOneTagAndRewritesItsValue) {
  // The return value is 1 when a tag was added and 0 when the tag was already there and only its
  // value was rewritten.
  EXPECT_EQ(TagRecord(job::kAuditReport, 10, "10"), 1);
  EXPECT_EQ(TagRecord(job::kAuditReport, 10, "BC"), 0);
  EXPECT_EQ(stored(), std::vector<std::string>{"3/2/10/BC"});
  EXPECT_EQ(IsTagged(job::kAuditReport, 10), 1);
  EXPECT_EQ(fields(RecordType::TagFile_).integer("PTR"), 10);  // the buffer holds it
  EXPECT_EQ(IsTagged(job::kAuditReport, 11), 0);
  EXPECT_EQ(fields(RecordType::TagFile_).integer("PTR"), 0);  // cleared
}

TEST_F(TagStore, ToggleTwiceLeavesNoTagAndUntagRemovesOne) {
  ToggleTag(job::kT4ESlips, 5, "");
  EXPECT_EQ(stored(), std::vector<std::string>{"3/501/5/"});
  ToggleTag(job::kT4ESlips, 5, "");
  EXPECT_TRUE(stored().empty());
  TagRecord(job::kT4ESlips, 6, "");
  UntagRecord(job::kT4ESlips, 6);
  UntagRecord(job::kT4ESlips, 6);  // absent: nothing to do
  EXPECT_TRUE(stored().empty());
  EXPECT_TRUE(shown().empty());
}

TEST_F(TagStore, NoJobNoRecordOrNoOperatorStoresNothing) {
  TagRecord(0, 5, "");
  ToggleTag(job::kT4ESlips, 0, "");
  EXPECT_EQ(IsTagged(0, 5), 0);
  SetTagUser(0);
  TagRecord(job::kT4ESlips, 5, "");
  ToggleTag(job::kT4ESlips, 6, "");
  ClearTableTags(job::kT4ESlips);
  // Checks the recorded operations and not just the final table, so a tag that was added and then
  // removed would be noticed too.
  EXPECT_TRUE(tap().calls(FileOperation::Add).empty());
  SetTagUser(3);
  EXPECT_TRUE(stored().empty());
}

TEST_F(TagStore, ClearingTakesOnlyThisOperatorsTagsOfThisJob) {
  for (std::int32_t r : {1, 2, 3}) TagRecord(job::kT4ESlips, r, "");
  TagRecord(job::kAuditReport, 1, "1");
  SetTagUser(4);
  for (std::int32_t r : {1, 2}) TagRecord(job::kT4ESlips, r, "");
  SetTagUser(3);
  // Forgets the operations of the setup, so the check below sees only what ClearTableTags did.
  tap().reset();
  ClearTableTags(job::kT4ESlips);
  EXPECT_EQ(stored(), (std::vector<std::string>{"3/2/1/         1", "4/501/1/", "4/501/2/"}));
  EXPECT_TRUE(tap().calls(FileOperation::Empty).empty());  // others' tags: one by one
  EXPECT_TRUE(shown().empty());
}

TEST_F(TagStore, ClearingATableOfOnlyThoseTagsEmptiesItInOneStep) {
  for (std::int32_t r = 1; r <= 30; ++r) TagRecord(job::kT4ESlips, r, "");
  tap().reset();
  // All thirty rows are operator 3's tags of this one job, so nothing else can be lost by emptying
  // the whole table.
  ClearTableTags(job::kT4ESlips);
  EXPECT_TRUE(stored().empty());
  EXPECT_EQ(tap().calls(FileOperation::Empty).size(), 1u);
  EXPECT_TRUE(tap().calls(FileOperation::Delete).empty());
  // An empty table: nothing to do, nothing said.
  ClearTableTags(job::kT4ESlips);
  EXPECT_TRUE(shown().empty());
  expect_sound_table_files(work.path());
}

TEST_F(TagStore, AFailedDeleteIsReportedAndTheRestAreStillCleared) {
  for (std::int32_t r = 1; r <= 4; ++r) TagRecord(job::kT4ESlips, r, "");
  SetTagUser(4);
  // Another operator's tag rules out emptying the table in one step, so the tags are deleted
  // singly and the planned failure has a Delete to hit.
  TagRecord(job::kT4ESlips, 1, "");
  SetTagUser(3);
  tap().plan({FileOperation::Delete, "TAGFILE_", 1, runtime::kFileSystemError});
  ClearTableTags(job::kT4ESlips);
  // The failing delete was that of record 2. Records 3 and 4 are gone as well, so the clearing
  // went on past the failure.
  EXPECT_EQ(stored(), (std::vector<std::string>{"3/501/2/", "4/501/1/"}));
  ASSERT_EQ(shown().size(), 1u);
  // A find at position 0 from rfind means that the message starts with this text.
  EXPECT_EQ(shown()[0].rfind("Record was not deleted|", 0), 0u);
  EXPECT_NE(shown()[0].find("TagFile_"), std::string::npos) << shown()[0];
}

TEST(JobCodes, NamesInBothLanguages) {
  EXPECT_EQ(job_name(job::kT4ESlips, 0), "T4E Slips");
  EXPECT_EQ(job_name(job::kT4ESlips, 1), "Feuillets T4E");
  EXPECT_EQ(job_name(job::kAuditReport, 1), "Rapport V\xE9rification - T4E");
  EXPECT_EQ(job_name(job::kPayerLabels, 1), "\xC9tiquettes d'adresse");
  // An unknown job gives an empty name rather than an error.
  EXPECT_EQ(job_name(99, 0), "");
  EXPECT_TRUE(is_recipient_job(job::kRecipientLabels));
  EXPECT_FALSE(is_recipient_job(job::kInternetFile));
}

}  // namespace
}  // namespace brenvik::records
