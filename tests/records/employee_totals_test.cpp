// The totals window on a thread of its own over employees written straight
// into the files: it counts the payer it was opened for and stores the
// recount into that payer, whatever payer the thread's buffer holds.

#include "records/employee_totals.h"

#include "runtime/scripted_front_end.h"
#include "runtime/threads.h"
#include "support/dictionary_fixture.h"

namespace brenvik::records {
namespace {

using dictionary::RecordType;

// Runs the totals window on a second thread while the test's own thread writes payers and
// employees and reads the stored counts back. Each thread uses its own file objects, so the window
// thread's Payer buffer can hold a different payer from the one counted. The tests read the window
// through the scripted front end, close it and join the thread; only then do they look at the
// response that thread wrote.
class TotalsTest : public dictionary::testing::DictionaryTest {
 protected:
  TotalsTest() {
    platform::set_program_dir(BRENVIK_BIN_DIR);
    // The helpers below use the Payer and Employee files without opening them, so this open has to
    // come first and last for the whole test.
    EXPECT_EQ(relations(RecordType::Employee).OpenRelated(), 0);
  }
  ~TotalsTest() override { relations(RecordType::Employee).CloseRelated(); }

  std::int32_t add_payer(std::int64_t on_file, std::int64_t slips) {
    dictionary::DictionaryFile& payer = file(RecordType::Payer);
    EXPECT_EQ(payer.PrimeRecord(), 0);
    payer.Fields().set_integer("NUMBERONFILE", on_file);
    payer.Fields().set_integer("NUMBERSLIPST4E", slips);
    EXPECT_EQ(payer.Insert(), 0);
    return static_cast<std::int32_t>(payer.Fields().integer("AUTOINC"));
  }
  // The amount is in cents: 1000 stores 10.00 in box 22.
  void add_employee(std::int32_t payer, std::int64_t print, std::int64_t box22_cents) {
    dictionary::DictionaryFile& employee = file(RecordType::Employee);
    EXPECT_EQ(employee.PrimeRecord(), 0);
    const dictionary::RecordView f = employee.Fields();
    f.set_integer("PAYERAUTOINC", payer);
    f.set_integer("PRINT_T4E", print);
    f.set_decimal("T4E_22_INCOMETAX", runtime::Decimal::from_cents(box22_cents));
    EXPECT_EQ(employee.Insert(), 0);
  }
  // Fetches by number into the test thread's own Payer buffer, so the result comes from the file
  // and not from the window, and whatever the buffer held is replaced.
  std::pair<std::int64_t, std::int64_t> stored(std::int32_t number) {
    dictionary::DictionaryFile& payer = file(RecordType::Payer);
    payer.Fields().set_integer("AUTOINC", number);
    EXPECT_EQ(payer.TryFetch(payer.Key("KEYAUTOINC")), 0);
    return {payer.Fields().integer("NUMBERONFILE"), payer.Fields().integer("NUMBERSLIPST4E")};
  }
  std::string text_of(int window, std::string_view use) {
    const runtime::WindowSnapshot w = ui_->window(window);
    return ui_->control(window, runtime::find_use(w.controls, use)).text;
  }
  // Compares the whole text, and answers 0 when no button carries it.
  int button(int window, std::string_view text) {
    for (const runtime::Control& c : ui_->window(window).controls)
      if (c.kind == runtime::ControlKind::button && c.text == text) return c.number;
    return 0;
  }

  // Opens the totals of `counted` on a thread whose Payer buffer holds `in_buffer`.
  int open(std::int32_t counted, std::int32_t in_buffer) {
    // The numbers are captured by value because open returns while the thread is still running,
    // when its parameters are gone. The fixture itself is captured by pointer, so a test must join
    // the thread before it ends.
    return runtime::start_thread([this, counted, in_buffer] {
      dictionary::InitDictionary();
      dictionary::DictionaryFile& payer = dictionary::thread_dictionary().file(RecordType::Payer);
      payer.Open();
      // The key field is set first because TryFetch looks the record up by the value in the
      // buffer.
      payer.Fields().set_integer("AUTOINC", in_buffer);
      payer.TryFetch(payer.Key("KEYAUTOINC"));
      response_ = ShowPayerTotals(system_, counted);
      payer.Close();
      dictionary::KillDictionary();
    });
  }

  runtime::WindowSystem system_;
  std::shared_ptr<runtime::ScriptedFrontEnd> ui_ = runtime::ScriptedFrontEnd::attach_to(system_);
  std::uint8_t response_ = 0;
};

TEST_F(TotalsTest, TheRecountGoesIntoThePayerCountedAndTheWindowStaysOpenUntilClosed) {
  const std::int32_t counted = add_payer(9, 9);
  const std::int32_t other = add_payer(4, 4);
  // Three employees are on file and two have the print flag, giving counts of 3 and 2. Box 22 adds
  // up to 10.00 + 2.50 = 12.50; the 5.00 of the unflagged employee and the 70.00 of the other
  // payer stay out.
  add_employee(counted, 1, 1000);
  add_employee(counted, 0, 500);
  add_employee(counted, 1, 250);
  add_employee(other, 1, 7000);
  const int thread = open(counted, other);
  const int window = ui_->window_of(thread);
  EXPECT_EQ(ui_->window(window).title, "Progress...");
  // The expected text includes the leading blanks that right-align the number: seven characters
  // for the counts, fourteen for the amount.
  EXPECT_EQ(text_of(window, "L:ONFILE"), "      3");
  EXPECT_EQ(text_of(window, "L:SLIPCOUNT"), "      2");
  EXPECT_EQ(text_of(window, "L:T4E_22"), "         12.50");
  EXPECT_EQ(ui_->window(window).focus, button(window, "Close"));
  bool complete = false;
  for (const runtime::Control& c : ui_->window(window).controls) complete = complete || c.text == "100% Complete";
  EXPECT_TRUE(complete);
  // Stored already when the pass ended; the window still shows the totals.
  EXPECT_EQ(stored(counted), (std::pair<std::int64_t, std::int64_t>{3, 2}));
  // This payer was in the window thread's buffer, so storing into the buffered record would have
  // turned its 4 and 4 into 3 and 2.
  EXPECT_EQ(stored(other), (std::pair<std::int64_t, std::int64_t>{4, 4}));
  ui_->accept(window, button(window, "Close"));
  EXPECT_TRUE(runtime::join_thread(thread));
  EXPECT_EQ(response_, 1);
  expect_sound_table_files(data.path());
}

TEST_F(TotalsTest, APayerWithoutEmployeesCountsNone) {
  // The counts start at 2 and 1, so finding zeros afterwards proves that an empty recount is
  // stored too.
  const std::int32_t empty = add_payer(2, 1);
  const int thread = open(empty, empty);
  const int window = ui_->window_of(thread);
  EXPECT_EQ(text_of(window, "L:ONFILE"), "      0");
  ui_->request_close(window);
  EXPECT_TRUE(runtime::join_thread(thread));
  EXPECT_EQ(stored(empty), (std::pair<std::int64_t, std::int64_t>{0, 0}));
}

}  // namespace
}  // namespace brenvik::records

namespace brenvik::records {
namespace {

TEST_F(TotalsTest, ThePayerOfAGoneNumberStoresNothingAndTheWindowStillCloses) {
  const std::int32_t kept = add_payer(5, 5);
  // The number asked for is 40 above the one payer this test adds, while the buffer holds that
  // payer. The response is then 2 instead of 1, and the buffered payer must keep its 5 and 5.
  const int thread = open(kept + 40, kept);
  const int window = ui_->window_of(thread);
  ui_->accept(window, button(window, "Close"));
  EXPECT_TRUE(runtime::join_thread(thread));
  EXPECT_EQ(response_, 2);
  EXPECT_EQ(stored(kept), (std::pair<std::int64_t, std::int64_t>{5, 5}));
}

}  // namespace
}  // namespace brenvik::records
