// ShowTotalsT4E: the totals window over one payer's employees.

#include "records/employee_totals.h"

#include <array>
#include <string>

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "framework/bound_field.h"
#include "framework/request_bytes.h"
#include "framework/screen_text.h"
#include "framework/window_controller.h"
#include "records/interface_language.h"
#include "records/controls.h"
#include "records/employee_counts.h"
#include "records/employees.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"
#include "runtime/thread_context.h"
#include "runtime/threads.h"
#include "runtime/window_event.h"

namespace brenvik::records {
namespace {

using dictionary::RecordType;
using framework::HandlerResult;
using runtime::Decimal;
namespace ev = runtime::window_event;

// Records read per step; Cancel is answered between steps.
constexpr int kRecordsPerStep = 200;
// A tenth of a second. It does not set the pace of the pass, because each unfinished step posts
// its own timer event.
constexpr int kTimerHundredths = 10;


// One row of the window: the prompt, the record field that is added up, and the picture its total
// is shown with.
struct TotalBox {
  const char* label;
  const char* field;
  const char* picture;
};

// A box's position here is also its index in totals_ and decides its control numbers and its row,
// so all of these follow when an entry is added or moved.
constexpr std::array<TotalBox, 14> kTotalBoxes{{
    {"14 Total benefits paid", "T4E_14_TOTALBENEFITSPAID", "@n14.2"},
    {"15 Regular benefits", "T4E_15_REGULARBENEFITS", "@n14.2"},
    {"17 Employment benefits", "T4E_17_EMPLOYMENTBENEFITS", "@n14.2"},
    {"18 Tax exempt benefits", "T4E_18_TAXEXEMPTBENEFITS", "@n14.2"},
    {"20 Tuition - taxable", "T4E_20_TUITIONTAXABLE", "@n14.2"},
    {"21 Tuition non-taxable", "T4E_21_TUITIONNONTAXABLE", "@n14.2"},
    {"22 Income tax", "T4E_22_INCOMETAX", "@n14.2"},
    {"23 Income tax Quebec", "T4E_23_INCOMETAXQUE", "@n14.2"},
    {"24 Non-resident tax", "T4E_24_NONRESIDENTTAX", "@n14.2"},
    {"26 Overpayment repaid", "T4E_26_OVERPAYMENTREPAID", "@n14.2"},
    {"27 Income tax reversal", "T4E_27_REVERSAL_INCOMETAX", "@n14.2"},
    {"30 Total repayment", "T4E_30_TOTALREPAYMENT", "@n14.2"},
    {"33 Consolidated revenue", "T4E_33_CONSOLIDATEDREVENUE", "@n-15.2"},
    {"36 Quebec parental", "T4E_36_QUEPARENTAL", "@n-15.2"},
}};

// The box controls take two numbers each from 10 on: 14 boxes use 10 to 37. They must stay below
// kProgress, which leaves room for 20 boxes.
enum TotalsControl : int {
  kOnFilePrompt = 1,
  kOnFile,
  kSlipsPrompt,
  kSlips,
  kBoxes = 10,  // a prompt and a display per box
  kProgress = 50,
  kPercent,
  kFreeText,
  kCancel,
  kClose,
};

// The display has the odd number and its prompt the even one just before: index 0 gives 11 with
// prompt 10, index 13 gives 37 with prompt 36.
int total_display(std::size_t index) { return kBoxes + 2 * static_cast<int>(index) + 1; }

// Runs the pass inside the window's own event loop. SetUp places the employee file before the
// payer's first record, and the open-window event starts the first Step. Each Step reads a batch
// and posts a timer event for the next, until the payer's records run out and PassEnded shows the
// final totals and stores the counts. ended_ says the reading is over, done_ that nothing is left
// to store; closing depends on both.
class TotalsWindow final : public framework::WindowController {
 public:
  TotalsWindow(runtime::WindowSystem& system, std::int32_t payer)
      : WindowController(system, "ShowTotalsT4E"), d_(dictionary::thread_dictionary()), payer_(payer) {
    totals_.fill(Decimal::from_cents(0));
  }

  // Each file's flag is set right after it opens, so TearDown closes just what was opened when a
  // later step stops the set-up.
  HandlerResult SetUp() override {
    if (WindowController::SetUp() == HandlerResult::kStop) return HandlerResult::kStop;
    if (d_.relations(RecordType::Employee).OpenRelated() != 0) return HandlerResult::kStop;
    employees_open_ = true;
    if (d_.file(RecordType::Payer).Open() != 0) return HandlerResult::kStop;
    payer_open_ = true;
    dictionary::DictionaryFile& employees = d_.file(RecordType::Employee);
    runtime::file_send(employees.File(), "QUICKSCAN=on");
    // Needs the payer file open, so it comes after that step.
    expected_ = ExpectedCount();
    // From the payer's first employee in KEYPAYER order.
    runtime::file_clear(employees.File(), runtime::kClearLowest);
    // With the rest of the record cleared to its lowest values, the key built from this payer
    // number sorts ahead of the payer's employees, and the first read then gives the first of
    // them.
    employees.Fields().set_integer("PAYERAUTOINC", payer_);
    runtime::file_set_key_key(employees.File(), employees.Key("KEYPAYER"));
    runtime::current_thread_context().errors().clear_error();

    OpenWindow(Spec());
    window().set_timer(kTimerHundredths);
    window().set_text(kPercent, "0% Completed");
    window().set_text(kFreeText, "");
    Show();
    // The answer stays "cancelled" until Store succeeds, so every earlier way out reports that
    // nothing was stored.
    set_response(framework::kRequestCancelled);
    return HandlerResult::kGoOn;
  }

  // Quick scan is switched off before the file is closed, undoing what SetUp switched on. Clearing
  // the flags keeps a second call from closing the files again.
  HandlerResult TearDown() override {
    if (employees_open_) {
      runtime::file_send(d_.file(RecordType::Employee).File(), "QUICKSCAN=off");
      d_.relations(RecordType::Employee).CloseRelated();
    }
    if (payer_open_) d_.file(RecordType::Payer).Close();
    employees_open_ = payer_open_ = false;
    return WindowController::TearDown();
  }

  HandlerResult HandleAccepted(const runtime::Event& event) override {
    if (event.control == kCancel) {
      // Cancel stores nothing, during the pass or after it.
      done_ = true;
      return HandlerResult::kStop;
    }
    if (event.control == kClose) return CloseAsked();
    return WindowController::HandleAccepted(event);
  }

  HandlerResult HandleWindowEvent(const runtime::Event& event) override {
    if (event.code == ev::kOpenWindow || event.code == ev::kTimer) {
      // Timer events can still be queued when the pass ends; the test keeps them from reading on
      // and storing again.
      if (!ended_) Step();
      return HandlerResult::kGoOn;
    }
    if (event.code == ev::kCloseRequest) {
      // The two answers are turned round for a close request: where CloseAsked agrees with kStop
      // the event goes on and the window may close, and where it refuses, kDone ends the event
      // here.
      return CloseAsked() == HandlerResult::kStop ? HandlerResult::kGoOn : HandlerResult::kDone;
    }
    return WindowController::HandleWindowEvent(event);
  }

 private:
  runtime::WindowSpec Spec() const {
    runtime::WindowSpec spec;
    spec.title = "Progress...";
    spec.kind = runtime::WindowKind::dialog;
    spec.modal = true;
    spec.controls = {
        prompt(kOnFilePrompt, "On file", 8, 8, 60),
        display(kOnFile, "L:ONFILE", "@n7", 100, 6, 40),
        prompt(kSlipsPrompt, "T4E slips", 8, 22, 60),
        display(kSlips, "L:SLIPCOUNT", "@n7", 100, 20, 40),
    };
    for (std::size_t i = 0; i < kTotalBoxes.size(); ++i) {
      const int y = 40 + 14 * static_cast<int>(i);
      spec.controls.push_back(prompt(total_display(i) - 1, kTotalBoxes[i].label, 8, y, 90));
      // The variable name takes the two digits after "T4E_": "T4E_14_TOTALBENEFITSPAID" gives
      // "L:T4E_14". A field added to the table must keep that form.
      spec.controls.push_back(display(total_display(i), std::string("L:T4E_") + std::string(kTotalBoxes[i].field).substr(4, 2),
                                      kTotalBoxes[i].picture, 100, y - 2, 64));
    }
    runtime::Control bar = placed(runtime::make_control(kProgress, runtime::ControlKind::progress), 8, 242, 156, 8);
    spec.controls.push_back(bar);
    spec.controls.push_back(prompt(kPercent, "", 8, 254, 156));
    spec.controls.push_back(prompt(kFreeText, "", 8, 266, 156));
    spec.controls.push_back(button(kCancel, "Cancel", 60, 280));
    spec.controls.push_back(button(kClose, "Close", 110, 280));
    return spec;
  }

  // The stored count is the best guess of how far the pass has come.
  std::int64_t ExpectedCount() {
    dictionary::DictionaryFile& payer = d_.file(RecordType::Payer);
    payer.Fields().set_integer("AUTOINC", payer_);
    // A payer that cannot be fetched counts as 0 expected, which Step shows as a fixed 50 percent.
    // The count serves the progress bar alone and never limits the pass.
    const std::int64_t count = payer.TryFetch(payer.Key("KEYAUTOINC")) == 0 ? payer.Fields().integer("NUMBERONFILE") : 0;
    runtime::current_thread_context().errors().clear_error();
    return count;
  }

  // Reads up to kRecordsPerStep records and returns to the event loop. With exactly 200 employees
  // the first step reads them all, and a second one is needed to find the end.
  void Step() {
    dictionary::DictionaryFile& employees = d_.file(RecordType::Employee);
    const dictionary::RecordView f = employees.Fields();
    for (int n = 0; n < kRecordsPerStep; ++n) {
      // Key order keeps one payer's employees together, so the first record of another payer ends
      // the pass just as the end of the file does.
      if (employees.TryNext() != 0 || f.integer("PAYERAUTOINC") != payer_) {
        runtime::current_thread_context().errors().clear_error();
        PassEnded();
        return;
      }
      ++on_file_;
      // Every employee counts as on file, but only those with the print flag set add to the boxes
      // and to the slips.
      if (f.integer("PRINT_T4E") != 0) {
        for (std::size_t i = 0; i < kTotalBoxes.size(); ++i) totals_[i] = totals_[i] + f.decimal(kTotalBoxes[i].field);
        ++slips_;
      }
    }
    Show();
    // The stored count may be too low, so the figure is held at 99 until the end is really
    // reached: with 300 expected, 200 read gives 66, and 400 read would give 133 but shows 99.
    const std::int64_t percent = expected_ > 0 ? std::min<std::int64_t>(99, on_file_ * 100 / expected_) : 50;
    window().change_control(kProgress, [percent](runtime::Control& c) { c.progress = static_cast<int>(percent); });
    window().set_text(kPercent, std::to_string(percent) + "% Completed");
    // The next step follows at once; the queue lets a Cancel in between.
    system().post(runtime::current_thread(), runtime::Event{ev::kTimer, 0, 0});
  }

  void PassEnded() {
    // Set before Store, as CloseAsked refuses to close while the pass is still running.
    ended_ = true;
    window().set_timer(0);
    // The last step returns before its own Show, so the records it read appear only through this
    // call.
    Show();
    window().change_control(kProgress, [](runtime::Control& c) { c.progress = 100; });
    window().set_text(kPercent, interface_in_french() ? "Fini" : "100% Complete");
    window().set_focus(kClose);
    Store();
  }

  // The recount into the payer that was counted, fetched again by its number.
  // A payer deleted meanwhile has no counts left to store: the window then
  // closes as it would after storing, rather than refusing every close.
  void Store() {
    const int rc = store_payer_counts(d_.file(RecordType::Payer), payer_, on_file_, slips_);
    if (rc == 0) set_response(framework::kRequestCompleted);
    // Any other failure leaves done_ false, and the next request to close tries to store again.
    done_ = rc == 0 || rc == runtime::kRecordNotFound;
    runtime::current_thread_context().errors().clear_error();
  }

  // Shared by the Close button and the window's close request. If storing fails once more the
  // window stays open, and Cancel is then the way out.
  HandlerResult CloseAsked() {
    if (!ended_) return HandlerResult::kDone;  // the pass goes on; Cancel stops it
    if (!done_) Store();
    return done_ ? HandlerResult::kStop : HandlerResult::kDone;
  }

  // SetUp calls this before the first record is read, so the window opens with zeros instead of
  // empty boxes.
  void Show() {
    window().set_text(kOnFile, Formatted(Decimal::from_int(on_file_), "@n7"));
    window().set_text(kSlips, Formatted(Decimal::from_int(slips_), "@n7"));
    for (std::size_t i = 0; i < kTotalBoxes.size(); ++i)
      window().set_text(total_display(i), Formatted(totals_[i], kTotalBoxes[i].picture));
  }

  static std::string Formatted(Decimal value, const char* picture) {
    return framework::format_for_screen(*framework::local_number(value), picture);
  }

  dictionary::ThreadDictionary& d_;
  // Fixed for the life of the window, so a change of the current payer during the pass affects
  // neither the reading nor the storing.
  const std::int32_t payer_;
  // Same order as kTotalBoxes, whose size it takes.
  std::array<Decimal, kTotalBoxes.size()> totals_;
  std::int64_t on_file_ = 0;
  std::int64_t slips_ = 0;
  std::int64_t expected_ = 0;
  bool ended_ = false;
  // Set by Cancel, by a successful store, or when the payer no longer exists.
  bool done_ = false;
  bool employees_open_ = false;
  bool payer_open_ = false;
};

}  // namespace

std::uint8_t ShowPayerTotals(runtime::WindowSystem& system, std::int32_t payer_number) {
  TotalsWindow totals(system, payer_number);
  return totals.Run();
}

// The current payer is read once, here, and handed on as a plain number.
std::uint8_t ShowTotalsT4E(runtime::WindowSystem& system) {
  return ShowPayerTotals(system, dictionary::globals().current_payer.load());
}

}  // namespace brenvik::records
