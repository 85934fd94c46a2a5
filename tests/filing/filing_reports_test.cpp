// The two filing reports through the listing frame, printed on a scripted
// printer: their lines, totals, shading and language.

#include "filing/filing_reports.h"

#include <fstream>
#include <iterator>
#include <map>

#include "runtime/report/scripted_printing.h"
#include "runtime/scripted_front_end.h"
#include "runtime/threads.h"
#include "small_office.h"

namespace brenvik::filing::testing {
namespace {

namespace rp = runtime::report;

// Prints the two filing reports on a scripted printer and compares what lands on the pages. A test
// first calls make_file to write the work files, then prints through internal() or transmittal(),
// and reads the result back with pages() and lines_of(), which turn the printed items into lines
// of text. The summary file and the dictionary globals are what the reports draw on, so a test
// changes either of them before it prints. Print jobs add up within a test, so a second report
// follows the first in pages().
class FilingReportsTest : public SmallOffice {
 protected:
  // The members at the end of the class are initialised before this body runs, so the front end
  // already exists when the printer is attached to it.
  FilingReportsTest() {
    ui_->set_printing(printing_);
    printing_->set_printers({"Office"});
    dictionary::globals().data_path.set(data.path() + "/");
    dictionary::globals().xml_file_name_short.set("T4E-2015-ORG-001-48213377.xml");
    // Both payers file in an original return.
    edit_payer(northern, [](const RecordView& f) { f.set_text("DATAORGAMCXL", "1"); });
  }

  // Stops at the interim files: the reports read the summary file, so no XML return is needed.
  void make_file(const std::string& type = "1") {
    NoProgress none;
    ASSERT_TRUE(RevCanMakeFile(request(type), none).ok());
  }

  // Runs a report on a thread of its own, with the dictionary set up and taken down inside that
  // thread. make is a plain function pointer: only a lambda without captures converts to it, and
  // the caller has to name Report because it cannot be deduced from a lambda. The answer is 1 for
  // a report that printed and 2 when there was nothing to print.
  template <typename Report>
  std::uint8_t print(Report (*make)()) {
    std::uint8_t answer = 0;
    const int thread = runtime::start_thread([&] {
      dictionary::InitDictionary();
      {
        // The inner block destroys the report before KillDictionary takes away the dictionary it
        // was using.
        Report report = make();
        answer = printing::RunListingReport(system_, report);
      }
      dictionary::KillDictionary();
    });
    // The thread writes to answer by reference, so it must have ended before answer is read or
    // goes out of scope.
    EXPECT_TRUE(runtime::join_thread(thread));
    return answer;
  }
  // Made without a name, the report shows the one in xml_file_name_short, which the constructor
  // sets.
  std::uint8_t internal() { return print<InternalReport>([] { return InternalReport(); }); }
  std::uint8_t transmittal() { return print<TransmittalReport>([] { return TransmittalReport(); }); }

  // Pages come in the order of the jobs and, within a job, in page order, so with one page each
  // printed[1] is the second report.
  std::vector<rp::SharedPage> pages() const {
    std::vector<rp::SharedPage> out;
    for (const rp::PrintJobRequest& job : printing_->print_jobs())
      for (const rp::SharedPage& page : job.pages) out.push_back(page);
    return out;
  }
  // Each line of a page: its texts left to right, joined by " | ".
  static std::vector<std::string> lines_of(const rp::PageImage& page) {
    // Keyed by y and then x, so the maps put the rows top to bottom and the cells left to right in
    // whatever order they were drawn; only texts with exactly the same y share a line. Blank texts
    // are skipped and leave no gap: Northern's line has seven cells where O'Brien's has nine,
    // because two of its amounts are zero.
    std::map<int, std::map<int, std::string>> rows;
    for (const rp::Primitive& p : page.primitives)
      if (const auto* t = std::get_if<rp::TextItem>(&p); t != nullptr && !t->text.empty() && t->text != " ")
        rows[t->box.y][t->box.x] = t->text.substr(t->text.find_first_not_of(' '));
    std::vector<std::string> out;
    for (const auto& [y, cells] : rows) {
      std::string line;
      for (const auto& [x, text] : cells) line += (line.empty() ? "" : " | ") + text;
      out.push_back(line);
    }
    return out;
  }
  // Counts only boxes that are filled and have no border, which is how the green bar is drawn;
  // frames are left out.
  static int shaded_boxes(const rp::PageImage& page) {
    int n = 0;
    for (const rp::Primitive& p : page.primitives)
      if (const auto* b = std::get_if<rp::BoxItem>(&p); b != nullptr && b->fill && !b->border) ++n;
    return n;
  }
  static bool has_line(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  // system_ has to be declared before ui_, whose initialiser attaches to it. Members are destroyed
  // in reverse order, so the front end goes first.
  runtime::WindowSystem system_;
  std::shared_ptr<runtime::ScriptedFrontEnd> ui_ = runtime::ScriptedFrontEnd::attach_to(system_);
  std::shared_ptr<rp::ScriptedPrinting> printing_ = std::make_shared<rp::ScriptedPrinting>();
};

TEST_F(FilingReportsTest, TheInternalReportListsEachSummaryAndItsTotals) {
  make_file();
  dictionary::globals().green_bar_on_rpt = 0;
  EXPECT_EQ(internal(), 1);
  const std::vector<rp::SharedPage> printed = pages();
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printing_->previews().size(), 0u);  // printed directly
  EXPECT_EQ(printing_->print_jobs()[0].options.name, "RevCanRptInternal");
  // The totals are the sums of the two lines: 2 + 3 slips, 800.00 + 1,734.50 = 2,534.50 in
  // benefits and 80.00 + 185.18 = 265.18 in income tax.
  const std::vector<std::string> lines = lines_of(*printed[0]);
  for (const char* line : {"T4E-2015-ORG-001-48213377.xml", "Tax year - 2015",
                           "Data Type - Original",
                           "T4E | Total | Regular | Employment | Tuition | Tuition",
                           "Identifier | Payer | Slips | Benefits | Benefits | Benefits | Taxable | Non Taxable | Income Tax",
                           // Zero amounts print blank on a line.
                           "NORTH | Northern Lights Ltd | 2 | 800.00 | 300.00 | 75.00 | 80.00",
                           "OBRIEN | O'Brien & Co | 3 | 1,734.50 | 1,000.00 | 234.50 | 100.00 | 50.00 | 185.18",
                           // The totals show zero too.
                           "2 | Summaries | 5 | 2,534.50 | 1,300.00 | 234.50 | 100.00 | 125.00 | 265.18", "Page 1"})
    EXPECT_TRUE(has_line(lines, line)) << line;
  // The date and the title share the first line; the run's time is under the date.
  EXPECT_TRUE(lines[0].starts_with("Date: ") && lines[0].ends_with(" | Internet File Report - T4E")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with("Time: ")) << lines[1];
  EXPECT_EQ(shaded_boxes(*printed[0]), 0);  // the green bar is off
}

TEST_F(FilingReportsTest, OnlyEveryFourthLineIsShadedWhenTheGreenBarIsOn) {
  // Three more payers make five summary lines, so only the fourth is shaded; an eighth line would
  // be the next. Each adds one slip of 10.00, which takes the totals from 5 slips and 2,534.50 to
  // 8 and 2,564.50.
  for (const char* name : {"Cedar Co", "Dogwood Co", "Elm Co"}) {
    const std::int32_t payer = add_payer(name, "", name, "1", 1234567820001, false, "Kim", 2505550100);
    add_recipient(payer, {"Roe", "Al", "", "1 Elm St", "Victoria", "BC", "V8V 2B2", "CAN", 4, 123456782, "X1", 0,
                          {{"T4E_14_TOTALBENEFITSPAID", "10.00"}}});
    tag(payer, name);
  }
  make_file();
  dictionary::globals().green_bar_on_rpt = 1;
  EXPECT_EQ(internal(), 1);
  const std::vector<rp::SharedPage> printed = pages();
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(shaded_boxes(*printed[0]), 1);
  EXPECT_TRUE(has_line(lines_of(*printed[0]), "5 | Summaries | 8 | 2,564.50 | 1,300.00 | 234.50 | 100.00 | 125.00 | 265.18"));
}

TEST_F(FilingReportsTest, TheTransmittersLanguageDecidesNotTheInterfaces) {
  // Only the transmitter's record is switched to French; the interface language in the globals is
  // left alone.
  edit_transmitter([](const RecordView& f) { f.set_text("LANGUAGEISFRENCH", "1"); });
  make_file();
  EXPECT_EQ(internal(), 1);
  EXPECT_EQ(transmittal(), 1);
  const std::vector<rp::SharedPage> printed = pages();
  ASSERT_EQ(printed.size(), 2u);
  const std::vector<std::string> report = lines_of(*printed[0]);
  EXPECT_TRUE(report[0].ends_with(" | Transmission de Supports Internet - T4E")) << report[0];
  EXPECT_TRUE(report[1].starts_with("Heure: ")) << report[1];
  for (const char* line : {"Ann\xE9" "e d'imposition - 2015",
                           "Donn\xE9" "es - Original",
                           "Identit\xE9 | Payeur | Feuillets | totales | r\xE9guli\xE8res | d'emploi | imposable | "
                           "imposable | le revenu"})
    EXPECT_TRUE(has_line(report, line)) << line;
  EXPECT_TRUE(std::any_of(report.begin(), report.end(), [](const std::string& l) { return l.starts_with("2 | Sommaires"); }));
  const std::vector<std::string> page = lines_of(*printed[1]);
  EXPECT_TRUE(has_line(page, "Fichier Internet de donn\xE9" "es"));
  EXPECT_TRUE(has_line(page, "Le num\xE9ro du transmetteur | MM123456"));
}

// A payer whose benefits pass a billion: its line and the totals show the
// sum whole; one summary is counted as one.
TEST_F(FilingReportsTest, ABillionAndMoreShowsWholeAndOneSummaryIsNamedInTheSingular) {
  edit_payer(northern, [](const RecordView& f) { f.set_text("DATAORGAMCXL", "2"); });  // not in an original return
  make_file();
  {
    // Box 14 of O'Brien's summary, 1,734.50 as the run wrote it, made 1,234,567,890.12.
    std::ifstream in(summary_path(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as the declaration
    // of a function.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The summary holds amounts as thirteen digits of cents with no point, so 1,734.50 is
    // 0000000173450. The new value has thirteen digits too, and nothing after it in the file
    // moves.
    const std::size_t at = bytes.find("0000000173450");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 13, "0123456789012");
    std::ofstream(summary_path(), std::ios::binary | std::ios::trunc) << bytes;
  }
  dictionary::globals().green_bar_on_rpt = 0;
  EXPECT_EQ(internal(), 1);
  // Changed after make_file, yet the second report comes out in French: the language is read when
  // the report prints, not when the work files are written.
  edit_transmitter([](const RecordView& f) { f.set_text("LANGUAGEISFRENCH", "1"); });
  EXPECT_EQ(internal(), 1);
  const std::vector<rp::SharedPage> printed = pages();
  ASSERT_EQ(printed.size(), 2u);
  const std::vector<std::string> english = lines_of(*printed[0]);
  const std::vector<std::string> french = lines_of(*printed[1]);
  EXPECT_TRUE(has_line(english, "OBRIEN | O'Brien & Co | 3 | 1,234,567,890.12 | 1,000.00 | 234.50 | 100.00 | 50.00 | 185.18"));
  EXPECT_TRUE(has_line(english, "1 | Summary | 3 | 1,234,567,890.12 | 1,000.00 | 234.50 | 100.00 | 50.00 | 185.18"));
  EXPECT_TRUE(has_line(french, "1 | Sommaire | 3 | 1,234,567,890.12 | 1,000.00 | 234.50 | 100.00 | 50.00 | 185.18"));
  // A number too wide for its column would show as '#' signs in place of its digits.
  for (const std::string& line : english) EXPECT_EQ(line.find('#'), std::string::npos) << line;
}

TEST_F(FilingReportsTest, ACancelledReturnSaysSoOnTheInternalReport) {
  // Both payers are given the type the run asks for; as the test above shows with Northern, a
  // payer of another type is not in the return.
  for (std::int32_t payer : {obrien, northern})
    edit_payer(payer, [](const RecordView& f) { f.set_text("DATAORGAMCXL", "3"); });
  edit_transmitter([](const RecordView& f) { f.set_text("FEDDATATYPE", "3"); });
  make_file("3");
  EXPECT_EQ(internal(), 1);
  const std::vector<rp::SharedPage> printed = pages();
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_TRUE(has_line(lines_of(*printed[0]), "Data Type - Cancelled"));
}

TEST_F(FilingReportsTest, TheTransmittalNamesTheReturnItsPlaceAndTheTransmitter) {
  make_file();
  EXPECT_EQ(transmittal(), 1);
  const std::vector<rp::SharedPage> printed = pages();
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printing_->print_jobs()[0].options.name, "RevCanRptTransmittal");
  const std::vector<std::string> lines = lines_of(*printed[0]);
  // The location is the data path as the constructor set it, with the slash at its end.
  for (const std::string& line : std::vector<std::string>{
           "Internet Data File", "File name | T4E-2015-ORG-001-48213377.xml", "Location | " + data.path() + "/",
           "Type of return | T4E", "Transmitter number | MM123456", "Transmitter name | Brenvik Payroll Services",
           "Internet Instructions", "Run menu item Internet | Internet Gateways", "Additional Information",
           "Click on Internet filing - Federal"})
    EXPECT_TRUE(has_line(lines, line)) << line;
}

// The reports of a run name that run's return, whatever name another run
// accepted meanwhile left in G:XMLFILENAMESHORT.
TEST_F(FilingReportsTest, BothReportsNameTheRunsOwnReturn) {
  make_file();
  // Changed after the files are made, as if another run had accepted its name in between. The name
  // handed to each report has to win over this one.
  dictionary::globals().xml_file_name_short.set("T4E-2015-ORG-002-99999999.xml");
  const std::string own = "T4E-2015-ORG-001-48213377.xml";
  // The name is written out again because a lambda that captured own would not convert to the
  // function pointer print takes.
  EXPECT_EQ(print<InternalReport>([] { return InternalReport("T4E-2015-ORG-001-48213377.xml"); }), 1);
  EXPECT_EQ(print<TransmittalReport>([] { return TransmittalReport("T4E-2015-ORG-001-48213377.xml"); }), 1);
  const std::vector<rp::SharedPage> printed = pages();
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_TRUE(has_line(lines_of(*printed[0]), own));
  EXPECT_TRUE(has_line(lines_of(*printed[1]), "File name | " + own));
  for (const rp::SharedPage& page : printed)
    for (const std::string& line : lines_of(*page)) EXPECT_EQ(line.find("99999999"), std::string::npos) << line;
}

TEST_F(FilingReportsTest, TheTransmittalPrintsALocationWithLettersOutsideAsciiAsTheyAre) {
  make_file();
  // The system names the folder in UTF-8; the report prints its letters.
  dictionary::globals().data_path.set(data.path() + "/\xC3\xBC path/\xC3\x89" "b\xC3\xA8ne/");
  EXPECT_EQ(transmittal(), 1);
  const std::vector<rp::SharedPage> printed = pages();
  ASSERT_EQ(printed.size(), 1u);
  // Each two-byte letter becomes one byte: C3 BC is U+00FC and prints as FC, C3 89 as C9 and C3 A8
  // as E8. The literal is broken before the b, which the hex escape would otherwise take in.
  EXPECT_TRUE(has_line(lines_of(*printed[0]), "Location | " + data.path() + "/\xFC path/\xC9" "b\xE8ne/"));
}

TEST_F(FilingReportsTest, AnEmptyWorkFilePrintsNoTransmittal) {
  make_file();
  // Opening with trunc is enough to empty the file, and the temporary closes it at once. The file
  // is still there, with no records in it.
  std::ofstream(summary_path(), std::ios::binary | std::ios::trunc);  // no summary left
  EXPECT_EQ(transmittal(), 2);
  EXPECT_TRUE(pages().empty());
}

}  // namespace
}  // namespace brenvik::filing::testing
