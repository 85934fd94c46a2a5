#include "gui/print/print_to_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "gui/text_codec.h"

namespace brenvik::gui {

namespace rr = runtime::report;

std::optional<QString> print_to_folder() {
  const QString folder = qEnvironmentVariable(kPrintToVariable);
  if (folder.isEmpty()) return std::nullopt;
  return folder;
}

std::unique_ptr<rr::PrintSink> print_to_folder_sink() {
  if (const auto folder = print_to_folder()) return std::make_unique<FolderPdfSink>(*folder);
  return nullptr;
}

QString job_file_name(const std::string& job_name) {
  // " Sales 1/2 " becomes "Sales 1_2". The blanks at the ends go first, so a name of blanks alone
  // counts as empty.
  QString name = to_qt(job_name).trimmed();
  for (QChar& c : name)
    if (c == '/' || c == '\\' || c.unicode() < 0x20 || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
        c == '>' || c == '|')
      c = '_';
  // "." and ".." would name folders.
  if (name.isEmpty() || name == "." || name == "..") name = QStringLiteral("Report");
  return name;
}

rr::SinkStatus FolderPdfSink::begin_job(const rr::JobOptions& options) {
  if (job_) return rr::SinkStatus::failure("a print job is already open");
  const QFileInfo folder(folder_);
  if (!folder.isDir())
    return rr::SinkStatus::failure(from_qt(QStringLiteral("The print folder %1 does not exist").arg(folder_)));
  // The job's number is taken when it ends, by a rename that never replaces
  // a file, so two jobs at once never share a name and a job that does not
  // end leaves no file under one.
  job_ = PdfSink::numbered(folder_, job_file_name(options.name));
  const rr::SinkStatus status = job_->begin_job(options);
  if (!status) job_.reset();
  return status;
}

rr::SinkStatus FolderPdfSink::page(const rr::PageImage& page) {
  if (!job_) return rr::SinkStatus::failure("no print job is open");
  // After a failure the inner sink has dropped its job, but job_ and the claimed name stay until
  // end_job() or abort_job() clears them.
  return job_->page(page);
}

rr::SinkStatus FolderPdfSink::end_job() {
  if (!job_) return rr::SinkStatus::failure("no print job is open");
  const rr::SinkStatus status = job_->end_job();
  if (status) last_path_ = job_->path();
  job_.reset();
  return status;
}

void FolderPdfSink::abort_job() {
  if (!job_) return;
  job_->abort_job();
  job_.reset();
}

}  // namespace brenvik::gui
