// The payer and recipient tag lists on real files: no operator or payer,
// the job's row filter, tagging, Continue with the payer order and the print
// sequence, and a tag whose payer is gone.

#include <future>

#include "records/job_codes.h"
#include "records/tag_payers.h"
#include "records/tag_recipients.h"
#include "records/tag_store.h"
#include "runtime/file_statements.h"
#include "runtime/scripted_front_end.h"
#include "runtime/threads.h"
#include "runtime/window_event.h"
#include "support/dictionary_fixture.h"

namespace brenvik::records {
namespace {

using dictionary::RecordType;
namespace ev = runtime::window_event;

// Opens the payer and recipient tag lists on a thread of their own and works them from the test's
// thread by control number, so these numbers must match the controls of the lists' windows. A test
// stores payers and employees, sets the operator and current payer in the shared globals, and only
// then opens a list, which reads them as it opens. Each press or highlight waits until the list's
// thread is idle before the rows are read. The list's answer comes back through a promise, and the
// stored tags and print sequence are then read from the files.
enum : int { kList = 4, kContinue = 10, kCancel, kTag, kUntag, kFlip, kPrevTag, kTagAll, kUntagAll, kFlipAll, kNextTag,
             kShowFilter };

class TagPayersTest : public dictionary::testing::DictionaryTest {
 protected:
  // A list opens only for an operator, so every test starts with number 3; the test of the missing
  // operator sets it back to 0.
  TagPayersTest() {
    platform::set_program_dir(BRENVIK_BIN_DIR);
    dictionary::globals().user = 3;
  }
  // Resets the tag store's operator, which some tests set on their own thread, so that it does not
  // carry over into a later test.
  ~TagPayersTest() override { SetTagUser(0); }

  // PrimeRecord fills in the initial values, so it has to come before the fields are set. The slip
  // count is stored as given, not counted from employees, and it is what the audit list filters
  // on.
  std::int32_t add_payer(const std::string& name, int slips) {
    dictionary::DictionaryFile& p = file(RecordType::Payer);
    p.Open();
    p.PrimeRecord();
    p.Fields().set_text("SLIPNAME_01", name);
    p.Fields().set_integer("NUMBERSLIPST4E", slips);
    p.Insert();
    const auto number = static_cast<std::int32_t>(p.Fields().integer("AUTOINC"));
    p.Close();
    return number;
  }
  // `print` decides whether the slips job takes the employee; the payer's stored slip count is
  // given separately to add_payer.
  void add_employee(std::int32_t payer, const std::string& name, bool print) {
    dictionary::DictionaryFile& e = file(RecordType::Employee);
    e.Open();
    e.PrimeRecord();
    e.Fields().set_integer("PAYERAUTOINC", payer);
    e.Fields().set_text("NAME_01", name);
    e.Fields().set_integer("PRINT_T4E", print ? 1 : 0);
    e.Insert();
    e.Close();
  }

  // Opens the list for `job`; the result arrives when it closes.
  void open(std::int16_t job, bool recipients = false) {
    // The list call returns only when its window closes, hence the separate thread, which must
    // build and release its own dictionary. The job and list kind are captured by value because
    // open() returns while the thread is still running.
    thread_ = runtime::start_thread([this, job, recipients] {
      dictionary::InitDictionary();
      result_.set_value(recipients ? TagRecipients(system_, job) : TagPayers(system_, job, true));
      dictionary::KillDictionary();
    });
    window_ = ui_->window_of(thread_);
  }
  // The answer is set before the list's thread releases its dictionary, so the join is what
  // ensures that thread is finished before the test reads the files. A promise gives out its
  // future only once, so a test that opens a second list must replace result_ first.
  std::int32_t result() {
    auto f = result_.get_future();
    EXPECT_EQ(f.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    runtime::join_thread(thread_);
    thread_ = 0;
    return f.get();
  }
  void press(int button) {
    ui_->accept(window_, button);
    ui_->wait_idle(thread_);
  }
  // Rows count from 1. Setting the selection moves only the highlight in the control; the posted
  // event is what tells the list about it.
  void highlight(int row) {
    system_.window(window_)->set_selection(kList, row);
    ui_->post(window_, runtime::Event{ev::kNewSelection, kList, 0});
    ui_->wait_idle(thread_);
  }
  // The rows as "mark name".
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    for (const std::string& item : ui_->control(window_, kList).items) {
      const std::vector<std::string> cells = runtime::list_cells(item);
      // An empty mark becomes one blank, so an untagged Alpha reads as two blanks and the name,
      // and a tagged one as "X Alpha".
      out.push_back((cells[0].empty() ? " " : cells[0]) + " " + cells[1]);
    }
    return out;
  }
  std::vector<std::string> print_sequence() {
    std::vector<std::string> out;
    dictionary::DictionaryFile& one = file(RecordType::PrintOne45);
    one.Open();
    // Setting the key starts the reading ahead of the first record in print order, so the loop
    // returns the whole sequence as "payer number, name".
    runtime::file_set_key(one.File(), one.Key("KEYPRINTSEQ"));
    while (one.TryNext() == 0)
      out.push_back(std::to_string(one.Fields().integer("PAYERAUTOINC")) + " " + one.Fields().text("NAME"));
    one.Close();
    return out;
  }

  runtime::WindowSystem system_;
  // Must stay declared after system_, which it attaches to while the members are being initialised
  // in order.
  std::shared_ptr<runtime::ScriptedFrontEnd> ui_ = runtime::ScriptedFrontEnd::attach_to(system_);
  std::promise<std::int32_t> result_;
  int thread_ = 0;
  int window_ = 0;
};

TEST_F(TagPayersTest, WithoutAnOperatorNothingOpensAndNothingIsStored) {
  dictionary::globals().user = 0;
  add_payer("Alpha", 1);
  // The answer is queued before the list is opened, because the box comes up on the other thread
  // during the opening.
  ui_->answer_message_box("Operator Required", runtime::kButtonOk);
  open(job::kAuditReport);
  EXPECT_EQ(result(), 0);
  EXPECT_EQ(ui_->message_boxes().size(), 1u);
  EXPECT_EQ(ui_->message_boxes()[0].title, "Operator Required");
}

TEST_F(TagPayersTest, TheAuditListsPayersWithSlipsAndContinueCountsTheTagged) {
  const std::int32_t alpha = add_payer("Alpha", 2);
  add_payer("Beta", 0);
  add_payer("Gamma", 1);
  dictionary::globals().current_payer = alpha;  // tagged before the list opens
  open(job::kAuditReport);
  EXPECT_EQ(ui_->window(window_).title, "Select for Audit Report - T4E - All Payers");
  // Beta has no slips and is left out, so row 2 is Gamma.
  EXPECT_EQ(rows(), (std::vector<std::string>{"X Alpha", "  Gamma"}));
  highlight(2);
  press(kTag);
  EXPECT_EQ(rows(), (std::vector<std::string>{"X Alpha", "X Gamma"}));
  press(kShowFilter);
  EXPECT_EQ(ui_->window(window_).title, "Select for Audit Report - T4E Tagged Payers Only");
  press(kContinue);
  EXPECT_EQ(result(), 2);
  // The jobs read the selection in the payers' name order.
  dictionary::DictionaryFile& tags = file(RecordType::TagFile_);
  tags.Open();
  // This reads every tag on file, whatever its job; the count is right because only the audit list
  // has stored tags in this test.
  runtime::file_set_key(tags.File(), tags.Key("PAYERKEY"));
  std::vector<std::string> names;
  while (tags.TryNext() == 0) names.push_back(tags.Fields().text("SUMNAME"));
  tags.Close();
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Gamma"}));
}

TEST_F(TagPayersTest, ARecipientJobBuildsThePrintSequenceOfPrintableRecipients) {
  const std::int32_t alpha = add_payer("Alpha", 2);
  const std::int32_t beta = add_payer("Beta", 1);
  add_employee(alpha, "Smith", true);
  add_employee(alpha, "Jones", false);
  add_employee(alpha, "Brown", true);
  add_employee(beta, "White", true);
  open(job::kT4ESlips);
  press(kTagAll);
  EXPECT_EQ(rows(), (std::vector<std::string>{"X Alpha", "X Beta"}));
  press(kContinue);
  // For this job the answer counts recipients, not payers: two payers are tagged, and of their
  // four employees Jones is not printable, which leaves 3. Brown comes before Smith although
  // stored later, since names are ordered within each payer.
  EXPECT_EQ(result(), 3);
  EXPECT_EQ(print_sequence(), (std::vector<std::string>{std::to_string(alpha) + " Brown", std::to_string(alpha) + " Smith",
                                                        std::to_string(beta) + " White"}));
}

// The sequence is written in batches: a selection over several of them
// keeps every recipient, once, and counts them all.
TEST_F(TagPayersTest, APrintSequenceOfHundredsKeepsEveryRecipientOnce) {
  const std::int32_t alpha = add_payer("Alpha", 250);
  // Starting at 1000 gives all the names four digits, so name order is also number order; without
  // it R10 would sort before R2.
  for (int i = 0; i < 250; ++i) add_employee(alpha, "R" + std::to_string(1000 + i), true);
  open(job::kT4ESlips);
  press(kTagAll);
  press(kContinue);
  EXPECT_EQ(result(), 250);
  const std::vector<std::string> sequence = print_sequence();
  ASSERT_EQ(sequence.size(), 250u);
  EXPECT_EQ(sequence.front(), std::to_string(alpha) + " R1000");
  EXPECT_EQ(sequence.back(), std::to_string(alpha) + " R1249");
}

TEST_F(TagPayersTest, NothingPrintableAsksWhetherToCancel) {
  const std::int32_t alpha = add_payer("Alpha", 0);
  add_employee(alpha, "Jones", false);
  // The answers are used in the order queued: the first Continue gets No, the second Yes.
  ui_->answer_message_box("No Records Selected", runtime::kButtonNo);
  ui_->answer_message_box("No Records Selected", runtime::kButtonYes);
  open(job::kT4ESlips);
  press(kTag);
  press(kContinue);  // No: the list stays
  EXPECT_EQ(ui_->window_of(thread_), window_);
  press(kContinue);  // Yes: it ends with nothing
  EXPECT_EQ(result(), 0);
}

TEST_F(TagPayersTest, OpeningClearsTheEarlierSelectionAndATagOfADeletedPayerIsDropped) {
  const std::int32_t alpha = add_payer("Alpha", 1);
  // The tags below must belong to operator 3, the one the list works for, or opening the list
  // would not touch them.
  SetTagUser(3);
  TagRecord(job::kInternetFile, 999, "999");  // an earlier selection, of a payer long gone
  TagRecord(job::kAuditReport, 999, "999");   // another job's: left alone
  open(job::kAuditReport);
  press(kUntagAll);
  EXPECT_EQ(rows(), (std::vector<std::string>{"  Alpha"}));
  // Alpha was just untagged, so the flip tags it and the answer is 1.
  press(kFlip);
  press(kContinue);
  EXPECT_EQ(result(), 1);
  // The list was opened for the audit report, so it clears only that job's tags, and the same
  // payer number tagged for the internet file remains.
  EXPECT_EQ(IsTagged(job::kInternetFile, 999), 1);
  EXPECT_EQ(IsTagged(job::kAuditReport, alpha), 1);
  // The gone payer's tag of this job is no part of the selection any more.
  EXPECT_EQ(IsTagged(job::kAuditReport, 999), 0);
}

TEST_F(TagPayersTest, NextTagFindsTheFollowingTaggedPayerOrSaysThereIsNone) {
  for (const char* name : {"A", "B", "C", "D"}) add_payer(name, 1);
  open(job::kRecipientList);
  highlight(3);
  press(kTag);
  highlight(1);
  // The search starts after the highlighted row: from row 1 it stops at C on row 3, and from there
  // it finds nothing, as it neither counts the current row nor wraps round to the top.
  press(kNextTag);
  EXPECT_EQ(ui_->control(window_, kList).selection, 3);
  press(kNextTag);
  ASSERT_FALSE(ui_->message_boxes().empty());
  EXPECT_EQ(ui_->message_boxes().back().text, "There are no more tagged records!");
  press(kCancel);
  EXPECT_EQ(result(), 0);
}

TEST_F(TagPayersTest, RecipientsOfTheCurrentPayerOnlyAndForTheSlipsOnlyThePrintable) {
  const std::int32_t alpha = add_payer("Alpha", 2);
  const std::int32_t beta = add_payer("Beta", 1);
  add_employee(alpha, "Smith", true);
  add_employee(alpha, "Jones", false);
  add_employee(alpha, "Brown", true);
  add_employee(beta, "White", true);
  dictionary::globals().current_payer = alpha;
  open(job::kT4ESlips, true);
  EXPECT_EQ(ui_->window(window_).title, "Select for T4E Slips - All Employees");
  // White belongs to Beta and Jones is not printable. This list marks its rows with an asterisk
  // where the payer list uses X.
  EXPECT_EQ(rows(), (std::vector<std::string>{"  Brown", "  Smith"}));
  dictionary::globals().current_payer = beta;  // the list keeps the payer it opened on
  highlight(2);
  press(kTag);
  EXPECT_EQ(rows(), (std::vector<std::string>{"  Brown", "* Smith"}));
  press(kContinue);
  EXPECT_EQ(result(), 1);
  EXPECT_EQ(print_sequence(), std::vector<std::string>{std::to_string(alpha) + " Smith"});
}

TEST_F(TagPayersTest, ALeftClickOnARowsMarkFlipsThatRowAndElsewhereOnlyHighlightsIt) {
  const std::int32_t alpha = add_payer("Alpha", 2);
  add_payer("Beta", 1);
  add_employee(alpha, "Smith", true);
  add_employee(alpha, "Brown", true);
  struct Click {
    int row;
    int column;
    std::vector<std::string> after;
  };
  // The payer list and the recipient list: a click on the mark of a row
  // that is not the current one flips that row, not the current one.
  for (bool recipients : {false, true}) {
    // The payer list tags the current payer as it opens, so none is set there and both rows start
    // unmarked; the recipient list cannot open without one.
    dictionary::globals().current_payer = recipients ? alpha : 0;
    open(recipients ? job::kT4ESlips : job::kAuditReport, recipients);
    const std::string mark = recipients ? "*" : "X";
    // The clicks build on each other, so their order matters. With row 1 current, the first marks
    // row 2, the second hits its name and changes nothing, the third marks row 1, and the last
    // takes the mark off row 2 again.
    const std::vector<Click> clicks = {
        {2, 1, {"  " + std::string(recipients ? "Brown" : "Alpha"), mark + " " + (recipients ? "Smith" : "Beta")}},
        {2, 2, {"  " + std::string(recipients ? "Brown" : "Alpha"), mark + " " + (recipients ? "Smith" : "Beta")}},
        {1, 1, {mark + " " + (recipients ? "Brown" : "Alpha"), mark + " " + (recipients ? "Smith" : "Beta")}},
        {2, 1, {mark + " " + (recipients ? "Brown" : "Alpha"), "  " + std::string(recipients ? "Smith" : "Beta")}},
    };
    for (const Click& c : clicks) {
      ASSERT_TRUE(system_.user_list_click(window_, kList, c.row, c.column));
      ui_->wait_idle(thread_);
      EXPECT_EQ(ui_->control(window_, kList).selection, c.row);
      EXPECT_EQ(rows(), c.after) << "row " << c.row << " column " << c.column;
    }
    press(kCancel);
    // Cancel answers 0 even though a row is still tagged.
    EXPECT_EQ(result(), 0);
    result_ = {};  // the next list's answer
  }
}

TEST_F(TagPayersTest, RecipientListWithoutACurrentPayerDoesNotOpenAndUntagAllTakesOnlyTheListed) {
  ui_->answer_message_box("Payer Required", runtime::kButtonOk);
  open(job::kRecipientLabels, true);
  EXPECT_EQ(result(), 0);
  const std::int32_t alpha = add_payer("Alpha", 1);
  add_employee(alpha, "Smith", false);
  add_employee(alpha, "Jones", false);
  dictionary::globals().current_payer = alpha;
  // The refused opening above has already used up the first promise.
  result_ = std::promise<std::int32_t>();
  open(job::kRecipientLabels, true);  // labels take every recipient
  press(kTagAll);
  EXPECT_EQ(rows(), (std::vector<std::string>{"* Jones", "* Smith"}));
  press(kShowFilter);
  // With only tagged rows shown, taking off all the tags leaves no row that passes the filter.
  press(kUntagAll);
  EXPECT_TRUE(rows().empty());
  EXPECT_TRUE(ui_->control(window_, kTag).disabled);  // nothing to tag in an empty list
  press(kCancel);
  EXPECT_EQ(result(), 0);
}

}  // namespace
}  // namespace brenvik::records
