// The listing reports run by the listing frame itself, on a thread of their
// own: an empty selection ends without preview or message; a report with
// lines previews them and prints what the preview showed.

#include <algorithm>

#include "framework/request_bytes.h"
#include "listing_fixture.h"
#include "printing/reports/employee_list_report.h"
#include "printing/reports/payer_status_report.h"
#include "printing/reports/recon_report.h"
#include "records/job_codes.h"
#include "runtime/file_statements.h"

namespace brenvik::printing::testing {
namespace {

using framework::kRequestCancelled;
using framework::kRequestCompleted;

// Runs each report on a thread of its own, where RunListingReport drives it against the scripted
// preview, printer and clock; the tests then check the collected response and what was previewed
// and printed.
class ReportsOnFrameTest : public ListingTest {
 protected:
  ReportsOnFrameTest() { platform::set_program_dir(BRENVIK_BIN_DIR); }

  // Runs the report made by `make` on its thread to the end of its pass.
  template <class Make>
  void run(Make make) {
    // Cleared before the thread starts, because the thread sets it as its last act; clearing it
    // later could wipe out the mark of a run already finished.
    done_ = false;
    // The thread takes its own copy of make, so the callable does not depend on this call's
    // argument.
    thread_ = runtime::start_thread([this, make] {
      dictionary::InitDictionary();
      {
        // The inner block ends the report's life before KillDictionary, so its destructor still
        // runs with this thread's dictionary set up.
        auto report = make();
        responses_.push_back(RunListingReport(system_, *report));
      }
      dictionary::KillDictionary();
      done_ = true;
    });
    run_out();
  }
  // A failed ASSERT here leaves only this helper, not the calling test, which goes on without the
  // tag.
  void tag(std::int32_t payer, const std::string& name, std::int16_t job) {
    dictionary::DictionaryFile& t = file(RecordType::TagFile_);
    ASSERT_EQ(t.Open(), 0);
    ASSERT_EQ(t.PrimeRecord(), 0);
    // The tag belongs to the operator current at this moment, so a test sets globals().user before
    // it calls tag.
    t.Fields().set_integer("USR", dictionary::globals().user.load());
    t.Fields().set_integer("TBL", job);
    t.Fields().set_integer("PTR", payer);
    t.Fields().set_integer("PAYERAUTOINC", payer);
    t.Fields().set_text("SUMNAME", name);
    ASSERT_EQ(t.Insert(), 0);
    t.Close();
  }
  // Matches a whole text exactly; a figure padded with leading blanks is not found this way.
  static bool has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
};

TEST_F(ReportsOnFrameTest, AnEmptySelectionEndsWithoutPreviewOrMessage) {
  dictionary::globals().user = 3;
  add_payers(2);  // none tagged
  run([] { return std::make_unique<reports::EmployeeListReport>(1); });
  EXPECT_TRUE(printing_->previews().empty());
  EXPECT_TRUE(printing_->print_jobs().empty());
  EXPECT_TRUE(ui_->message_boxes().empty());
  EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCancelled});
}

TEST_F(ReportsOnFrameTest, ThePayerStatusPreviewsItsLinesAndPrintsThem) {
  add_payers(3);
  // The answer is set up before the run, since the preview comes up while run is still under way.
  printing_->answer_preview(true);
  // This gives 4710942 hundredths; the last 42 are a part of a second and do not show in the
  // printed 13:05:09.
  clock_.set_hundredths_since_midnight(((13 * 60 + 5) * 60 + 9) * 100 + 42);
  run([] { return std::make_unique<reports::PayerStatusReport>(); });
  ASSERT_EQ(printing_->previews().size(), 1u);
  EXPECT_EQ(printing_->previews()[0].pages, 1u);
  EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCompleted});
  const std::vector<std::vector<std::string>> pages = page_texts(last_job().pages);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(has(pages[0], "13:05:09"));  // the run's time in hours, minutes and seconds
  EXPECT_TRUE(has(pages[0], "Payer Status Report - T4E"));
  EXPECT_TRUE(has(pages[0], "P000"));
  EXPECT_TRUE(has(pages[0], "P002"));
  EXPECT_TRUE(has(pages[0], "Payers"));
  EXPECT_EQ(last_job().options.name, "RptPayerStatus");
}

TEST_F(ReportsOnFrameTest, TheReconciliationOfATaggedPayerPrintsItsColumn) {
  dictionary::globals().user = 3;
  add_payers(1);
  dictionary::DictionaryFile& payer = file(RecordType::Payer);
  // With one payer on file, the first record in key order is that payer, so its number is read
  // back instead of assumed.
  runtime::file_set_key(payer.File(), payer.Key("KEYAUTOINC"));
  ASSERT_EQ(payer.TryNext(), 0);
  const auto number = static_cast<std::int32_t>(payer.Fields().integer("AUTOINC"));
  tag(number, "P000", records::job::kReconciliation);
  dictionary::DictionaryFile& e = file(RecordType::Employee);
  ASSERT_EQ(e.Open(), 0);
  ASSERT_EQ(e.PrimeRecord(), 0);
  e.Fields().set_integer("PAYERAUTOINC", number);
  e.Fields().set_text("NAME_01", "Abel");
  // The report lists a recipient only when it is marked for printing and a chosen column's amount
  // is not zero, so both fields are set.
  e.Fields().set_integer("PRINT_T4E", 1);
  // 123456 cents print as 1,234.56. As Abel is the only recipient, the payer's total is the same
  // figure, which is why it is expected twice.
  e.Fields().set_decimal("T4E_14_TOTALBENEFITSPAID", runtime::Decimal::from_cents(123456));
  ASSERT_EQ(e.Insert(), 0);
  e.Close();
  printing_->answer_preview(true);
  // Item 500 puts box 14 in the first column; the zeros leave the other five columns unused.
  run([] { return std::make_unique<reports::ReconReport>(1, reports::ReconChoice{500, 0, 0, 0, 0, 0}); });
  ASSERT_EQ(printing_->previews().size(), 1u);
  const std::vector<std::vector<std::string>> pages = page_texts(last_job().pages);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(has(pages[0], "Reconciliation List - T4E"));
  EXPECT_TRUE(has(pages[0], "Abel"));
  EXPECT_TRUE(has(pages[0], "Benefits"));
  // The line and the payer's total (a figure's leading blanks do not show).
  EXPECT_EQ(std::count_if(pages[0].begin(), pages[0].end(),
                          [](const std::string& t) { return t.find_first_not_of(' ') != std::string::npos &&
                                                            t.substr(t.find_first_not_of(' ')) == "1,234.56"; }),
            2);
}

}  // namespace
}  // namespace brenvik::printing::testing
