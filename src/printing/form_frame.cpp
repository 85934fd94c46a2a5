/*
 * Runs one report from a prepared view to its finished pages, with a progress window and a cancel
 * button. SetUp opens the files, builds the view and hands view, layout and sink to the base
 * controller, which drives the pass; FinishReport decides what becomes of the pages, and TearDown
 * releases what SetUp took. The response starts as cancelled, and RunForm translates its final
 * value into the outcome. The virtual hooks for the primary file, view and layout are called
 * during SetUp, once the derived object is complete.
 */
#include "printing/form_frame.h"

#include <utility>

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "framework/request_bytes.h"
#include "records/controls.h"
#include "runtime/decimal.h"

namespace brenvik::printing {
namespace {

using dictionary::RecordType;
using framework::HandlerResult;

// A tenth of a second between ticks; with no record count given, it is also how long each tick
// reads.
constexpr int kTimerHundredths = 10;

runtime::WindowSpec ProgressWindow() {
  runtime::WindowSpec spec;
  spec.title = "Progress...";
  spec.size = {142, 59};
  runtime::Control bar = records::placed(runtime::make_control(kFormProgressBar, runtime::ControlKind::progress), 15, 15, 111, 12);
  // The bar counts in percent, whatever the number of records.
  bar.range_low = 0;
  bar.range_high = 100;
  spec.controls.push_back(bar);
  runtime::Control user = records::prompt(kFormProgressUser, "", 0, 3, 141);
  spec.controls.push_back(user);
  spec.controls.push_back(records::prompt(kFormProgressText, "", 0, 30, 141));
  runtime::Control cancel = records::button(kFormProgressCancel, "Cancel", 45, 42, 50);
  cancel.escape_button = true;
  spec.controls.push_back(cancel);
  return spec;
}

}  // namespace

FormReport::FormReport(runtime::WindowSystem& system, std::string procedure_name, std::int16_t job_code,
                       FormKind kind, FormArguments arguments)
    : ReportController(system, std::move(procedure_name)),
      job_code_(job_code),
      kind_(kind),
      arguments_(std::move(arguments)),
      sink_(system),
      preview_(system) {
  if (arguments_.printer.size() > kFormPrinterLength) arguments_.printer.resize(kFormPrinterLength);
}

FormReport::~FormReport() = default;

FormOutcome FormReport::RunForm() {
  FormOutcome outcome;
  const std::uint8_t response = Run();
  // Anything but a completed request gives 2. Leaving the preview does not touch the response in
  // FinishReport, so a run can end with result 1 and preview_cancelled set.
  outcome.result = response == framework::kRequestCompleted ? 1 : 2;
  outcome.preview_cancelled = preview_cancelled_;
  outcome.printed = Printed();
  return outcome;
}

HandlerResult FormReport::SetUp() {
  const HandlerResult base = ReportController::SetUp();
  if (base == HandlerResult::kStop) return base;
  // Until the pass ends otherwise, closing is a cancel.
  set_response(framework::kRequestCancelled);

  runtime::report::PrinterSettings& printer = runtime::report::thread_printer();
  printer.device = arguments_.printer;
  printer.paper_tray = arguments_.paper_tray;

  if (!OpenFiles()) return HandlerResult::kStop;
  dictionary::ThreadDictionary& d = dictionary::thread_dictionary();
  // The view refers to the primary file, so the files are opened first.
  view_ = std::make_unique<runtime::report::View>(d.file(PrimaryFile()).File());
  // Copied so that the bound function holds the value itself and no pointer to this object; the
  // user number, in contrast, is read afresh at each evaluation.
  const std::int16_t job = job_code_;
  view_->names().bind_number("TagNumber", [job] { return runtime::Decimal::from_int(job); });
  view_->names().bind_number("G:User",
                             [] { return runtime::Decimal::from_int(dictionary::globals().user.load()); });
  // Comes after the two bindings because the report's filter uses those names.
  SetUpView(*view_);

  OpenWindow(ProgressWindow());
  SetView(*view_, PrimaryLabel());
  SetQuickScan(true);
  SetProgress({kFormProgressBar, kFormProgressText, "% Completed"});
  SetProcessor(*this, kTimerHundredths);
  SetRecordsPerTick(arguments_.records_per_tick);
  SetResponseButtons(0, kFormProgressCancel);
  SetReport(ReportLayout());
  SetSink(sink_);
  window().set_text(kFormProgressUser, "");
  if (kind_ == FormKind::kSlips) AttachPreview(preview_);
  BindHelp(kFormsHelpFile, {});
  return HandlerResult::kGoOn;
}

void FormReport::OpenReport() {
  ReportController::OpenReport();
  // Set after the base has opened the report, so that the tagged count is the total the progress
  // works with.
  SetRecordsToRead(arguments_.tagged);
}

void FormReport::FinishReport() {
  // Label pages have already gone to the printer, so the base's ending is enough; slips go on to
  // the queue handling below.
  if (kind_ == FormKind::kLabels) {
    ReportController::FinishReport();
    return;
  }
  // A cancelled or failed pass returns here, and none of its queued slips are printed.
  if (!ReportOpened() || Preview() == nullptr || response() != framework::kRequestCompleted) return;
  // The last page must be closed before the queue is shown or printed, or it would be incomplete.
  EndLastPage();
  // The run's own choice wins, even when it is false; the global is consulted only when none was
  // given.
  const bool preview = arguments_.preview.value_or(dictionary::globals().preview_forms.load() != 0);
  if (!preview) {
    PrintQueue();
    return;
  }
  // When the user neither asks to print nor cancels, nothing is printed and no flag is set.
  if (Preview()->Display(kFormsPreviewTitle)) {
    PrintQueue();
  } else if (Preview()->Cancelled()) {
    preview_cancelled_ = true;
    dictionary::globals().preview_cancelled = 1;
  }
}

HandlerResult FormReport::TearDown() {
  const HandlerResult result = ReportController::TearDown();
  CloseFiles();
  // A set-up that stopped at the files leaves no view, hence the null test.
  if (view_ != nullptr) view_->names().forget_all();
  view_.reset();
  BindHelp({}, {});
  return result;
}

runtime::report::View& FormReport::ReportView() const { return *view_; }

bool FormReport::OpenFiles() {
  dictionary::ThreadDictionary& d = dictionary::thread_dictionary();
  if (d.relations(PrimaryFile()).OpenRelated() != 0) return false;
  // Each flag is set only after its open succeeded, so if Lookup fails, CloseFiles closes just the
  // primary file.
  primary_open_ = true;
  if (d.relations(RecordType::Lookup).OpenRelated() != 0) return false;
  lookup_open_ = true;
  return true;
}

void FormReport::CloseFiles() {
  dictionary::ThreadDictionary& d = dictionary::thread_dictionary();
  if (lookup_open_) d.relations(RecordType::Lookup).CloseRelated();
  if (primary_open_) d.relations(PrimaryFile()).CloseRelated();
  // Clearing the flags makes a second call do nothing.
  lookup_open_ = primary_open_ = false;
}

}  // namespace brenvik::printing
