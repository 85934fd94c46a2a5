/*
 * Loads locale files and checks the month and day texts in force afterwards. The texts are state
 * that outlives a test, so the fixture puts English back each time. A file that is refused must
 * leave the earlier texts untouched.
 */
#include "runtime/locale_texts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace brenvik::runtime {
namespace {

class LocaleFile : public ::testing::Test {
 protected:
  // Runs even when an ASSERT leaves the test early, so French texts cannot leak into later tests.
  ~LocaleFile() override { load_locale_file(std::string(BRENVIK_DATA_DIR) + "English.Env"); }
  std::string write(const std::string& text) {
    const std::string path = dir.file("Test.Env");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before its path is returned. Each call overwrites the same file.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  testing::TempDir dir;
};

TEST_F(LocaleFile, ShippedFilesLoadAndSwitchTheMonthTexts) {
  ASSERT_EQ(load_locale_file(std::string(BRENVIK_DATA_DIR) + "French.Env"), 0);
  EXPECT_EQ(month_abbreviation(2), "f\xe9vr");  // Windows-1252, as every runtime text
  EXPECT_EQ(current_locale_texts().day_names[0], "dimanche");
  ASSERT_EQ(load_locale_file(std::string(BRENVIK_DATA_DIR) + "English.Env"), 0);
  EXPECT_EQ(month_abbreviation(12), "Dec");
  EXPECT_EQ(current_locale_texts().month_names, default_locale_texts().month_names);
  // Months count from 1 to 12; a number outside that range gives an empty text, not an error.
  EXPECT_EQ(month_abbreviation(0), "");
  EXPECT_EQ(month_abbreviation(13), "");
}

TEST_F(LocaleFile, BadFilesAreRefusedAndKeepTheTextsInForce) {
  const std::string full_days = "[Days]\nNames=a,b,c,d,e,f,g\nAbbreviations=a,b,c,d,e,f,g\n";
  const std::string months11 = "[Months]\nNames=1,2,3,4,5,6,7,8,9,10,11\nAbbreviations=1,2,3,4,5,6,7,8,9,10,11\n";
  const std::string empty_name = "[Months]\nNames=1,2,3,4,5,6,7,8,9,10,,12\nAbbreviations=1,2,3,4,5,6,7,8,9,10,11,12\n";
  struct Case {
    const char* what;
    std::string text;
  };
  // Each faulty month list is paired with valid day lists, so the months alone cause the refusal.
  // The last row is the reverse: its months are valid, and applying them before noticing the
  // missing days would turn "Jan" into "1".
  const Case cases[] = {
      {"no lists at all", "; nothing\n"},
      {"eleven months", months11 + full_days},
      {"an empty name", empty_name + full_days},
      {"no day lists", "[Months]\nNames=1,2,3,4,5,6,7,8,9,10,11,12\nAbbreviations=1,2,3,4,5,6,7,8,9,10,11,12\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(load_locale_file(write(c.text)), 90) << c.what;
    EXPECT_EQ(month_abbreviation(1), "Jan") << c.what;
  }
  EXPECT_EQ(load_locale_file(dir.file("Missing.Env")), 2);
  EXPECT_EQ(load_locale_file(dir.path()), 5);  // a directory, not a file
  EXPECT_EQ(month_abbreviation(1), "Jan");
}

}  // namespace
}  // namespace brenvik::runtime
