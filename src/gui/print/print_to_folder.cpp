/*
 * Sends a print job to a new numbered PDF in the folder an environment variable names.
 * FolderPdfSink claims a free file name, then hands the job to an inner PdfSink made for that job
 * alone. The claim is an empty file, which the finished PDF replaces; a failed start, a failed end
 * or an abort removes it.
 */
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
  const QString base = job_file_name(options.name);
  // The name is claimed by creating it (an open that fails on an existing
  // file), so that two jobs at once never pick the same one.
  for (int n = 1; n < 100000; ++n) {
    const QString path = QDir(folder_).filePath(QStringLiteral("%1-%2.pdf").arg(base).arg(n));
    QFile claim(path);
    if (claim.exists()) continue;
    if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      if (claim.exists()) continue;  // taken meanwhile
      return rr::SinkStatus::failure(
          from_qt(QStringLiteral("The PDF file %1 cannot be written: %2").arg(path, claim.errorString())));
    }
    claim.close();
    job_ = std::make_unique<PdfSink>(path);
    last_path_ = path;
    const rr::SinkStatus status = job_->begin_job(options);
    if (!status) {
      job_.reset();
      // Without a job the empty file would keep its number taken.
      QFile::remove(path);
    }
    return status;
  }
  return rr::SinkStatus::failure(from_qt(QStringLiteral("The print folder %1 is full").arg(folder_)));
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
  job_.reset();
  // PdfSink discards only its own save file, so the empty claim must be removed here.
  if (!status) QFile::remove(last_path_);
  return status;
}

void FolderPdfSink::abort_job() {
  if (!job_) return;
  job_->abort_job();
  job_.reset();
  QFile::remove(last_path_);  // the claimed name is given back
}

}  // namespace brenvik::gui
