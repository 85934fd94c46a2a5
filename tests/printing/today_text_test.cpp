// The heading date in both languages, from the clock in force.

#include "printing/today_text.h"

#include <gtest/gtest.h>

#include <ctime>

#include "dictionary/program_globals.h"
#include "platform/clock.h"
#include "printing/listing_frame.h"
#include "support/fake_clock.h"

namespace brenvik::printing {
namespace {

// One call of DateAsText with the text it must give, compared byte for byte, so an accented letter
// counts as one character.
struct DateCase {
  int year, month, day;
  bool french;
  const char* text;  // Windows-1252
};

TEST(DateAsText, DayWithoutLeadingZeroMonthAbbreviatedFourDigitYear) {
  // The December literal is split after \xE9 because a hex escape takes in the hex digits that
  // follow it, and the c would be read as one.
  const DateCase cases[] = {
      {2015, 3, 5, false, "5 Mar 2015"},
      {2015, 3, 5, true, "5 Mars 2015"},
      {2015, 8, 15, true, "15 Ao\xFBt 2015"},
      {2015, 8, 15, false, "15 Aug 2015"},
      {2015, 2, 28, true, "28 F\xE9v 2015"},
      {2015, 6, 1, true, "1 Juin 2015"},
      {2015, 12, 31, true, "31 D\xE9" "c 2015"},
      {2015, 5, 9, true, "9 Mai 2015"},
      {2016, 1, 10, false, "10 Jan 2016"},
  };
  for (const DateCase& c : cases) {
    EXPECT_EQ(DateAsText(c.year, c.month, c.day, c.french), c.text) << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(DateAsText, TheLongestFrenchDateKeepsAllItsCharacters) {
  // "15 Août 2015" takes 2 + 1 + 4 + 1 + 4 = 12 bytes in Windows-1252; in UTF-8 it would take 13.
  const std::string text = DateAsText(2015, 8, 15, true);
  EXPECT_EQ(text.size(), 12u);
  EXPECT_EQ(text.size(), kDateTextMaxLength);
  // Day 28 exists in every month and has two digits, so each month is measured at its full length.
  for (int month = 1; month <= 12; ++month) {
    for (const bool french : {false, true}) EXPECT_LE(DateAsText(2015, month, 28, french).size(), kDateTextMaxLength);
  }
}

class TodayAsTextTest : public ::testing::Test {
 protected:
  // The language is a global; resetting it before and after keeps one test's French out of the
  // next.
  TodayAsTextTest() { dictionary::reset_globals(); }
  ~TodayAsTextTest() override { dictionary::reset_globals(); }

  // Local noon of the day, so that no time zone moves the date.
  void set_today(int year, int month, int day) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    clock_.set_wall_now(std::chrono::system_clock::from_time_t(std::mktime(&local)));
  }

  // Declared before scope_, which refers to it: members are destroyed in reverse order, so the
  // scope ends while the clock still exists.
  fakes::FakeClock clock_;
  platform::ScopedClock scope_{clock_};
};

TEST_F(TodayAsTextTest, ReadsTheClockAndTheLanguage) {
  set_today(2015, 3, 5);
  EXPECT_EQ(TodayAsText(), "5 Mar 2015");
  dictionary::globals().language = 1;
  EXPECT_EQ(TodayAsText(), "5 Mars 2015");
  set_today(2015, 8, 15);
  EXPECT_EQ(TodayAsText(), "15 Ao\xFBt 2015");
  dictionary::globals().language = 0;
  EXPECT_EQ(TodayAsText(), "15 Aug 2015");
}

}  // namespace
}  // namespace brenvik::printing
