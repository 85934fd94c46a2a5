// The XML return's file name and the choice the file-name window edits.

#include <gtest/gtest.h>

#include "dictionary/program_globals.h"
#include "filing/xml_file_name.h"
#include "support/fake_random_source.h"

namespace brenvik::filing {
namespace {

// Types 1, 2 and 3 give ORG, MOD and CXL, and French changes only the last, to ANN. Any other type
// in the table, here "4" or a blank, leaves that piece out together with its hyphen.
TEST(XmlFileName, ThreeReturnTypesInBothLanguages) {
  struct Case {
    std::string type;
    bool french;
    std::string name;
  };
  const std::vector<Case> cases = {
      {"1", false, "T4E-2015-ORG-007-48213377.xml"}, {"1", true, "T4E-2015-ORG-007-48213377.xml"},
      {"2", false, "T4E-2015-MOD-007-48213377.xml"}, {"2", true, "T4E-2015-MOD-007-48213377.xml"},
      {"3", false, "T4E-2015-CXL-007-48213377.xml"}, {"3", true, "T4E-2015-ANN-007-48213377.xml"},
      {"4", false, "T4E-2015-007-48213377.xml"},     {" ", true, "T4E-2015-007-48213377.xml"},
  };
  for (const Case& c : cases) {
    FileNameChoice choice("2015", c.type, c.french);
    choice.set_submission(7);
    choice.set_random(48213377);
    EXPECT_EQ(choice.file_name(), c.name) << c.type << (c.french ? " French" : " English");
  }
}

TEST(XmlFileName, SubmissionNumbersHaveThreeDigits) {
  // The number is padded with zeros to three digits, so 42 becomes 042, and 999 is the largest
  // that fits.
  for (const auto& [n, piece] : std::vector<std::pair<int, std::string>>{{1, "001"}, {42, "042"}, {999, "999"}})
    EXPECT_EQ(BuildXmlFileName("2015", ReturnType::original, n, 10000000, false),
              "T4E-2015-ORG-" + piece + "-10000000.xml");
}

// Starts with all three parts wrong and mends them in steps, checking that a refusal leaves the
// globals as they were.
TEST(XmlFileName, TheChoiceIsRefusedUntilEveryPartIsAcceptable) {
  // The globals are shared by the whole process, so the test resets them before it starts and
  // again at its end.
  dictionary::reset_globals();
  dictionary::globals().data_path.set("/data/office/");
  FileNameChoice choice("2015", "4", false);
  choice.set_submission(0);
  FilingResult r = choice.check();
  EXPECT_EQ(r.status, FilingStatus::refused);
  EXPECT_EQ(r.details.size(), 3u);  // type, submission, random number
  EXPECT_FALSE(choice.accept().ok());
  EXPECT_EQ(dictionary::globals().xml_file_name.get(), "");  // nothing set on refusal

  // While `scope` lives, draws come from this list, so the number is known in advance. The fake
  // also records the range asked for, which must be exactly the eight-digit numbers.
  fakes::SequenceRandomSource random({48213377});
  platform::ScopedRandomSource scope(random);
  choice.set_return_type("2");
  // One past the three-digit limit. The type and the random number are acceptable by now, so a
  // single detail remains.
  choice.set_submission(1000);
  EXPECT_EQ(choice.draw_random(), 48213377);
  EXPECT_EQ(random.requests(), (std::vector<std::pair<std::int64_t, std::int64_t>>{{10000000, 99999999}}));
  r = choice.check();
  ASSERT_EQ(r.details.size(), 1u);
  EXPECT_NE(r.reason.find("submission number"), std::string::npos) << r.reason;

  choice.set_submission(123);
  ASSERT_TRUE(choice.accept().ok());
  // The short name is the bare file name; the full one puts the data path in front of it.
  EXPECT_EQ(dictionary::globals().xml_file_name_short.get(), "T4E-2015-MOD-123-48213377.xml");
  EXPECT_EQ(dictionary::globals().xml_file_name.get(), "/data/office/T4E-2015-MOD-123-48213377.xml");
  dictionary::reset_globals();
}

// Checks the edge: the starting value itself is refused, and the next number up is accepted.
TEST(XmlFileName, TheInitialRandomNumberIsRefused) {
  FileNameChoice choice("2015", "1", false);
  EXPECT_EQ(choice.random_number(), kInitialRandomNumber);
  EXPECT_EQ(choice.check().status, FilingStatus::refused);
  choice.set_random(kInitialRandomNumber + 1);
  EXPECT_TRUE(choice.check().ok());
}

}  // namespace
}  // namespace brenvik::filing
