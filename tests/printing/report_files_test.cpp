// The report's own reads beside its view: a Lookup entry by number.

#include "printing/reports/report_files.h"

#include "dictionary/file_places.h"
#include "report_run_fixture.h"

namespace brenvik::printing::reports::testing {
namespace {

class ReportFilesTest : public ReportTest {};

TEST_F(ReportFilesTest, ALookupEntryByNumberAndNoneForAMissingOne) {
  dictionary::FileInstance& lookup = d().instance(RecordType::Lookup);
  lookup.set_file_name(dictionary::file_place(RecordType::Lookup));
  framework::OpenReportFile(lookup.control_block(), false, false, 0x42, true);
  EXPECT_EQ(reports::lookup_description(4), "Canada");
  EXPECT_EQ(reports::lookup_description(1), "United States");
  EXPECT_EQ(reports::lookup_description(0), "");
  EXPECT_EQ(reports::lookup_description(9999), "");
  runtime::file_close(lookup.control_block());
}

}  // namespace
}  // namespace brenvik::printing::reports::testing
