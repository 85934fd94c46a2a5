// The two slip reports on the form frame, over real files: the print
// sequence read in order, each entry joined to its recipient and payer, the
// preview decided by the run, entries whose recipient is gone skipped and
// counted, and the slips whose values do not fit found before printing.

#include <future>

#include "printing/slips/slip_forms.h"
#include "printing/slips/slip_images.h"
#include "printing/slips/slip_run.h"
#include "printing/slips/slip_view.h"
#include "records/print_sequence.h"
#include "runtime/file_statements.h"
#include "runtime/settings_file.h"
#include "runtime/scripted_front_end.h"
#include "runtime/threads.h"
#include "support/dictionary_fixture.h"
#include "support/scripted_printing.h"

namespace brenvik::printing::slips {
namespace {

using dictionary::RecordType;
namespace rr = runtime::report;

// The fixture stores this number in the dictionary globals and add_recipient writes its print
// sequence entries under it, so the operator running the reports and the owner of the entries are
// one and the same.
constexpr std::int32_t kUser = 3;
// Height at which the first slip's band starts on a page. A field's place is this plus the slip's
// pitch plus the field's offset in the band: the recipient name of the first slip lies at 260 +
// 2010 = 2270.
constexpr int kBodyTop = 260;

class SlipFormsTest : public dictionary::testing::DictionaryTest {
 protected:
  // The members are initialised before this body runs, so printing_ is already attached when the
  // printer is named. The same printer name is used by run() and plain().
  SlipFormsTest() {
    platform::set_program_dir(BRENVIK_BIN_DIR);  // the Lookup tables the build ships
    dictionary::globals().user = kUser;
    printing_->set_printers({"Office Laser"});
  }

  // Inserts a payer and returns its AUTOINC, which add_recipient stores in PAYERAUTOINC to join
  // the two. The data type decides the stamp on the payer's slips: "1" leaves it out, "2" prints
  // AMENDED.
  std::int64_t add_payer(const std::string& name, const std::string& data_type = "1") {
    dictionary::DictionaryFile& p = file(RecordType::Payer);
    p.Open();
    // The record is primed before the fields are set and inserted after, and its number is read
    // from the same view before the file is closed.
    p.PrimeRecord();
    const dictionary::RecordView f = p.Fields();
    f.set_text("SLIPNAME_01", name);
    f.set_text("SLIPADDR_01", "1 KING ST");
    f.set_text("SLIPCITY", "TORONTO");
    f.set_text("SLIPPROV", "ON");
    f.set_text("SLIPPCODE", "M5X 1A9");
    f.set_text("YEAR", "2015");
    f.set_text("DATAORGAMCXL", data_type);
    p.Insert();
    const std::int64_t id = f.integer("AUTOINC");
    p.Close();
    return id;
  }

  // Adds the recipient and its entry in the operator's print sequence.
  std::int64_t add_recipient(std::int64_t payer, const std::string& name, std::int64_t sin,
                             const std::string& box_30 = "0") {
    dictionary::DictionaryFile& e = file(RecordType::Employee);
    e.Open();
    e.PrimeRecord();
    const dictionary::RecordView f = e.Fields();
    f.set_integer("PAYERAUTOINC", payer);
    f.set_text("NAME_01", name);
    f.set_text("ADDR_01", "2 QUEEN ST");
    f.set_text("CITY", "OTTAWA");
    f.set_text("PROV", "ON");
    f.set_text("PCODE", "K1A 0B1");
    // The number is stored as an integer, so a leading zero is lost here and has to come back in
    // print: 46454286 is expected as 046-454-286.
    f.set_integer("SIN_1", sin);
    f.set_integer("PRINT_T4E", 1);
    // 123456 cents, which the first test looks for in box 14 as 1,234.56.
    f.set_decimal("T4E_14_TOTALBENEFITSPAID", runtime::Decimal::from_cents(123456));
    // Box 30 comes in as text so that a test can choose an amount too wide for its box, such as
    // 1234567.89.
    f.set_decimal("T4E_30_TOTALREPAYMENT", runtime::Decimal::parse(box_30).value());
    e.Insert();
    const std::int64_t id = f.integer("AUTOINC");
    // The sequence entry is made from the view of the recipient just inserted, so the recipient
    // file stays open until the entry is written. The check is an EXPECT because a fatal ASSERT
    // cannot be used in a function that returns a value.
    file(RecordType::PrintOne45).Open();
    EXPECT_TRUE(records::AddToPrintSequence(kUser, kSlipJob, f));
    file(RecordType::PrintOne45).Close();
    e.Close();
    return id;
  }

  // Deletes one record by its number and leaves the print sequence alone. Entries that led to the
  // record therefore stay behind without their recipient or payer, which is the state the skipping
  // tests need.
  void remove(RecordType type, std::int64_t id) {
    dictionary::DictionaryFile& f = file(type);
    f.Open();
    // The key field is set in the record buffer first, as the fetch looks up the value it finds
    // there. The fetch then makes this record the current one, and file_delete removes that.
    f.Fields().set_integer("AUTOINC", id);
    ASSERT_EQ(f.TryFetch(f.Key("KEYAUTOINC")), 0);
    ASSERT_EQ(runtime::file_delete(f.File()), 0);
    f.Close();
  }
  void remove_recipient(std::int64_t id) { remove(RecordType::Employee, id); }

  // Runs one copy on a thread of its own, as the slip run does.
  SlipCopyOutcome run(bool three_up, bool preview, int tagged) {
    // Carries the outcome back from the thread. Its shared state exists from construction, so a
    // result set before get_future is called below is not lost.
    std::promise<SlipCopyOutcome> done;
    const int thread = runtime::start_thread([&] {
      // The thread sets up the dictionary for itself before it touches a file and takes it down
      // again as its last step, after the outcome has been handed over.
      dictionary::InitDictionary();
      FormArguments arguments;
      arguments.tagged = tagged;
      // One of the fixture's printers, given explicitly as the form is called here without the
      // copy run that would otherwise pass it on.
      arguments.printer = "Office Laser";
      done.set_value(three_up ? FormT4ESlip3UpPlain(system_, arguments, preview)
                              : FormT4ESlip2upPlain(system_, arguments, preview));
      dictionary::KillDictionary();
    });
    auto result = done.get_future();
    EXPECT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    // Joining comes before the return because the lambda refers to this function's locals, and
    // because the thread may still be in KillDictionary when the outcome is ready.
    runtime::join_thread(thread);
    return result.get();
  }

  // Lines up the pages of all print jobs in the order the jobs were made, so a test can index
  // pages without caring how they are divided into jobs.
  std::vector<rr::SharedPage> printed_pages() {
    std::vector<rr::SharedPage> pages;
    for (const rr::PrintJobRequest& job : printing_->print_jobs())
      for (const rr::SharedPage& page : job.pages) pages.push_back(page);
    return pages;
  }

  // Finds the first text whose box starts exactly at (x, y). A missing text and an empty one both
  // give "", so a comparison with "" means that nothing readable is printed there.
  static std::string text_at(const rr::PageImage& page, int x, int y) {
    for (const rr::TextItem* t : page.texts())
      if (t->box.x == x && t->box.y == y) return t->text;
    return {};
  }

  // The copy run on a thread of its own.
  SlipRunResult run_copies(const SlipCopies& copies, int tagged) {
    // Works as run() does, but lets PrintSlipCopies choose the forms and decide on the preview, so
    // the result covers all the copies together.
    std::promise<SlipRunResult> done;
    const int thread = runtime::start_thread([&] {
      dictionary::InitDictionary();
      done.set_value(PrintSlipCopies(system_, copies, tagged));
      dictionary::KillDictionary();
    });
    auto result = done.get_future();
    EXPECT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    runtime::join_thread(thread);
    return result.get();
  }

  // Describes each job as its form name and page count, for example "FormT4ESlip2upPlain 1".
  // Comparing the list checks which forms printed, in what order and how long they were.
  std::vector<std::string> jobs() {
    std::vector<std::string> out;
    for (const rr::PrintJobRequest& job : printing_->print_jobs())
      out.push_back(job.options.name + " " + std::to_string(job.pages.size()));
    return out;
  }

  // The order of these members matters, since each is built from one above it: the environment
  // variable needs the directory's path, the front end needs the window system, and the printing
  // needs the front end. They are destroyed in reverse.
  brenvik::testing::TempDir sysdir;
  brenvik::testing::ScopedEnv env{"BRENVIK_SYSDIR", sysdir.path()};
  runtime::WindowSystem system_;
  std::shared_ptr<runtime::ScriptedFrontEnd> ui_ = runtime::ScriptedFrontEnd::attach_to(system_);
  std::shared_ptr<rr::ScriptedPrinting> printing_ = fakes::attach_printing(*ui_);
};

// Chooses the copies for a run on plain paper. The government copy has no parameter and keeps its
// default. The arguments are four bare bools, so their order is the only guide: plain(true, false,
// true, true) asks for recipient, office and extra.
SlipCopies plain(bool recipient, bool payer, bool office, bool extra) {
  SlipCopies c;
  c.form_type = kPlainPaper;
  c.recipient = recipient;
  c.payer = payer;
  c.office = office;
  c.extra = extra;
  c.printer = "Office Laser";
  return c;
}

// The recipients are added out of name order, BROWN before ADAMS, so the page order shows that the
// sequence sorts them and does not follow insertion.
TEST_F(SlipFormsTest, RecipientCopyPreviewsThenPrintsEachRecipientOnItsPage) {
  const std::int64_t payer = add_payer("ALPHA LTD");
  add_recipient(payer, "BROWN, ANN", 46454286);
  add_recipient(payer, "ADAMS, BOB", 130692544);
  // Set before the run starts, because the preview is answered on the other thread while this one
  // waits.
  printing_->answer_preview(true);
  const SlipCopyOutcome outcome = run(false, true, 2);
  EXPECT_EQ(outcome.result, 1);
  EXPECT_TRUE(outcome.printed);
  EXPECT_FALSE(outcome.preview_left);
  EXPECT_EQ(outcome.slips, 2);
  ASSERT_EQ(printing_->previews().size(), 1u);
  EXPECT_EQ(printing_->previews()[0].title, "Forms Preview");
  const auto pages = printed_pages();
  ASSERT_EQ(pages.size(), 2u);
  // In name order; each page holds its recipient twice.
  EXPECT_EQ(text_at(*pages[0], 750, kBodyTop + 2010), "ADAMS, BOB");
  // The second slip on the page, one pitch lower, belongs to the same recipient as the first.
  EXPECT_EQ(text_at(*pages[0], 3450, kBodyTop + kTwoUpPitch + 1030), "130-692-544");
  EXPECT_EQ(text_at(*pages[1], 3450, kBodyTop + 1030), "046-454-286");
  EXPECT_EQ(text_at(*pages[1], 4850, kBodyTop + 2010), "ALPHA LTD");
  EXPECT_EQ(text_at(*pages[1], 1900, kBodyTop + 530), "1,234.56");
  EXPECT_EQ(printing_->print_jobs()[0].options.name, "FormT4ESlip2upPlain");
}

// With the preview answered by false, the outcome must report preview_left and not printed, and no
// print job may exist. A caller can thus tell a preview that was left from a copy that was
// printed.
TEST_F(SlipFormsTest, PreviewLeftUnprintedPrintsNothingAndSaysSo) {
  const std::int64_t payer = add_payer("ALPHA LTD");
  add_recipient(payer, "BROWN, ANN", 46454286);
  printing_->answer_preview(false);
  const SlipCopyOutcome outcome = run(false, true, 1);
  EXPECT_TRUE(outcome.preview_left);
  EXPECT_FALSE(outcome.printed);
  EXPECT_TRUE(printing_->print_jobs().empty());
}

// The run decides: a copy after the first prints without preview, whatever
// G:PREVIEWFORMS says.
TEST_F(SlipFormsTest, ACopyWithoutPreviewPrintsAtOnce) {
  // Set against the false passed to run() below, so the test fails if the form consults the
  // global.
  dictionary::globals().preview_forms = 1;
  const std::int64_t payer = add_payer("ALPHA LTD");
  add_recipient(payer, "BROWN, ANN", 46454286);
  const SlipCopyOutcome outcome = run(true, false, 1);
  EXPECT_EQ(outcome.result, 1);
  EXPECT_TRUE(outcome.printed);
  EXPECT_TRUE(printing_->previews().empty());
  EXPECT_EQ(printed_pages().size(), 1u);
}

// ALPHA's four slips take a full page and the first slot of a second. BETA does not continue in
// the free slots but starts page three. The count of 6 covers real slips only, not the blanks that
// complete page two.
TEST_F(SlipFormsTest, ThreeUpOverTwoPayersOfFourAndTwoGivesThreePages) {
  const std::int64_t a = add_payer("ALPHA LTD");
  const std::int64_t b = add_payer("BETA INC", "2");
  for (const char* name : {"A1", "A2", "A3", "A4"}) add_recipient(a, name, 46454286);
  for (const char* name : {"B1", "B2"}) add_recipient(b, name, 46454286);
  const SlipCopyOutcome outcome = run(true, false, 6);
  EXPECT_EQ(outcome.slips, 6);
  const auto pages = printed_pages();
  ASSERT_EQ(pages.size(), 3u);
  // The third slot lies two pitches below the first, at 260 + 2 * kThreeUpPitch.
  EXPECT_EQ(text_at(*pages[0], 750, kBodyTop + 2 * kThreeUpPitch + 2010), "A3");
  EXPECT_EQ(text_at(*pages[1], 750, kBodyTop + 2010), "A4");
  EXPECT_EQ(text_at(*pages[1], 750, kBodyTop + kThreeUpPitch + 2010), "");
  EXPECT_EQ(text_at(*pages[2], 750, kBodyTop + kThreeUpPitch + 2010), "B2");
  // BETA was added with data type "2", hence the stamp on its slips.
  EXPECT_EQ(text_at(*pages[2], 2110, kBodyTop + 1540), "AMENDED");
  EXPECT_EQ(printing_->print_jobs()[0].options.name, "FormT4ESlip3UpPlain");
}

// The deleted recipient's entry is still in the sequence. The form passes over it, counts it in
// skipped and still ends with result 1, so a missing recipient does not fail the copy.
TEST_F(SlipFormsTest, AnEntryWhoseRecipientIsGoneIsSkippedAndCounted) {
  const std::int64_t payer = add_payer("ALPHA LTD");
  add_recipient(payer, "ADAMS, BOB", 130692544);
  const std::int64_t gone = add_recipient(payer, "BROWN, ANN", 46454286);
  remove_recipient(gone);
  const SlipCopyOutcome outcome = run(true, false, 2);
  EXPECT_EQ(outcome.result, 1);
  EXPECT_EQ(outcome.slips, 1);
  EXPECT_EQ(outcome.skipped, 1);
  const auto pages = printed_pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(text_at(*pages[0], 750, kBodyTop + 2010), "ADAMS, BOB");
  EXPECT_EQ(text_at(*pages[0], 750, kBodyTop + kThreeUpPitch + 2010), "");
}

// Both recipients still exist here and only their payer is gone. Skipping counts entries, not
// payers: one slip and two skipped make up the three tagged.
TEST_F(SlipFormsTest, EntriesWhosePayerIsGoneAreSkippedAndCounted) {
  const std::int64_t kept = add_payer("ALPHA LTD");
  const std::int64_t gone = add_payer("BETA INC");
  add_recipient(kept, "ADAMS, BOB", 130692544);
  add_recipient(gone, "BROWN, ANN", 46454286);
  add_recipient(gone, "CLARK, CAL", 46454286);
  remove(RecordType::Payer, gone);
  const SlipCopyOutcome outcome = run(false, false, 3);
  EXPECT_EQ(outcome.slips, 1);
  EXPECT_EQ(outcome.skipped, 2);
  EXPECT_EQ(printed_pages().size(), 1u);
}

// The two amounts lie on either side of what box 30 can hold: 999999.99 fits and 1234567.89 does
// not, so just ADAMS is reported.
TEST_F(SlipFormsTest, SlipsWhoseAmountsDoNotFitAreFoundBeforePrinting) {
  const std::int64_t payer = add_payer("ALPHA LTD");
  add_recipient(payer, "ADAMS, BOB", 130692544, "1234567.89");
  add_recipient(payer, "BROWN, ANN", 46454286, "999999.99");
  // Starts at -1 so that the 0 expected below proves the function wrote the count.
  long skipped = -1;
  const std::vector<UnprintableSlip> slips = UnprintableSlips(&skipped);
  ASSERT_EQ(slips.size(), 1u);
  EXPECT_EQ(slips[0].recipient, "ADAMS, BOB");
  EXPECT_EQ(slips[0].boxes, (std::vector<std::string>{"30"}));
  EXPECT_EQ(skipped, 0);
  EXPECT_EQ(UnprintableSlipsText(slips), "ADAMS, BOB (box 30)");
  // Twelve slips exceed the ten that the text lists one by one. The remaining 12 - 10 = 2 are
  // summed up in the closing line, and "|" separates the lines.
  const std::vector<UnprintableSlip> many(12, UnprintableSlip{"X", {"22", "30"}});
  std::string expected;
  for (int i = 0; i < 10; ++i) expected += std::string(i > 0 ? "|" : "") + "X (box 22, box 30)";
  EXPECT_EQ(UnprintableSlipsText(many), expected + "|... and 2 more");
  // The flag switches the wording to French, with "case" for "box". The first entry with its
  // separator is 21 characters long, and the search for the last "|" picks out the closing line.
  EXPECT_EQ(UnprintableSlipsText(many, true).substr(0, 21), "X (case 22, case 30)|");
  EXPECT_EQ(UnprintableSlipsText(many, true).substr(UnprintableSlipsText(many, true).rfind('|')), "|... et 2 autres");
}

}  // namespace
}  // namespace brenvik::printing::slips

namespace brenvik::printing::slips {
namespace {

// Only some keys are written. The copies without a key read as not wanted, and the printer, which
// has none either, falls back to the name passed in.
TEST_F(SlipFormsTest, CopiesAreReadFromTheirSection) {
  runtime::put_ini(kSlipSection, "Rcpt", "1", "Norve.ini");
  runtime::put_ini(kSlipSection, "Office", "1", "Norve.ini");
  runtime::put_ini(kSlipSection, "FormType", "2", "Norve.ini");
  runtime::put_ini(kSlipSection, "PaperTray", "7", "Norve.ini");
  const SlipCopies c = ReadSlipCopies("Default Printer");
  EXPECT_TRUE(c.recipient && c.office);
  EXPECT_FALSE(c.government || c.payer || c.extra);
  EXPECT_EQ(c.form_type, 2);
  EXPECT_EQ(c.paper_tray, 7);
  EXPECT_EQ(c.printer, "Default Printer");
}

// Only the first copy printed is previewed; the others print at once.
TEST_F(SlipFormsTest, OnlyTheFirstCopyIsPreviewed) {
  // Three copies are asked for and one preview answer is scripted. The recipient copy uses the
  // two-up form, the office and extra copies the three-up form.
  const std::int64_t payer = add_payer("ALPHA LTD");
  add_recipient(payer, "BROWN, ANN", 46454286);
  printing_->answer_preview(true);
  const SlipRunResult run = run_copies(plain(true, false, true, true), 1);
  EXPECT_EQ(run.copies_printed, 3);
  EXPECT_FALSE(run.stopped);
  EXPECT_EQ(printing_->previews().size(), 1u);
  EXPECT_EQ(jobs(), (std::vector<std::string>{"FormT4ESlip2upPlain 1", "FormT4ESlip3UpPlain 1",
                                              "FormT4ESlip3UpPlain 1"}));
  EXPECT_EQ(dictionary::globals().preview_forms.load(), 1);  // never turned off for other threads
}

// Escape or the previewer's close button stops every later copy; a preview
// window closed any other way skips just its own copy.
TEST_F(SlipFormsTest, HowThePreviewIsLeftDecidesWhetherTheLaterCopiesPrint) {
  // One way of leaving the preview and what must follow: whether the run stops, and the jobs still
  // printed.
  struct Case {
    const char* what;
    rr::PreviewEnd end;
    bool stopped;
    std::vector<std::string> jobs;
  };
  const Case cases[] = {
      {"Escape or the close button", rr::PreviewEnd::closed, true, {}},
      {"the window closed otherwise", rr::PreviewEnd::dismissed, false,
       {"FormT4ESlip3UpPlain 1", "FormT4ESlip3UpPlain 1"}},
  };
  const std::int64_t payer = add_payer("ALPHA LTD");
  add_recipient(payer, "BROWN, ANN", 46454286);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh printing for each case, so that previews and jobs are counted from zero. jobs() reads
    // through printing_ and follows the replacement.
    printing_ = fakes::attach_printing(*ui_);
    // The first case leaves this at 1, which would otherwise carry over into the second.
    dictionary::globals().preview_cancelled = 0;
    printing_->answer_preview(c.end);
    // Payer, office and extra copies. When the payer preview is dismissed, the other two still
    // print; when it is closed, none do.
    const SlipRunResult run = run_copies(plain(false, true, true, true), 1);
    EXPECT_EQ(run.stopped, c.stopped);
    EXPECT_EQ(run.copies_printed, static_cast<int>(c.jobs.size()));
    EXPECT_EQ(jobs(), c.jobs);
    EXPECT_EQ(printing_->previews().size(), 1u);  // the payer copy; the ones after it print at once
    EXPECT_EQ(dictionary::globals().preview_cancelled.load(), c.stopped ? 1 : 0);
  }
}

// The setting is written before the run starts. No preview answer is scripted, and both copies
// must still print.
TEST_F(SlipFormsTest, WithPreviewsOffNothingIsPreviewed) {
  runtime::put_ini("Global", "PreviewFormsT4E", "0", "Norve.ini");
  const std::int64_t payer = add_payer("ALPHA LTD");
  add_recipient(payer, "BROWN, ANN", 46454286);
  const SlipRunResult run = run_copies(plain(true, true, false, false), 1);
  EXPECT_EQ(run.copies_printed, 2);
  EXPECT_TRUE(printing_->previews().empty());
}

// Recipient and payer copies are both ticked, so the form type alone keeps them from printing.
TEST_F(SlipFormsTest, OtherFormTypesPrintNothing) {
  const std::int64_t payer = add_payer("ALPHA LTD");
  add_recipient(payer, "BROWN, ANN", 46454286);
  SlipCopies c = plain(true, true, false, false);
  c.form_type = 1;
  EXPECT_EQ(run_copies(c, 1).copies_printed, 0);
  EXPECT_TRUE(printing_->print_jobs().empty());
}

// One slip that does not fit holds back the whole run, including BROWN, whose amounts do fit. The
// refusal comes before the first preview, and the operator is told the recipient and the box.
TEST_F(SlipFormsTest, SlipsThatDoNotFitAreListedAndNothingPrints) {
  const std::int64_t payer = add_payer("ALPHA LTD");
  add_recipient(payer, "ADAMS, BOB", 130692544, "1234567.89");
  add_recipient(payer, "BROWN, ANN", 46454286);
  const SlipRunResult run = run_copies(plain(true, true, false, false), 2);
  EXPECT_TRUE(run.refused);
  EXPECT_TRUE(printing_->print_jobs().empty());
  EXPECT_TRUE(printing_->previews().empty());
  ASSERT_EQ(ui_->message_boxes().size(), 1u);
  EXPECT_NE(ui_->message_boxes()[0].text.find("ADAMS, BOB (box 30)"), std::string::npos);
}

// The recipient is added and deleted at once, which leaves only its sequence entry. The run prints
// the slip that remains and then reports the other in a single message, with the same count as
// run.skipped.
TEST_F(SlipFormsTest, TheRunSaysHowManySelectedSlipsWereNotPrinted) {
  const std::int64_t payer = add_payer("ALPHA LTD");
  add_recipient(payer, "ADAMS, BOB", 130692544);
  remove_recipient(add_recipient(payer, "BROWN, ANN", 46454286));
  printing_->answer_preview(true);
  const SlipRunResult run = run_copies(plain(true, false, false, false), 2);
  EXPECT_EQ(run.copies_printed, 1);
  EXPECT_EQ(run.skipped, 1);
  ASSERT_EQ(ui_->message_boxes().size(), 1u);
  EXPECT_EQ(ui_->message_boxes()[0].text,
            "1 selected slip(s) were not printed: their recipient or payer no longer exists.");
}

}  // namespace
}  // namespace brenvik::printing::slips

namespace brenvik::printing::slips {
namespace {

// Cancel on the first copy's progress window: that copy and every copy
// after it print nothing.
TEST_F(SlipFormsTest, CancellingACopyStopsTheCopiesAfterIt) {
  // Eight recipients and three copies are set up, so there is plenty that would print if the
  // cancel were ignored.
  const std::int64_t payer = add_payer("ALPHA LTD");
  for (const char* name : {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8"}) add_recipient(payer, name, 46454286);
  std::promise<SlipRunResult> done;
  // Started by hand and not through run_copies, which would wait for the end: this thread has to
  // press Cancel while the run is under way.
  const int thread = runtime::start_thread([&] {
    dictionary::InitDictionary();
    done.set_value(PrintSlipCopies(system_, plain(true, true, true, false), 8));
    dictionary::KillDictionary();
  });
  // The progress window belongs to the thread of the run, so it is looked up by that thread's
  // number.
  const int progress = ui_->window_of(thread);
  ASSERT_NE(progress, 0);
  EXPECT_EQ(ui_->window(progress).title, "Progress...");
  ui_->accept(progress, kFormProgressCancel);
  auto result = done.get_future();
  ASSERT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  runtime::join_thread(thread);
  const SlipRunResult run = result.get();
  // Cancelling reports the run as stopped, as closing a preview does. It takes effect before the
  // first copy is previewed, so no preview answer is needed.
  EXPECT_TRUE(run.stopped);
  EXPECT_EQ(run.copies_printed, 0);
  EXPECT_TRUE(printing_->previews().empty());
  EXPECT_TRUE(printing_->print_jobs().empty());
}

}  // namespace
}  // namespace brenvik::printing::slips
