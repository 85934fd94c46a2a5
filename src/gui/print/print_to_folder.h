#pragma once
// Printing to a folder instead of a printer: when BRENVIK_PRINT_TO names a
// folder, every print job is written there as a PDF named after the job,
// "<job name>-<n>.pdf", n the first number free when the job ends, so that
// no file is ever replaced. Tests and checks from outside use it.

#include <QString>
#include <memory>
#include <optional>

#include "gui/print/pdf_sink.h"
#include "runtime/report/print_sink.h"

namespace brenvik::gui {

inline constexpr const char* kPrintToVariable = "BRENVIK_PRINT_TO";

// The folder BRENVIK_PRINT_TO names, when it is set and not empty.
std::optional<QString> print_to_folder();

// The job name as a file name: characters a file name cannot hold become
// '_', and an empty name becomes "Report".
QString job_file_name(const std::string& job_name);

// The sink every print job goes to while BRENVIK_PRINT_TO is set; none
// (the printer is to be used) otherwise.
std::unique_ptr<runtime::report::PrintSink> print_to_folder_sink();

// Each job a new numbered PDF in `folder`.
class FolderPdfSink : public runtime::report::PrintSink {
 public:
  explicit FolderPdfSink(QString folder) : folder_(std::move(folder)) {}

  runtime::report::SinkStatus begin_job(const runtime::report::JobOptions& options) override;
  runtime::report::SinkStatus page(const runtime::report::PageImage& page) override;
  runtime::report::SinkStatus end_job() override;
  void abort_job() override;

  // The file of the job that ended well last ("" before any).
  const QString& last_path() const { return last_path_; }

 private:
  QString folder_;
  QString last_path_;
  std::unique_ptr<PdfSink> job_;
};

}  // namespace brenvik::gui
