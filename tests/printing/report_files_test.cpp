// The report's own reads beside its view: a Lookup entry by number.

#include "printing/reports/report_files.h"

#include "printing/reports/layout_parts.h"

#include "dictionary/file_places.h"
#include "report_run_fixture.h"

namespace brenvik::printing::reports::testing {
namespace {

// Reads Lookup descriptions by number from an opened Lookup file, then formats totals that may
// outgrow the width they are given. The lookup cases depend on the file being opened before the
// first read, while the formatting cases work on plain values and need no fixture.
class ReportFilesTest : public ReportTest {};

TEST_F(ReportFilesTest, ALookupEntryByNumberAndNoneForAMissingOne) {
  dictionary::FileInstance& lookup = d().instance(RecordType::Lookup);
  lookup.set_file_name(dictionary::file_place(RecordType::Lookup));
  framework::OpenReportFile(lookup.control_block(), false, false, 0x42, true);
  EXPECT_EQ(reports::lookup_description(4), "Canada");
  EXPECT_EQ(reports::lookup_description(1), "United States");
  // Two entries were read just before, so these last two cases also show that a miss gives an
  // empty text and not the previous description.
  EXPECT_EQ(reports::lookup_description(0), "");
  EXPECT_EQ(reports::lookup_description(9999), "");
  runtime::file_close(lookup.control_block());
}

}  // namespace
}  // namespace brenvik::printing::reports::testing

namespace brenvik::printing::reports::testing {
namespace {

TEST(FittingNumber, ATotalKeepsItsPictureWhileItFitsAndWidensWhenItDoesNot) {
  struct Case {
    std::int64_t cents;
    int width;
    bool minus;
    const char* text;
  };
  // Separators, point and sign count toward the width: 99999999999 cents fill 14 characters, and
  // the same amount below zero fills 15.
  const Case cases[] = {
      {12345, 14, false, "123.45"},
      {-12345, 14, false, "-123.45"},
      {0, 14, false, "0.00"},
      {99999999999, 14, false, "999,999,999.99"},          // fits 14 exactly
      {100999999899, 14, false, "1,009,999,998.99"},       // needs 16
      {-99999999999, 15, true, "-999,999,999.99"},
      {-100000000000, 15, true, "-1,000,000,000.00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fitting_number(runtime::Decimal::from_cents(c.cents), c.width, 2, c.minus), c.text) << c.cents;
  // Without decimals the value takes ten characters against a width of 7.
  EXPECT_EQ(fitting_number(runtime::Decimal::from_int(10026702), 7, 0), "10,026,702");
}

}  // namespace
}  // namespace brenvik::printing::reports::testing
