/*
 * Runs one slip copy through the form frame and reports how it went. An entry function builds a
 * form for one run, and RunCopy drives the frame, which calls back into the form: ProcessRecord
 * turns the current record into a slip and hands it to the derived form's layout, then
 * FinishReport prints or previews the pages. The preview flags and counts live in the form, so a
 * run starts from zero and shares them with no other run.
 */
#include "printing/slips/slip_forms.h"

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "framework/request_bytes.h"
#include "printing/slips/slip_view.h"
#include "printing/slips/three_up_slips.h"
#include "printing/slips/two_up_slips.h"

namespace brenvik::printing::slips {

namespace {

using framework::HandlerResult;

// What the two reports share: the view, the per-run preview and the counts.
class SlipForm : public FormReport {
 public:
  SlipForm(runtime::WindowSystem& system, std::string name, FormArguments arguments, bool preview)
      : FormReport(system, std::move(name), kSlipJob, FormKind::kSlips, std::move(arguments)), preview_(preview) {}

  // The counts and preview flags are filled by the callbacks during RunForm, so they are copied
  // only after it returns.
  SlipCopyOutcome RunCopy() {
    SlipCopyOutcome outcome;
    const FormOutcome form = RunForm();
    outcome.result = form.result;
    outcome.printed = form.printed;
    outcome.preview_left = preview_left_;
    outcome.preview_cancelled = preview_cancelled_;
    outcome.skipped = skipped_;
    outcome.slips = slips_;
    return outcome;
  }

 protected:
  void SetUpView(runtime::report::View& view) override { SetUpSlipView(view, false); }

  HandlerResult ProcessRecord() override {
    const HandlerResult base = FormReport::ProcessRecord();
    // A stop from the frame leaves before the slip is built, so it is neither printed nor counted
    // in slips_.
    if (base == HandlerResult::kStop) return base;
    skipped_ = ReportView().skipped_missing();
    PrintSlip(SlipOfCurrentRecord());
    ++slips_;
    return HandlerResult::kGoOn;
  }

  virtual void PrintSlip(const SlipContent& slip) = 0;

  // As the frame's own finishing, with the preview decided by the run.
  void FinishReport() override {
    // Read again because ProcessRecord sees only the skips up to its own record: with a good entry
    // followed by one whose payer is gone, it stored 0 and the total here is 1.
    if (ReportOpened()) skipped_ = ReportView().skipped_missing();
    // A run that did not complete prints nothing and leaves both preview flags false; the caller
    // has to tell it by the outcome's result.
    if (!ReportOpened() || Preview() == nullptr || response() != framework::kRequestCompleted) return;
    // Comes before both branches, so that the last page is ended whether the pages are queued
    // directly or displayed first.
    EndLastPage();
    if (!preview_) {
      PrintQueue();
      return;
    }
    if (Preview()->Display(kFormsPreviewTitle)) {
      PrintQueue();
    } else {
      preview_left_ = Preview()->LeftUnprinted();
      preview_cancelled_ = Preview()->Cancelled();
      if (preview_cancelled_) dictionary::globals().preview_cancelled = 1;  // for what reads it
    }
  }

 private:
  const bool preview_;
  bool preview_left_ = false;
  bool preview_cancelled_ = false;
  long skipped_ = 0;
  long slips_ = 0;
};

class TwoUpForm : public SlipForm {
 public:
  TwoUpForm(runtime::WindowSystem& system, FormArguments arguments, bool preview)
      : SlipForm(system, "FormT4ESlip2upPlain", std::move(arguments), preview) {}

 protected:
  runtime::report::Layout& ReportLayout() override { return report_.ReportLayout(); }
  void PrintSlip(const SlipContent& slip) override { report_.Print(Engine(), slip); }

 private:
  TwoUpSlips report_;
};

class ThreeUpForm : public SlipForm {
 public:
  ThreeUpForm(runtime::WindowSystem& system, FormArguments arguments, bool preview)
      : SlipForm(system, "FormT4ESlip3UpPlain", std::move(arguments), preview) {}

 protected:
  runtime::report::Layout& ReportLayout() override { return report_.ReportLayout(); }
  // Each payer's slips start a page: the entry's payer decides.
  void PrintSlip(const SlipContent& slip) override {
    // SlipContent carries no payer number, so it is taken from the print-sequence entry in this
    // thread's record buffer, which must still be the entry the slip was built from.
    const std::int64_t payer =
        dictionary::thread_dictionary().fields(dictionary::RecordType::PrintOne45).integer("PAYERAUTOINC");
    report_.Print(Engine(), payer, slip);
  }

 private:
  ThreeUpSlips report_;
};

}  // namespace

SlipCopyOutcome FormT4ESlip2upPlain(runtime::WindowSystem& system, const FormArguments& arguments, bool preview) {
  TwoUpForm form(system, arguments, preview);
  return form.RunCopy();
}

SlipCopyOutcome FormT4ESlip3UpPlain(runtime::WindowSystem& system, const FormArguments& arguments, bool preview) {
  ThreeUpForm form(system, arguments, preview);
  return form.RunCopy();
}

}  // namespace brenvik::printing::slips
