/*
 * Turns one job of page images into one PDF file. begin_job creates the pending file and sets a
 * DescriptorDevice and a QPdfWriter on it; the first page adds a QPainter, and each page is drawn
 * through that. end_job takes these down, checks what the device recorded, and has put_in_place
 * give the file its final name. Painter, writer and device must go in that order, as each writes
 * through the next.
 */
#include "gui/print/pdf_sink.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QDir>

#include <cerrno>
#include <system_error>

#include "gui/print/descriptor_device.h"
#include "gui/print/page_painter.h"
#include "gui/text_codec.h"

namespace brenvik::gui {

namespace rr = runtime::report;

namespace {

// Sizes are in thousandths of an inch: 5000 by 8000 becomes 5 by 8 inches.
QPageSize page_size_of(const rr::PageImage& page) {
  if (page.width == rr::kLetterWidth && page.height == rr::kLetterHeight) return QPageSize(QPageSize::Letter);
  return QPageSize(QSizeF(page.width / 1000.0, page.height / 1000.0), QPageSize::Inch);
}

rr::SinkStatus failure(const QString& what) { return rr::SinkStatus::failure(from_qt(what)); }

QString reason(const std::error_code& error) { return QString::fromStdString(error.message()); }

}  // namespace

PdfSink::PdfSink(QString path) : path_(std::move(path)) {}

// Until a job has ended well, path is "<base>.pdf", which only places the pending file and names
// it in messages. The path is built before the moves empty both strings.
std::unique_ptr<PdfSink> PdfSink::numbered(QString folder, QString base) {
  auto sink = std::make_unique<PdfSink>(QDir(folder).filePath(base + QStringLiteral(".pdf")));
  sink->series_folder_ = std::move(folder);
  sink->series_base_ = std::move(base);
  return sink;
}

PdfSink::~PdfSink() { abort_job(); }

rr::SinkStatus PdfSink::begin_job(const rr::JobOptions& options) {
  // An open job is left untouched by a second begin.
  if (file_) return rr::SinkStatus::failure("a print job is already open");
  pages_ = 0;
  // What a killed job left beside its name goes first.
  platform::remove_abandoned_files(QFileInfo(path_).absolutePath().toStdString());
  if (const std::error_code error = pending_.create(path_.toStdString()))
    return failure(QStringLiteral("The PDF file %1 cannot be written: %2").arg(path_, reason(error)));
  // Written through the descriptor the create returned: nothing put under
  // the name meanwhile can receive the pages.
  file_ = std::make_unique<DescriptorDevice>(pending_.descriptor());
  if (!file_->open(QIODevice::WriteOnly)) {
    const QString why = file_->errorString();
    file_.reset();
    pending_.abandon();
    return failure(QStringLiteral("The PDF file %1 cannot be written: %2").arg(path_, why));
  }
  writer_ = std::make_unique<QPdfWriter>(file_.get());
  writer_->setResolution(1000);
  writer_->setPageSize(QPageSize(QPageSize::Letter));
  writer_->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
  writer_->setTitle(to_qt(options.name));
  writer_->setCreator(QStringLiteral("Brenvik15"));
  return rr::SinkStatus::success();
}

rr::SinkStatus PdfSink::page(const rr::PageImage& page) {
  if (!writer_) return rr::SinkStatus::failure("no print job is open");
  const QPageSize size = page_size_of(page);
  if (!painter_) {
    // The size must be set before the painter begins, because that starts the first page. For
    // later pages it is set before newPage, which starts a page with the size then in force.
    writer_->setPageSize(size);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(writer_.get())) {
      abort_job();
      return failure(QStringLiteral("The PDF file %1 cannot be written").arg(path_));
    }
  } else {
    if (!writer_->setPageSize(size) || !writer_->newPage()) {
      abort_job();
      return failure(QStringLiteral("The PDF file %1 cannot take another page").arg(path_));
    }
  }
  paint_page(*painter_, page);
  ++pages_;
  return rr::SinkStatus::success();
}

rr::SinkStatus PdfSink::end_job() {
  if (!file_) return rr::SinkStatus::failure("no print job is open");
  if (!painter_) {
    // A job without pages is still a document: one empty page.
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(writer_.get())) {
      abort_job();
      return failure(QStringLiteral("The PDF file %1 cannot be written").arg(path_));
    }
  }
  // Ending the painter writes the closing part of the PDF, so the failure and the length are read
  // only afterwards, and before the device is reset.
  const bool painted = painter_->end();
  painter_.reset();
  writer_.reset();
  const bool flushed = painted && !file_->failure();
  const std::uint64_t bytes = static_cast<std::uint64_t>(file_->written_end());
  const QString why = file_->failure() ? reason(file_->failure()) : QStringLiteral("the page could not be drawn");
  file_->close();
  file_.reset();
  if (!flushed) {
    pending_.abandon();
    return failure(QStringLiteral("The PDF file %1 could not be written: %2").arg(path_, why));
  }
  return put_in_place(bytes);
}

// A plain sink commits under its own path. A numbered one tries names in turn: with slip-1.pdf and
// slip-2.pdf there, the job becomes slip-3.pdf.
rr::SinkStatus PdfSink::put_in_place(std::uint64_t bytes) {
  if (series_folder_.isEmpty()) {
    if (const std::error_code error = pending_.commit(bytes))
      return failure(QStringLiteral("The PDF file %1 could not be written: %2").arg(path_, reason(error)));
    return rr::SinkStatus::success();
  }
  const QDir folder(series_folder_);
  for (int n = 1; n < 100000; ++n) {
    const QString name = folder.filePath(QStringLiteral("%1-%2.pdf").arg(series_base_).arg(n));
    // exists follows links and says no for one whose target is gone, so links are asked about
    // separately; their names count as taken.
    if (QFileInfo::exists(name) || QFileInfo(name).isSymLink()) continue;
    const std::error_code error = pending_.commit_as(name.toStdString(), bytes);
    if (!error) {
      path_ = name;
      return rr::SinkStatus::success();
    }
    if (error == std::errc::file_exists) continue;  // taken meanwhile
    return failure(QStringLiteral("The PDF file %1 could not be written: %2").arg(name, reason(error)));
  }
  pending_.abandon();
  return failure(QStringLiteral("The print folder %1 is full").arg(series_folder_));
}

// Copes with any stage of a job, since painter, writer and device may each be missing; page and
// end_job use it on failure, and so does the destructor.
void PdfSink::abort_job() {
  if (painter_ && painter_->isActive()) painter_->end();
  painter_.reset();
  writer_.reset();
  if (file_) file_->close();
  file_.reset();
  pending_.abandon();  // nothing of the job stays
}

}  // namespace brenvik::gui
