#pragma once
// The PDF sink: each job becomes one PDF file on Letter pages at a
// resolution of 1000, so one unit of a page image is one device unit; texts
// are real text in Liberation fonts, so they can be searched and copied.
//
// The file is written under a temporary name beside its final name (owner
// only, no link followed), and put in place only when the job ends well:
// every write is checked, and the file on the disk must be as long as what
// was written, so a full disk fails the job. A failed, aborted or killed job
// leaves no file under the final name, and never half of one. Every failure
// answers the reason (the system's error text).

#include <QString>
#include <memory>

#include "runtime/report/print_sink.h"

#include "platform/pending_file.h"

class QPainter;
class QPdfWriter;

namespace brenvik::gui {

class PdfSink : public runtime::report::PrintSink {
 public:
  // Every job writes `path` (a later job replaces an earlier one's file).
  explicit PdfSink(QString path);
  // Every job becomes "<base>-<n>.pdf" in `folder`, n the first number free
  // when the job ends, so that no file is ever replaced.
  static std::unique_ptr<PdfSink> numbered(QString folder, QString base);
  ~PdfSink() override;

  runtime::report::SinkStatus begin_job(const runtime::report::JobOptions& options) override;
  runtime::report::SinkStatus page(const runtime::report::PageImage& page) override;
  runtime::report::SinkStatus end_job() override;
  void abort_job() override;

  // The file's name (for a numbered sink, the one the last job took).
  const QString& path() const { return path_; }
  int pages_written() const { return pages_; }

 private:
  runtime::report::SinkStatus put_in_place(std::uint64_t bytes);

  QString path_;
  QString series_folder_;  // set for a numbered sink
  QString series_base_;
  platform::PendingFile pending_;
  std::unique_ptr<class DescriptorDevice> file_;
  std::unique_ptr<QPdfWriter> writer_;
  std::unique_ptr<QPainter> painter_;
  int pages_ = 0;
};

}  // namespace brenvik::gui
