// The payer and recipient label reports over real files: which records get
// how many labels, in which order, the skip count stepped over and brought
// up to date, the test print, a cancelled run that keeps the labels already
// printed, and a failed print job that leaves the skip count as it was.

#include <future>

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "framework/error_reporter.h"
#include "platform/clock.h"
#include "platform/program_dir.h"
#include "printing/form_frame.h"
#include "printing/labels/label_forms.h"
#include "printing/labels/label_settings.h"
#include "printing/select_printer.h"
#include "records/print_sequence.h"
#include "runtime/report/scripted_printing.h"
#include "runtime/settings_file.h"
#include "support/dictionary_fixture.h"
#include "support/fake_clock.h"
#include "support/scripted_front_end.h"
#include "support/scripted_printing.h"
#include "support/temp_dir.h"

namespace brenvik::printing::labels {
namespace {

using dictionary::RecordType;
namespace rr = runtime::report;

// Set as the signed-in operator by the fixture and used again for tags and the print sequence. The
// three must agree, or a report finds nothing selected; a case that wants a stranger's tag uses
// kUser + 1.
constexpr std::int32_t kUser = 3;

// A label's first line as printed: where and what.
struct Line {
  int page = 0;
  int x = 0;
  int y = 0;
  std::string text;
  friend bool operator==(const Line&, const Line&) = default;
};
// Lets a failed comparison show the position and text.
std::ostream& operator<<(std::ostream& out, const Line& l) {
  return out << "{" << l.page << ", " << l.x << ", " << l.y << ", \"" << l.text << "\"}";
}

// Each case fills the data files and settings, then runs a report on a procedure thread of its own
// while the test thread moves the fake clock and answers windows. The printed jobs, the returned
// outcome and the stored skip count are what the cases check.
class LabelFormsTest : public dictionary::testing::DictionaryTest {
 protected:
  LabelFormsTest() {
    platform::set_program_dir(BRENVIK_BIN_DIR);  // the Lookup tables the build ships
    dictionary::globals().user = kUser;
    framework::error_reporter().SetMessageBox(framework::window_message_boxes(system_));
    // The one printer that exists here. A job sent to any other name fails, which the failed-print
    // case relies on.
    printing_->set_printers({"Label Printer"});
  }

  // The defaults describe a domestic payer without slips, so a case that gives just a name gets
  // labels from PayerQty alone.
  struct PayerSpec {
    std::string name;
    int slips = 0;
    int on_file = 0;
    std::string province = "ON";
    std::int64_t country = 0;
  };
  // Answers the new record's AUTOINC, read through the same view after Insert and before the file
  // is closed. Tags and recipients refer to the payer by this number.
  std::int64_t add_payer(const PayerSpec& spec) {
    dictionary::DictionaryFile& p = file(RecordType::Payer);
    p.Open();
    p.PrimeRecord();
    const dictionary::RecordView f = p.Fields();
    f.set_text("SLIPNAME_01", spec.name);
    f.set_text("SLIPADDR_01", "1 KING ST");
    f.set_text("SLIPCITY", "TORONTO");
    f.set_text("SLIPPROV", spec.province);
    f.set_text("SLIPPCODE", "M5X 1A9");
    f.set_integer("PDL_SLIPCOUNTRY", spec.country);
    f.set_integer("NUMBERSLIPST4E", spec.slips);
    f.set_integer("NUMBERONFILE", spec.on_file);
    EXPECT_EQ(p.Insert(), 0);
    const std::int64_t id = f.integer("AUTOINC");
    p.Close();
    return id;
  }
  // Selects a payer for a label run. Job 17 is the selection the payer report reads; a tag with
  // another job or user must not add labels.
  void tag(std::int64_t payer, const std::string& name, std::int32_t user = kUser, std::int16_t job = 17) {
    dictionary::DictionaryFile& t = file(RecordType::TagFile_);
    t.Open();
    t.PrimeRecord();
    const dictionary::RecordView f = t.Fields();
    f.set_integer("USR", user);
    f.set_integer("TBL", job);
    f.set_integer("PTR", payer);
    f.set_integer("PAYERAUTOINC", payer);
    f.set_text("SUMNAME", name);
    EXPECT_EQ(t.Insert(), 0);
    t.Close();
  }
  std::int64_t tagged_payer(const PayerSpec& spec) {
    const std::int64_t id = add_payer(spec);
    tag(id, spec.name);
    return id;
  }
  // Recipients are not tagged: they are chosen through the operator's print sequence, which this
  // fills along with the employee file.
  void add_recipient(std::int64_t payer, const std::string& given, const std::string& initial,
                     const std::string& surname, bool print_t4e) {
    dictionary::DictionaryFile& e = file(RecordType::Employee);
    e.Open();
    e.PrimeRecord();
    const dictionary::RecordView f = e.Fields();
    f.set_integer("PAYERAUTOINC", payer);
    f.set_text("NAME_01", surname + ", " + given);
    f.set_text("GIVEN_1", given);
    f.set_text("INITIAL_1", initial);
    f.set_text("SURNAME_1", surname);
    f.set_text("ADDR_01", "2 QUEEN ST");
    f.set_text("CITY", "OTTAWA");
    f.set_text("PROV", "ON");
    f.set_text("PCODE", "K1A 0B1");
    f.set_integer("PRINT_T4E", print_t4e ? 1 : 0);
    EXPECT_EQ(e.Insert(), 0);
    file(RecordType::PrintOne45).Open();
    // Takes its values from the employee view, so the employee file stays open until the entry is
    // made.
    EXPECT_TRUE(records::AddToPrintSequence(kUser, kRecipientLabelsJob, f));
    file(RecordType::PrintOne45).Close();
    e.Close();
  }

  // An ASSERT in a helper leaves the helper and not the test, so a failed write is recorded and
  // the case goes on.
  static void store(const char* key, const std::string& value) {
    ASSERT_TRUE(runtime::put_ini(kLabelsSection, key, value, kNorveIni));
  }
  static std::string stored(const char* key) { return runtime::get_ini(kLabelsSection, key, "<none>", kNorveIni); }

  // Returns while the report is still running, so a case can step the clock or cancel. The promise
  // is shared because a promise can't be copied and a lambda holding one directly couldn't be
  // either. The arguments are captured by value, as the thread outlives this call.
  void start(bool payers, LabelArguments arguments) {
    auto outcome = std::make_shared<std::promise<LabelOutcome>>();
    outcome_ = outcome->get_future();
    thread_ = threads_.start([this, outcome, payers, arguments] {
      dictionary::InitDictionary();
      outcome->set_value(payers ? PrintPayerLabels(system_, arguments) : PrintRecipientLabels(system_, arguments));
      dictionary::KillDictionary();
    });
    window_ = ui_->window_of(thread_);
  }
  // One tick handles one batch of 25 records, so this suits runs that fit in a batch. Longer ones
  // use start() and tick for themselves.
  LabelOutcome run(bool payers, LabelArguments arguments) {
    start(payers, std::move(arguments));
    tick();
    return outcome();
  }
  static LabelArguments arguments(std::int32_t tagged, bool test = false, std::string printer = "Label Printer") {
    LabelArguments a;
    a.paper_tray = 4;
    a.tagged = tagged;
    a.test = test;
    a.printer = std::move(printer);
    a.records_per_tick = 25;  // the clock stands still here: batches as the cases count them
    return a;
  }
  void tick() { ui_->advance(clock_, std::chrono::milliseconds(100)); }
  // The wait is in real time, not on the fake clock. A future gives its value once, so call this
  // once for each start().
  LabelOutcome outcome() {
    EXPECT_EQ(outcome_.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    return outcome_.get();
  }

  // The first line of every label printed, over every job.
  std::vector<Line> first_lines() const {
    std::vector<Line> out;
    // Runs on from job to job, so a second job's first page is not page 1 here.
    int page = 0;
    for (const rr::PrintJobRequest& job : printing_->print_jobs()) {
      for (const rr::SharedPage& p : job.pages) {
        ++page;
        std::map<std::pair<int, int>, bool> labels;  // a label's top-left, taken once
        for (const rr::TextItem* t : p->texts()) {
          // A four-line address leaves its first place empty; passing over it makes the label's y
          // the name's, 700 rather than 550.
          if (t->text.empty()) continue;
          // Rows are 1000 apart from 500 down, so integer division gives all lines of a label the
          // same row: 700 and 1150 both give 0, 1700 gives 1. This holds while no vertical print
          // offset is set.
          const std::pair<int, int> label{t->box.x, (t->box.y - 500) / 1000};
          if (labels.emplace(label, true).second) out.push_back({page, t->box.x, t->box.y, t->text});
        }
      }
    }
    return out;
  }

  // The order of these members matters: later ones are built from earlier ones and are destroyed
  // first, so the threads go before the window system they use.
  fakes::FakeClock clock_;
  platform::ScopedClock scoped_clock_{clock_};
  // Norve.ini is kept in this folder, so each case starts without stored settings.
  brenvik::testing::TempDir sysdir_;
  brenvik::testing::ScopedEnv env_{"BRENVIK_SYSDIR", sysdir_.path()};
  runtime::WindowSystem system_;
  std::shared_ptr<fakes::ScriptedFrontEnd> ui_ = fakes::ScriptedFrontEnd::attach_to(system_);
  std::shared_ptr<rr::ScriptedPrinting> printing_ = fakes::attach_printing(*ui_);
  fakes::ProcedureThreads threads_{system_};
  std::future<LabelOutcome> outcome_;
  int thread_ = 0;
  int window_ = 0;
};

TEST_F(LabelFormsTest, APayerGetsTheLargerOfSlipsAndOnFilePlusTheExtrasInNameOrder) {
  store("PayerT4E", "1");
  store("PayerAll", "1");
  store("PayerQty", "2");
  // Entered ahead of ALPHA so that name order differs from entry order. BRAVO gets max(3, 5) + 2 =
  // 7 labels, ALPHA max(1, 0) + 2 = 3.
  tagged_payer({"BRAVO INC", 3, 5});
  tagged_payer({"ALPHA LTD", 1, 0});
  // Neither the operator's other jobs nor another operator's tags.
  const std::int64_t other = add_payer({"CHARLIE CO", 9, 9});
  // Had either tag counted, this payer would add 9 + 2 = 11 labels.
  tag(other, "CHARLIE CO", kUser, 4);
  tag(other, "CHARLIE CO", kUser + 1, 17);

  const LabelOutcome o = run(true, arguments(2));
  EXPECT_EQ(o.result, 1);
  EXPECT_TRUE(o.printed);
  EXPECT_EQ(o.labels, 3 + 7);
  ASSERT_EQ(printing_->print_jobs().size(), 1u);
  const rr::PrintJobRequest job = printing_->print_jobs()[0];
  EXPECT_EQ(job.options.name, "PrintPayerLabels");
  EXPECT_EQ(job.printer.device, "Label Printer");
  EXPECT_EQ(job.printer.paper_tray, 4);
  EXPECT_TRUE(printing_->previews().empty());
  // Four-line addresses start one place down (200).
  const std::vector<Line> lines = first_lines();
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], (Line{1, 650, 700, "ALPHA LTD"}));
  EXPECT_EQ(lines[2], (Line{1, 650, 1700, "ALPHA LTD"}));
  EXPECT_EQ(lines[3], (Line{1, 4850, 1700, "BRAVO INC"}));
  // The tenth label, index 9 on a sheet two across: row 4, column 1, so 500 + 4 * 1000 + 200 =
  // 4700 down.
  EXPECT_EQ(lines[9], (Line{1, 4850, 4700, "BRAVO INC"}));
  EXPECT_EQ(stored("SkipQty"), "10");
}

TEST_F(LabelFormsTest, TheSkipCountStepsOverUsedPositionsAndIsKeptWithinTheSheet) {
  struct Case {
    const char* name;
    int form_type;
    std::string skip;
    int labels;
    Line first, last;
    std::string skip_after;
  };
  // The new skip count is the skip plus the labels, within the sheet's positions: 19 + 2 = 21
  // leaves 1 of 20, and 25 counts as 5, then 6 after one label.
  const Case cases[] = {
      {"19 on Avery 05261: the last position, then a new sheet", 1, "19", 2, {1, 4850, 9700, "ALPHA LTD"},
       {2, 650, 700, "ALPHA LTD"}, "1"},
      {"5 on Avery 05260", 2, "5", 1, {1, 5860, 1700, "ALPHA LTD"}, {1, 5860, 1700, "ALPHA LTD"}, "6"},
      {"a typed 25 on Avery 05261 is 5 positions of one sheet", 1, "25", 1, {1, 4850, 2700, "ALPHA LTD"},
       {1, 4850, 2700, "ALPHA LTD"}, "6"},
  };
  tagged_payer({"ALPHA LTD", 0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store("PayerQty", std::to_string(c.labels));
    store("SkipQty", c.skip);
    store("FormType", std::to_string(c.form_type));
    // Jobs add up over the cases in this loop, so each checks for one more than before.
    const std::size_t jobs = printing_->print_jobs().size();
    const LabelOutcome o = run(true, arguments(1));
    EXPECT_EQ(o.result, 1);
    ASSERT_EQ(printing_->print_jobs().size(), jobs + 1);
    std::vector<Line> lines = first_lines();
    ASSERT_GE(lines.size(), static_cast<std::size_t>(c.labels));
    // Drops the labels of earlier cases, which come first in the list.
    lines.erase(lines.begin(), lines.end() - c.labels);
    // Pages count over every job: count this job's pages from 1.
    const int first_page = lines.front().page - 1;
    for (Line& l : lines) l.page -= first_page;
    EXPECT_EQ(lines.front(), c.first);
    EXPECT_EQ(lines.back(), c.last);
    EXPECT_EQ(stored("SkipQty"), c.skip_after);
  }
}

TEST_F(LabelFormsTest, ATestPrintIsOneRowOfXsAfterTheSkippedPositionsAndAdvancesTheSkipCount) {
  store("PayerT4E", "1");
  store("SkipQty", "5");
  tagged_payer({"ALPHA LTD", 4, 0});
  tagged_payer({"BRAVO INC", 4, 0});
  // Both payers have four slips, yet a test prints one row, two labels on this stock, whatever the
  // records ask for.
  const LabelOutcome o = run(true, arguments(2, true));
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.labels, 2);
  // Position 6 is the second of row 3, position 7 the first of row 4; all
  // six lines of X's.
  std::vector<Line> lines = first_lines();
  ASSERT_EQ(lines.size(), 2u);
  const std::string xs = lines[0].text;
  EXPECT_GT(xs.size(), 20u);
  EXPECT_EQ(xs.find_first_not_of('X'), std::string::npos);
  EXPECT_EQ(lines, (std::vector<Line>{{1, 4850, 2550, xs}, {1, 650, 3550, xs}}));
  // Two labels of six lines; the five skipped positions add no text.
  EXPECT_EQ(printing_->print_jobs().at(0).pages.at(0)->texts().size(), 12u);
  EXPECT_EQ(stored("SkipQty"), "7");
}

TEST_F(LabelFormsTest, AForeignPayerPrintsCityAndPostalCodeOnOneLineAndTheCountryBelow) {
  store("PayerQty", "1");
  tagged_payer({"ALPHA LTD", 0, 0, "ZZ", 1});  // Lookup entry 1: the United States
  ASSERT_EQ(run(true, arguments(1)).result, 1);
  std::vector<std::string> texts;
  const rr::SharedPage page = printing_->print_jobs().at(0).pages.at(0);
  for (const rr::TextItem* t : page->texts())
    if (!t->text.empty()) texts.push_back(t->text);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[2], "TORONTO   M5X 1A9");
  EXPECT_FALSE(texts[3].empty());
  // A domestic address would have the postal code alone on this line.
  EXPECT_NE(texts[3], "M5X 1A9");
}

TEST_F(LabelFormsTest, RecipientsGetOneLabelByPayerThenNameAndOnlyWithTheirSlipWhenOnlyT4EIsTicked) {
  store("RcptT4E", "1");
  // BRAVO is added first and so has the lower number; its recipient leads although ALPHA comes
  // first by name.
  const std::int64_t bravo = add_payer({"BRAVO INC"});
  const std::int64_t alpha = add_payer({"ALPHA LTD"});
  add_recipient(bravo, "ZOE", "", "YOUNG", true);
  add_recipient(alpha, "ANN", "B", "BROWN", true);
  add_recipient(alpha, "CAL", "", "ADAMS", false);  // no slip: no label, no position
  add_recipient(alpha, "DAN", "", "CLARK", true);
  const LabelOutcome o = run(false, arguments(4));
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(printing_->print_jobs().at(0).options.name, "PrintRecipientLabels");
  std::vector<std::string> names;
  for (const Line& l : first_lines()) names.push_back(l.text);
  // The print sequence runs by payer (in the order they were added), then by name.
  EXPECT_EQ(names, (std::vector<std::string>{"ZOE YOUNG", "ANN B BROWN", "DAN CLARK"}));
  EXPECT_EQ(stored("SkipQty"), "3");

  // With RcptAll also ticked, CAL gets a label despite having no slip.
  store("RcptAll", "1");
  ASSERT_EQ(run(false, arguments(4)).labels, 4);
}

TEST_F(LabelFormsTest, ACancelledRunKeepsTheLabelsPrintedAndTheSkipCountAfterThem) {
  store("PayerQty", "1");
  for (int i = 0; i < 30; ++i) {
    // The padded zero makes name order equal number order, so the first batch ends at PAYER 24.
    tagged_payer({std::string(i < 10 ? "PAYER 0" : "PAYER ") + std::to_string(i)});
  }
  start(true, arguments(30));
  tick();
  ui_->wait_idle(thread_);  // one batch: 25 payers
  ASSERT_TRUE(ui_->accept(window_, kFormProgressCancel));
  const LabelOutcome o = outcome();
  // A cancelled run answers 2 even though labels were printed; `printed` tells the difference.
  EXPECT_EQ(o.result, 2);
  EXPECT_TRUE(o.printed);
  EXPECT_FALSE(o.print_failed);
  ASSERT_EQ(printing_->print_jobs().size(), 1u);
  EXPECT_EQ(printing_->print_jobs()[0].pages.size(), 2u);
  EXPECT_EQ(first_lines().size(), 25u);
  EXPECT_EQ(first_lines().back().text, "PAYER 24");
  // 25 labels on sheets of 20 leave 5 positions used on the second.
  EXPECT_EQ(stored("SkipQty"), "5");
}

TEST_F(LabelFormsTest, AFailedPrintJobIsToldNeverTakenForPrintedAndLeavesTheSkipCount) {
  store("PayerQty", "3");
  store("SkipQty", "4");
  tagged_payer({"ALPHA LTD"});
  // Scripted before the run, because the box opens on the report's thread while run() is waiting.
  ui_->answer_message_box("Printing Failed", runtime::kButtonOk);
  const LabelOutcome o = run(true, arguments(1, false, "Gone Printer"));
  EXPECT_EQ(o.result, 2);
  EXPECT_FALSE(o.printed);
  EXPECT_TRUE(o.print_failed);
  ASSERT_FALSE(ui_->message_boxes().empty());
  EXPECT_EQ(ui_->message_boxes().back().title, "Printing Failed");
  // A successful job would have stored 4 + 3 = 7.
  EXPECT_EQ(stored("SkipQty"), "4");
}

TEST_F(LabelFormsTest, NoLabelToPrintPrintsNoPageOfBlankPositions) {
  store("PayerT4E", "1");
  store("SkipQty", "6");
  // No slips and no extras make zero labels, so the six skipped positions must not become a job by
  // themselves. The run still ends normally with result 1.
  tagged_payer({"ALPHA LTD", 0, 0});
  const LabelOutcome o = run(true, arguments(1));
  EXPECT_EQ(o.result, 1);
  EXPECT_FALSE(o.printed);
  EXPECT_TRUE(printing_->print_jobs().empty());
  EXPECT_EQ(stored("SkipQty"), "6");
}

}  // namespace
}  // namespace brenvik::printing::labels
