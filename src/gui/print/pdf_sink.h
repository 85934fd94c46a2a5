#pragma once
// The PDF sink: each job becomes one PDF file on Letter pages at a
// resolution of 1000, so one unit of a page image is one device unit; texts
// are real text in Liberation fonts, so they can be searched and copied.
//
// The file is written beside its final name and put in place only when the
// job ends well: a failed or aborted job leaves no file, and never half of
// one. Every failure answers the reason (the file's error text).

#include <QString>
#include <memory>

#include "runtime/report/print_sink.h"

class QPainter;
class QPdfWriter;
class QSaveFile;

namespace brenvik::gui {

class PdfSink : public runtime::report::PrintSink {
 public:
  // Every job writes `path` (a later job replaces an earlier one's file).
  explicit PdfSink(QString path);
  ~PdfSink() override;

  runtime::report::SinkStatus begin_job(const runtime::report::JobOptions& options) override;
  runtime::report::SinkStatus page(const runtime::report::PageImage& page) override;
  runtime::report::SinkStatus end_job() override;
  void abort_job() override;

  const QString& path() const { return path_; }
  int pages_written() const { return pages_; }

 private:
  QString path_;
  std::unique_ptr<QSaveFile> file_;
  std::unique_ptr<QPdfWriter> writer_;
  std::unique_ptr<QPainter> painter_;
  int pages_ = 0;
};

}  // namespace brenvik::gui
