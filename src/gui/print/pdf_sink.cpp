/*
 * Turns page images into a PDF through three objects, each built on the one before: a save file, a
 * writer on that file and a painter on that writer. begin_job() makes the first two; the painter
 * waits for the first page, because the writer needs that page's size before painting starts.
 * page() runs once for each sheet. end_job() and abort_job() then take the objects down from the
 * painter to the file, so that none outlives the one it writes to.
 */
#include "gui/print/pdf_sink.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "gui/print/page_painter.h"
#include "gui/text_codec.h"

namespace brenvik::gui {

namespace rr = runtime::report;

namespace {

QPageSize page_size_of(const rr::PageImage& page) {
  if (page.width == rr::kLetterWidth && page.height == rr::kLetterHeight) return QPageSize(QPageSize::Letter);
  // Page sizes come in thousandths of an inch: 11000 by 8500 gives 11 by 8.5 inches.
  return QPageSize(QSizeF(page.width / 1000.0, page.height / 1000.0), QPageSize::Inch);
}

rr::SinkStatus failure(const QString& what) { return rr::SinkStatus::failure(from_qt(what)); }

}  // namespace

PdfSink::PdfSink(QString path) : path_(std::move(path)) {}

PdfSink::~PdfSink() { abort_job(); }

rr::SinkStatus PdfSink::begin_job(const rr::JobOptions& options) {
  if (file_) return rr::SinkStatus::failure("a print job is already open");
  // The count outlives the job and goes back to 0 only here; the empty page end_job() adds is not
  // counted.
  pages_ = 0;
  file_ = std::make_unique<QSaveFile>(path_);
  if (!file_->open(QIODevice::WriteOnly)) {
    const QString why = file_->errorString();
    file_.reset();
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
    writer_->setPageSize(size);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(writer_.get())) {
      abort_job();
      return failure(QStringLiteral("The PDF file %1 cannot be written").arg(path_));
    }
  } else {
    // The size goes first, as it must hold for the page newPage() starts.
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
  const bool painted = painter_->end();
  painter_.reset();
  writer_.reset();
  // A painter that failed skips the commit, and the save file then drops what was written when it
  // is destroyed.
  const bool committed = painted && file_->commit();
  const QString why = file_->errorString();
  file_.reset();
  if (!committed) return failure(QStringLiteral("The PDF file %1 could not be written: %2").arg(path_, why));
  return rr::SinkStatus::success();
}

// Takes down whatever part of a job exists, so a failing page() and the destructor can call it in
// any state.
void PdfSink::abort_job() {
  if (painter_ && painter_->isActive()) painter_->end();
  painter_.reset();
  writer_.reset();
  if (file_) file_->cancelWriting();
  file_.reset();  // an uncommitted save file leaves nothing behind
}

}  // namespace brenvik::gui
