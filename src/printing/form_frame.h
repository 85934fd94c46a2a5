#pragma once
// The form frame: how the slip reports (two and three to a page) and the
// label reports run. A report derives from FormReport and gives its layout,
// its view's order, range, joins and filter over the print sequence
// (PrintOne45, or the primary file it names), and its per-record work; the
// frame does the rest:
//
//   set-up    the job code and the operator (G:User) are bound as
//             "TagNumber" and "G:User" for the filter; the thread's printer
//             takes the device and paper tray given; the primary file (with
//             the files related to it) and Lookup are opened; the progress window
//             "Progress..." opens with its timer at 10 hundredths; its Cancel
//             (or Escape) ends the run cancelled.
//   the pass  the view is read on the timer, each tick reading for the
//             timer's period (or the count given); the progress
//             counts the tagged records given against the records read.
//   finish    slips: when the pass completed, the pages queued are printed
//             as one job at once when G:PREVIEWFORMS is 0 (or the caller
//             said so for this run), else shown as
//             "Forms Preview" and printed only when the user asks to print.
//             Labels: their pages went straight to the printer, and a
//             cancelled run keeps the labels already printed.
//   result    1 when the pass completed, 2 when it was cancelled, a read
//             failed or the print job failed (the user was told why; a
//             failed job is never reported as printed).
//
// What the user did with the preview is answered per run (FormOutcome): the
// copies a slip run prints after this one ask this run, not a global another
// thread may have set. G:PreviewCancelled is still set, for what reads it.
//
// One object per run, made on the thread that runs it, after its dictionary
// (InitDictionary).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "dictionary/record_types.h"
#include "framework/print_preview.h"
#include "framework/record_processor.h"
#include "framework/report_controller.h"
#include "runtime/report/layout.h"
#include "runtime/report/print_requests.h"
#include "runtime/report/view.h"

namespace brenvik::printing {

// What the caller gives a form run.
struct FormArguments {
  std::int32_t paper_tray = runtime::report::kAutoSelectTray;
  std::int32_t tagged = 0;  // the tagged records: what the progress counts up to
  std::string printer;      // the printer's device name; at most 80 characters are kept
  // Whether the slips are previewed before they print; none: as G:PREVIEWFORMS
  // says when the pass ends. A run of several copies gives its own choice
  // here, so that another thread's run cannot change it half way.
  std::optional<bool> preview;
  // Records read a tick; 0 reads for each tick's time (the timer's period).
  int records_per_tick = 0;
};

// How one run ended.
struct FormOutcome {
  std::int32_t result = 2;         // 1 the pass completed, 2 cancelled
  bool preview_cancelled = false;  // the preview was left with Escape or its close button
  bool printed = false;            // a print job went through with pages
};

enum class FormKind : std::uint8_t {
  kSlips,   // pages queued, previewed or printed at once, one job
  kLabels,  // pages straight to the printer as they finish
};

// The progress window's controls.
enum FormProgressControl : int {
  kFormProgressBar = 1,
  kFormProgressUser = 2,
  kFormProgressText = 3,
  kFormProgressCancel = 4,
};

inline constexpr std::size_t kFormPrinterLength = 80;
inline constexpr const char* kFormsPreviewTitle = "Forms Preview";
inline constexpr const char* kFormsHelpFile = "V4EZezi08.vev";

class FormReport : public framework::ReportController, protected framework::RecordProcessor {
 public:
  FormReport(runtime::WindowSystem& system, std::string procedure_name, std::int16_t job_code, FormKind kind,
             FormArguments arguments);
  ~FormReport() override;

  // Runs the report on the calling thread.
  FormOutcome RunForm();

  framework::HandlerResult SetUp() override;
  framework::HandlerResult TearDown() override;
  void OpenReport() override;

 protected:
  // ---- what a report gives ----
  virtual runtime::report::Layout& ReportLayout() = 0;
  // The view's primary file, opened with the files related to it: the print
  // sequence, unless the report reads another selection (the payer labels
  // read the payers' tags).
  virtual dictionary::RecordType PrimaryFile() const { return dictionary::RecordType::PrintOne45; }
  // Order, range, joins and filter of the view over the primary file.
  virtual void SetUpView(runtime::report::View& view) = 0;
  // The label a failed read names.
  virtual std::string PrimaryLabel() const { return "PrintOne45"; }
  // The per-record work: an override calls this base first, then prints
  // through Engine(). kStop ends the pass (completed) after this record.
  framework::HandlerResult ProcessRecord() override { return framework::RecordProcessor::ProcessRecord(); }

  void FinishReport() override;

  runtime::report::View& ReportView() const;
  std::int16_t JobCode() const { return job_code_; }
  FormKind Kind() const { return kind_; }
  const FormArguments& Arguments() const { return arguments_; }

 private:
  bool OpenFiles();
  void CloseFiles();

  const std::int16_t job_code_;
  const FormKind kind_;
  FormArguments arguments_;
  runtime::report::FrontEndPrintSink sink_;
  framework::PrintPreview preview_;
  std::unique_ptr<runtime::report::View> view_;
  bool primary_open_ = false;
  bool lookup_open_ = false;
  bool preview_cancelled_ = false;
};

}  // namespace brenvik::printing
