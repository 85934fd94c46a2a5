/*
 * Shows a queue of page images one at a time in a scrolling window. Buttons, shortcuts and Ctrl
 * with the wheel lead to methods that change the page index, the zoom or its mode; refresh then
 * brings canvas, labels and buttons in line with them. In the two fit modes apply_fit works the
 * zoom out from the room and the page's size, so it has to run before refresh. Print, Close,
 * closing the window and deleting it all go through answer, which empties the callback before
 * calling it, so the first to get there decides.
 */
#include "gui/print/page_previewer.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "gui/print/page_painter.h"

namespace brenvik::gui {

namespace rr = runtime::report;

namespace {

// Grey around the page, in pixels.
constexpr int kMargin = 16;
// These limits are wider than the steps' 0.25 to 4, so a fitted zoom can lie beyond the steps; the
// lower one also keeps the scale above zero.
constexpr double kSmallestZoom = 0.1;
constexpr double kLargestZoom = 8.0;
// Steps count as reached within this much (fit values fall between them).
constexpr double kStepTolerance = 0.001;

}  // namespace

// The page at the window's scale, on a grey ground.
class PageCanvas final : public QWidget {
 public:
  explicit PageCanvas(QWidget* parent) : QWidget(parent) {}

  // Keeps only the pointer: the previewer's shown_ has to hold the page until the next call.
  // Moving to another page lets go of the old one before this runs, so refresh must follow before
  // anything is painted. Without a page only the margins are left, 32 by 32 pixels.
  void show_page(const rr::PageImage* page, double pixels_per_unit) {
    page_ = page;
    scale_ = pixels_per_unit;
    const QSize paper = paper_size();
    setFixedSize(paper.width() + 2 * kMargin, paper.height() + 2 * kMargin);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (page_ == nullptr) return;
    const QRect paper = this->paper();
    painter.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 90));  // a shadow lifts the sheet off the ground
    painter.fillRect(paper, Qt::white);
    // Keeps whatever a layout draws past the sheet's edge off the grey ground.
    painter.setClipRect(paper);
    // Moved before it is scaled, so that the margin counts in pixels; after the scale, 16 would
    // mean 16 thousandths of an inch.
    painter.translate(paper.topLeft());
    painter.scale(scale_, scale_);
    paint_page(painter, *page_);
  }

 private:
  QRect paper() const { return {QPoint(kMargin, kMargin), paper_size()}; }
  QSize paper_size() const {
    if (page_ == nullptr) return {0, 0};
    return {static_cast<int>(std::lround(page_->width * scale_)), static_cast<int>(std::lround(page_->height * scale_))};
  }

  const rr::PageImage* page_ = nullptr;
  double scale_ = 0.1;

  friend class PagePreviewer;
};

// Tells the previewer when the room for the page changes, so that a fitted
// zoom follows the window's size.
class PreviewScrollArea final : public QScrollArea {
 public:
  PreviewScrollArea(PagePreviewer* owner, QWidget* parent) : QScrollArea(parent), owner_(owner) {}

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    owner_->viewport_resized();
  }
  // Ctrl and the wheel zoom, as in most viewers; the wheel alone scrolls.
  void wheelEvent(QWheelEvent* event) override {
    if (!(event->modifiers() & Qt::ControlModifier)) return QScrollArea::wheelEvent(event);
    // Only the sign counts: one event is one zoom step, whether it reports 15 or 120. A purely
    // sideways turn gives 0 and is swallowed without effect.
    const int turn = event->angleDelta().y();
    if (turn > 0) owner_->zoom_in();
    if (turn < 0) owner_->zoom_out();
    event->accept();
  }

 private:
  PagePreviewer* owner_;
};

// Must stay in ascending order: zoom_in takes the first larger step, zoom_out searches from the
// back, and refresh reads the ends as the limits for its buttons.
const std::vector<double>& PagePreviewer::zoom_steps() {
  static const std::vector<double> steps{0.25, 0.33, 0.5, 0.67, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
  return steps;
}

// Builds from the inside out: apply_fit and refresh come last because they use the scroll area,
// the canvas, both labels and the buttons by name.
PagePreviewer::PagePreviewer(const QString& title, rr::PageQueue pages, Answer answer, QWidget* parent)
    : QWidget(parent, Qt::Window), pages_(std::move(pages)), answer_(std::move(answer)) {
  setWindowTitle(title);
  setObjectName(QStringLiteral("page_previewer"));

  auto* bar = new QHBoxLayout;
  bar->setSpacing(4);
  add_button("first", tr("First"), tr("First page (Ctrl+Home)"), [this] { first_page(); });
  add_button("previous", tr("Previous"), tr("Previous page (Page Up)"), [this] { previous_page(); });
  page_label_ = new QLabel;
  page_label_->setObjectName(QStringLiteral("page_label"));
  page_label_->setAlignment(Qt::AlignCenter);
  // Room for four-digit numbers from the start, so that the buttons beside the label stay put when
  // page 9 turns to page 10.
  page_label_->setMinimumWidth(page_label_->fontMetrics().horizontalAdvance(QStringLiteral("Page 0000 of 0000")));
  add_button("next", tr("Next"), tr("Next page (Page Down)"), [this] { next_page(); });
  add_button("last", tr("Last"), tr("Last page (Ctrl+End)"), [this] { last_page(); });
  add_button("zoom_out", tr("Zoom Out"), tr("Smaller (-)"), [this] { zoom_out(); });
  zoom_label_ = new QLabel;
  zoom_label_->setObjectName(QStringLiteral("zoom_label"));
  zoom_label_->setAlignment(Qt::AlignCenter);
  zoom_label_->setMinimumWidth(zoom_label_->fontMetrics().horizontalAdvance(QStringLiteral("0000%")));
  add_button("zoom_in", tr("Zoom In"), tr("Larger (+)"), [this] { zoom_in(); });
  add_button("fit_width", tr("Fit Width"), tr("The page's width fills the window"), [this] { fit_width(); });
  add_button("fit_page", tr("Fit Page"), tr("The whole page in the window"), [this] { fit_page(); });
  add_button("print", tr("&Print"), tr("Print these pages (Ctrl+P)"), [this] { print(); });
  add_button("close", tr("&Close"), tr("Close without printing (Esc)"), [this] { close_preview(); });

  const auto place = [&](const char* name) { bar->addWidget(button(QString::fromLatin1(name))); };
  place("first");
  place("previous");
  bar->addWidget(page_label_);
  place("next");
  place("last");
  bar->addSpacing(16);
  place("zoom_out");
  bar->addWidget(zoom_label_);
  place("zoom_in");
  place("fit_width");
  place("fit_page");
  bar->addStretch(1);
  place("print");
  place("close");

  scroll_ = new PreviewScrollArea(this, this);
  scroll_->setBackgroundRole(QPalette::Dark);
  scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // The canvas fixes its own size from the page and the zoom; the scroll area must not stretch it
  // to the viewport.
  scroll_->setWidgetResizable(false);
  canvas_ = new PageCanvas(scroll_);
  scroll_->setWidget(canvas_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(bar);
  layout->addWidget(scroll_, 1);

  const auto shortcut = [this](const QKeySequence& keys, std::function<void()> action) {
    auto* s = new QShortcut(keys, this);
    connect(s, &QShortcut::activated, this, std::move(action));
  };
  shortcut(QKeySequence(Qt::Key_PageDown), [this] { next_page(); });
  shortcut(QKeySequence(Qt::Key_PageUp), [this] { previous_page(); });
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { first_page(); });
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_End), [this] { last_page(); });
  shortcut(QKeySequence(Qt::Key_Plus), [this] { zoom_in(); });
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { zoom_in(); });
  // On many keyboards plus is Shift and the equals key, so Ctrl with that key alone arrives as
  // Ctrl+Equal.
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { zoom_in(); });
  shortcut(QKeySequence(Qt::Key_Minus), [this] { zoom_out(); });
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { zoom_out(); });
  shortcut(QKeySequence::Print, [this] { print(); });
  shortcut(QKeySequence(Qt::Key_Escape), [this] { close_preview(); });

  // Most of the screen: a listing is read at close to its real size.
  if (const QScreen* screen = this->screen()) {
    // The room without task bars and the like: 1920 by 1040 gives a window of 1440 by 936.
    const QRect room = screen->availableGeometry();
    resize(std::max(640, room.width() * 3 / 4), std::max(480, room.height() * 9 / 10));
  } else {
    resize(900, 800);
  }
  // Arrow keys scroll the page; Enter or Space never print by surprise.
  scroll_->setFocus();
  apply_fit();
  refresh();
}

// The members still exist while this body runs, so the callback can be called; after an earlier
// answer it does nothing.
PagePreviewer::~PagePreviewer() { answer(rr::PreviewEnd::dismissed); }

// Fetches from the queue only when index_ has moved or nothing is held yet. Use the pointer only
// until the page changes: the next call then replaces shown_, which may have been the page's last
// owner.
const rr::PageImage* PagePreviewer::page() const {
  if (pages_.empty()) return nullptr;
  if (shown_index_ != index_ || !shown_) {
    shown_ = pages_.at(static_cast<std::size_t>(index_));
    shown_index_ = index_;
  }
  return shown_.get();
}

QRect PagePreviewer::paper_rect() const { return canvas_->paper(); }

// The property is read at each call, so one set after construction shows in the label at the next
// refresh.
QString PagePreviewer::page_text() const {
  const bool french = property(kFrenchProperty).toBool();
  if (pages_.empty()) return french ? QStringLiteral("Aucune page") : tr("No pages");
  return (french ? QStringLiteral("Page %1 de %2") : tr("Page %1 of %2")).arg(index_ + 1).arg(page_count());
}

QString PagePreviewer::zoom_text() const { return QStringLiteral("%1%").arg(std::lround(zoom_ * 100)); }

// The name becomes the object name by which button finds it again. The window is the parent, which
// owns the button and keeps it a direct child, as that search requires.
QAbstractButton* PagePreviewer::add_button(const QString& name, const QString& text, const QString& tip,
                                           std::function<void()> action) {
  QAbstractButton* b = nullptr;
  if (name == "print" || name == "close") {
    b = new QPushButton(text, this);
  } else {
    auto* tool = new QToolButton(this);
    tool->setText(text);
    tool->setAutoRaise(false);
    b = tool;
  }
  b->setObjectName(name);
  b->setToolTip(tip);
  connect(b, &QAbstractButton::clicked, this, std::move(action));
  return b;
}

// Null for a name that was never added. refresh uses the result unchecked, so a renamed button
// must be renamed there and in the constructor's placing too.
QAbstractButton* PagePreviewer::button(const QString& name) const {
  return findChild<QAbstractButton*>(name, Qt::FindDirectChildrenOnly);
}

void PagePreviewer::first_page() { go_to_page(0); }
void PagePreviewer::previous_page() { go_to_page(index_ - 1); }
void PagePreviewer::next_page() { go_to_page(index_ + 1); }
void PagePreviewer::last_page() { go_to_page(page_count() - 1); }

// Any index is allowed and is held to the range: previous_page on the first page asks for -1, gets
// 0, and ends at the comparison without a redraw.
void PagePreviewer::go_to_page(int index) {
  if (pages_.empty()) return;
  const int wanted = std::clamp(index, 0, page_count() - 1);
  if (wanted == index_) return;
  index_ = wanted;
  // Pages may differ in size: a fitted zoom is fitted again.
  apply_fit();
  refresh();
  // After refresh, which would carry the old page's place over; a new page starts at its top. The
  // sideways position is kept.
  scroll_->verticalScrollBar()->setValue(0);
}

// From a fitted 0.83 this goes to 1.0, and from 0.75 also to 1.0, since 0.75 is not above 0.751.
// Past the last step nothing happens, and a fit mode stays on.
void PagePreviewer::zoom_in() {
  for (double step : zoom_steps()) {
    if (step > zoom_ + kStepTolerance) return set_zoom(step);
  }
}

// The mirror of zoom_in: 0.83 goes to 0.75, and 0.75 to 0.67.
void PagePreviewer::zoom_out() {
  const auto& steps = zoom_steps();
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    if (*it < zoom_ - kStepTolerance) return set_zoom(*it);
  }
}

// Leaves the fit modes, so resizing the window or turning the page no longer alters the zoom.
void PagePreviewer::set_zoom(double zoom) {
  mode_ = ZoomMode::fixed;
  zoom_ = std::clamp(zoom, kSmallestZoom, kLargestZoom);
  refresh();
}

void PagePreviewer::fit_width() {
  mode_ = ZoomMode::fit_width;
  apply_fit();
  refresh();
}

void PagePreviewer::fit_page() {
  mode_ = ZoomMode::fit_page;
  apply_fit();
  refresh();
}

// At 96 dots per inch a zoom of 1 gives 0.096, so a page 8500 units wide takes 816 pixels.
double PagePreviewer::pixels_per_unit(double zoom) const { return zoom * logicalDpiX() / 1000.0; }

// Changes only zoom_; the caller refreshes. In fixed mode, without a page, or for a page with no
// width or height (which would divide by zero) the zoom stays as it is.
void PagePreviewer::apply_fit() {
  const rr::PageImage* shown = page();
  if (mode_ == ZoomMode::fixed || shown == nullptr || shown->width <= 0 || shown->height <= 0) return;
  // The viewport's size as if no scroll bars were shown, so the fit does not swing back and forth
  // as a bar comes and goes.
  const QSize room = scroll_->maximumViewportSize();
  const double per_unit_at_one = pixels_per_unit(1.0);
  // A page fitted to the width is taller than the window: room for the scroll bar.
  const int width = room.width() - 2 * kMargin -
                    (mode_ == ZoomMode::fit_width ? scroll_->verticalScrollBar()->sizeHint().width() : 0);
  // With 900 pixels of room and a bar of 16, 852 are left; over a page of 816 that is a zoom of
  // about 1.04. At least one pixel is assumed, so a tiny window cannot give a zero or negative
  // zoom.
  double zoom = std::max(1, width) / (shown->width * per_unit_at_one);
  if (mode_ == ZoomMode::fit_page) {
    const int height = room.height() - 2 * kMargin;
    // The tighter side decides: a width that allows 1.06 and a height that allows 0.63 give 0.63.
    zoom = std::min(zoom, std::max(1, height) / (shown->height * per_unit_at_one));
  }
  zoom_ = std::clamp(zoom, kSmallestZoom, kLargestZoom);
}

void PagePreviewer::viewport_resized() {
  if (mode_ == ZoomMode::fixed) return;
  const double before = zoom_;
  apply_fit();
  // In fit-width mode a change of height alone gives the same zoom, and the redraw is spared.
  if (zoom_ != before) refresh();
}

void PagePreviewer::refresh() {
  // A new zoom keeps what was in the middle of the view there; a view at the
  // top of the page stays at the top (where a page is read from).
  QScrollBar* across = scroll_->horizontalScrollBar();
  QScrollBar* down = scroll_->verticalScrollBar();
  const QSize view = scroll_->viewport()->size();
  const QSize before = canvas_->size();
  // Measured before show_page resizes the canvas. With a view of 400 scrolled to 200 on a canvas
  // of 800, the middle is 0.5; on a canvas of 1600 the bar then goes to 600, and 0.5 is in the
  // middle again.
  const double middle_x = before.width() > 0 ? (across->value() + view.width() / 2.0) / before.width() : 0.5;
  const bool at_top = down->value() == 0;
  const double middle_y = before.height() > 0 ? (down->value() + view.height() / 2.0) / before.height() : 0.0;
  canvas_->show_page(page(), pixels_per_unit(zoom_));
  if (canvas_->size() != before) {
    across->setValue(static_cast<int>(std::lround(middle_x * canvas_->width() - view.width() / 2.0)));
    if (at_top) {
      down->setValue(0);
    } else {
      down->setValue(static_cast<int>(std::lround(middle_y * canvas_->height() - view.height() / 2.0)));
    }
  }
  page_label_->setText(page_text());
  zoom_label_->setText(zoom_text());
  const bool has_before = index_ > 0;
  // Without pages this is 1 < 0, so all four page buttons are disabled.
  const bool has_after = index_ + 1 < page_count();
  button("first")->setEnabled(has_before);
  button("previous")->setEnabled(has_before);
  button("next")->setEnabled(has_after);
  button("last")->setEnabled(has_after);
  // The same tolerance as in zoom_in and zoom_out, so each button is enabled just when its method
  // has a step to go to.
  button("zoom_in")->setEnabled(zoom_ + kStepTolerance < zoom_steps().back());
  button("zoom_out")->setEnabled(zoom_ - kStepTolerance > zoom_steps().front());
  button("fit_width")->setEnabled(!pages_.empty());
  button("fit_page")->setEnabled(!pages_.empty());
}

void PagePreviewer::answer(rr::PreviewEnd end) {
  if (!answer_) return;
  // Taken out and cleared before the call: if the callback closes the window, closeEvent finds
  // nothing left to answer. A moved-from std::function need not be empty, hence the explicit null.
  Answer once = std::move(answer_);
  answer_ = nullptr;
  once(end);
}

// Only reports the choice; no printing is done here. The answer must come before close, whose
// closeEvent would otherwise answer dismissed.
void PagePreviewer::print() {
  answer(rr::PreviewEnd::printed);
  close();
}

void PagePreviewer::close_preview() {
  answer(rr::PreviewEnd::closed);
  close();
}

void PagePreviewer::closeEvent(QCloseEvent* event) {
  // After Print or Close this answers nothing more: the answer is given once.
  answer(rr::PreviewEnd::dismissed);
  event->accept();
}

void PagePreviewer::keyPressEvent(QKeyEvent* event) {
  // Escape reaches here when no shortcut took it (the window not active).
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close_preview();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace brenvik::gui
