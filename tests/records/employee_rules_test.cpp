// The sort name and the panel lines of an employee record.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "dictionary/employee_layout.h"
#include "records/employee_rules.h"

namespace brenvik::records {
namespace {

// Checks the rules that build the sort name, the panel lines, the count of filled boxes and the
// derived boxes of an employee. The sort name cases are plain strings; the other tests work on one
// record image in memory, with no data file opened. Values set in that image last until the test
// ends, so a second set adds to the first.
struct SortNameCase {
  const char* surname;
  const char* given;
  const char* initial;
  const char* expected;
};

TEST(EmployeeSortName, IsSurnameCommaGivenNameAndInitial) {
  // Trailing blanks are dropped from each part and from the result: "X" alone gives "X," without
  // the blank after the comma. In the full-width case 30 surname letters, the comma and blank, and
  // 13 letters of the given name make 45, so the initial is cut off.
  const std::vector<SortNameCase> cases{
      {"Smith", "Anna", "B", "Smith, Anna B"},
      {"Smith   ", "Anna  ", " ", "Smith, Anna"},
      {"X", "", "", "X,"},
      {"", "", "", ""},
      {"", "A", "", ", A"},
      // Surname and given name at full width: the key field holds 45 characters.
      {"Abcdefghijklmnopqrstuvwxyzabcd", "Abcdefghijklmnopqrst", "Z",
       "Abcdefghijklmnopqrstuvwxyzabcd, Abcdefghijklm"},
  };
  for (const SortNameCase& c : cases)
    EXPECT_EQ(employee_sort_name(c.surname, c.given, c.initial), c.expected) << c.surname << "/" << c.given;
}

class EmployeeRecord : public ::testing::Test {
 protected:
  // Replaces the zero bytes of the initializer with blanks, so a text field no test has set reads
  // as empty.
  EmployeeRecord() { image.fill(' '); }
  dictionary::RecordView view() { return dictionary::RecordView(dictionary::layouts::kEmployeeLayout, image); }
  // A failed ASSERT_TRUE here returns from this helper only; the calling test goes on.
  void set(std::initializer_list<std::pair<const char*, const char*>> texts) {
    for (const auto& [name, value] : texts) ASSERT_TRUE(view().set_text(name, value)) << name;
  }
  std::array<std::uint8_t, 335> image{};
};

TEST_F(EmployeeRecord, PanelShowsTheFilledLinesThenCityProvinceAndPostalCode) {
  set({{"NAME_01", "Smith, Anna B"}, {"ADDR_01", "12 Main St"}, {"CITY", "Victoria"}, {"PROV", "BC"},
       {"PCODE", "V8V 1A1"}});
  EXPECT_EQ(employee_panel_lines(view()),
            (std::array<std::string, 5>{"Smith, Anna B", "12 Main St", "Victoria  BC  V8V 1A1", "", ""}));
  // Every line filled: the city shares the fifth line with province and code.
  set({{"NAME_02", "c/o Bob"}, {"ADDR_02", "Unit 4"}});
  EXPECT_EQ(employee_panel_lines(view())[4], "Victoria  BC  V8V 1A1");
}

TEST_F(EmployeeRecord, AForeignEmployeeShowsTheCityAloneAndNoCityStartsWithTwoBlanks) {
  set({{"NAME_01", "Li, Wei"}, {"CITY", "Paris"}, {"PROV", "ZZ"}, {"PCODE", "75001"}, {"COUNTRY_CODE", "FRA"}});
  EXPECT_EQ(employee_panel_lines(view()), (std::array<std::string, 5>{"Li, Wei", "Paris", "", "", ""}));
  set({{"CITY", ""}, {"PROV", "ON"}, {"PCODE", "K1A 0B1"}});
  // COUNTRY_CODE still holds "FRA" from the first set, yet province and postal code show again.
  // The empty city keeps its two-blank separator.
  EXPECT_EQ(employee_panel_lines(view())[1], "  ON  K1A 0B1");
}

TEST_F(EmployeeRecord, TheSixPlacesCountOnlyBoxesAboveZero) {
  const dictionary::RecordView e = view();
  // Eight boxes get 1.00 but the count is 7, so a value above zero is not enough for a box to
  // count.
  for (const char* box : {"T4E_18_TAXEXEMPTBENEFITS", "T4E_24_NONRESIDENTTAX", "T4E_26_OVERPAYMENTREPAID",
                          "T4E_27_REVERSAL_INCOMETAX", "T4E_30_TOTALREPAYMENT", "T4E_33_CONSOLIDATEDREVENUE",
                          "T4E_36_QUEPARENTAL", "T4E_15_REGULARBENEFITS"})
    ASSERT_TRUE(e.set_decimal(box, runtime::Decimal::from_cents(100)));
  EXPECT_EQ(other_information_count(e), 7);
  // At -1.00 the box is filled but not above zero, so the count drops from 7 to 6.
  ASSERT_TRUE(e.set_decimal("T4E_36_QUEPARENTAL", runtime::Decimal::from_cents(-100)));
  EXPECT_EQ(other_information_count(e), 6);
}

TEST_F(EmployeeRecord, ASumTooWideForItsBoxStoresNeitherDerivedBox) {
  const dictionary::RecordView e = view();
  // 1.11 marks both derived boxes, so that a store into either one would show.
  for (const char* box : {"T4E_14_TOTALBENEFITSPAID", "T4E_30_TOTALREPAYMENT"})
    ASSERT_TRUE(e.set_decimal(box, runtime::Decimal::from_cents(111)));
  // 9999999.99 is the most this width holds; the 0.01 in the next box brings the sum to
  // 10000000.00, one cent past the range of box 30.
  ASSERT_TRUE(e.set_decimal("T4E_26_OVERPAYMENTREPAID", runtime::Decimal::from_cents(999999999)));
  ASSERT_TRUE(e.set_decimal("T4E_27_REVERSAL_INCOMETAX", runtime::Decimal::from_cents(1)));
  ASSERT_TRUE(e.set_decimal("T4E_15_REGULARBENEFITS", runtime::Decimal::from_cents(500)));
  const std::optional<DerivedOverflow> refused = derive_employee_boxes(e);
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->field, "T4E_30_TOTALREPAYMENT");
  EXPECT_EQ(e.decimal("T4E_14_TOTALBENEFITSPAID").to_string(), "1.11");
  EXPECT_EQ(e.decimal("T4E_30_TOTALREPAYMENT").to_string(), "1.11");
  EXPECT_EQ(decimal_range_text(e, "T4E_30_TOTALREPAYMENT"), "-9999999.99 .. 9999999.99");
  EXPECT_EQ(decimal_range_text(e, "T4E_15_REGULARBENEFITS"), "-99999.99 .. 99999.99");
}

}  // namespace
}  // namespace brenvik::records
