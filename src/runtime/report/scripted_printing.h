#pragma once
// Printing for a front end without a screen (tests and brvscript): previews
// and printer dialogs are answered at once, on the asking thread, from the
// answers queued before; print jobs are kept, and handed to a job handler
// when one is set (brvscript writes them as PDF files). What nobody
// scripted is reported to the complaint handler and answered as a user who
// closes the window would: a preview is not printed, a dialog cancelled.
//
// The printers are a list of names; the first is the default. With none, a
// print job fails with kNoPrinterMessage, as on a machine without printers.

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "runtime/report/print_requests.h"

namespace brenvik::runtime::report {

class ScriptedPrinting : public PrintFrontEnd {
 public:
  struct PreviewShown {
    std::string title;
    std::size_t pages = 0;
    bool printed = false;  // the answer given
    bool french = false;   // the language the preview was asked in
    PreviewEnd end = PreviewEnd::closed;
  };
  using JobHandler = std::function<SinkStatus(const PrintJobRequest&)>;

  ScriptedPrinting();

  // --- the script ---
  // Print, or close with the close button.
  void answer_preview(bool print);
  void answer_preview(PreviewEnd end);
  // The next printer dialog: the printer chosen, or nullopt to cancel it.
  void answer_printer_dialog(std::optional<PrinterChoice> choice);
  std::size_t unanswered() const;
  void on_complaint(std::function<void(const std::string&)> complaint);
  // Called with each preview as it is answered.
  void on_preview(std::function<void(const PreviewShown&)> observer);

  // --- the printers ---
  void set_printers(std::vector<std::string> names);
  void set_makes_copies(bool on);
  // Every print job goes to `handler` (after it is kept); none: the job
  // succeeds when its printer exists.
  void on_print_job(JobHandler handler);
  // Called with each print job and how it ended.
  void on_printed(std::function<void(const PrintJobRequest&, const SinkStatus&)> observer);

  // --- what was shown and printed ---
  std::vector<PreviewShown> previews() const;
  std::vector<PrintJobRequest> print_jobs() const;
  std::vector<PrinterDialogRequest> printer_dialogs() const;

  // --- PrintFrontEnd ---
  void show_preview(const PreviewRequest& request, std::promise<PreviewEnd> ended) override;
  void print_job(const PrintJobRequest& request, std::promise<SinkStatus> done) override;
  void show_printer_dialog(const PrinterDialogRequest& request,
                           std::promise<std::optional<PrinterChoice>> choice) override;
  std::string default_printer() override;
  std::vector<std::string> printer_names() override;
  bool printer_makes_copies(const std::string& device) override;

  static constexpr const char* kDefaultPrinter = "Office Laser";

 private:
  void complain(const std::string& what) const;

  mutable std::mutex mutex_;
  std::deque<PreviewEnd> preview_answers_;
  std::deque<std::optional<PrinterChoice>> dialog_answers_;
  std::function<void(const std::string&)> complaint_;
  std::function<void(const PreviewShown&)> preview_observer_;
  std::vector<std::string> printers_;
  bool makes_copies_ = false;
  JobHandler handler_;
  std::function<void(const PrintJobRequest&, const SinkStatus&)> printed_;
  std::vector<PreviewShown> previews_;
  std::vector<PrintJobRequest> jobs_;
  std::vector<PrinterDialogRequest> dialogs_;
};

}  // namespace brenvik::runtime::report
