#pragma once
// The preview window: the pages of a report, one at a time, drawn as they
// will print, with page navigation and zoom, a Print and a Close button.
// Print answers printed; Close and Escape answer closed (a slip run prints
// no later copy); closing the window any other way answers dismissed (only
// this copy is skipped). The answer is given once; a window deleted
// unanswered answers dismissed.
//
// It knows nothing of the window model: the front end opens it on the GUI
// thread and hands the answer on. It is not modal to Qt; the model blocks
// the windows of the thread that asked.

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "runtime/report/page_queue.h"
#include "runtime/report/print_requests.h"

class QAbstractButton;
class QLabel;
class QScrollArea;

namespace brenvik::gui {

class PageCanvas;

// Set (to true) by set_preview_language for the French texts.
inline constexpr const char* kFrenchProperty = "brenvik_french";

class PagePreviewer final : public QWidget {
 public:
  enum class ZoomMode { fit_width, fit_page, fixed };
  // The zoom steps, as scales of the page's real size.
  static const std::vector<double>& zoom_steps();

  using Answer = std::function<void(runtime::report::PreviewEnd)>;

  PagePreviewer(const QString& title, runtime::report::PageQueue pages, Answer answer,
                QWidget* parent = nullptr);
  ~PagePreviewer() override;

  int page_count() const { return static_cast<int>(pages_.size()); }
  int page_index() const { return index_; }  // from 0
  // The page shown (null without pages).
  const runtime::report::PageImage* page() const;
  ZoomMode zoom_mode() const { return mode_; }
  // The scale the page is drawn at: 1 is its real size on this screen.
  double zoom() const { return zoom_; }
  // Where the sheet lies on the drawing (the widget in the scroll area).
  QRect paper_rect() const;
  QString page_text() const;  // "Page 2 of 5"
  QString zoom_text() const;  // "75%"

  void first_page();
  void previous_page();
  void next_page();
  void last_page();
  void go_to_page(int index);
  void zoom_in();
  void zoom_out();
  void fit_width();
  void fit_page();
  void set_zoom(double zoom);
  // Answers and closes.
  void print();
  void close_preview();

  // The buttons, by name: "first", "previous", "next", "last", "zoom_out",
  // "zoom_in", "fit_width", "fit_page", "print", "close".
  QAbstractButton* button(const QString& name) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QAbstractButton* add_button(const QString& name, const QString& text, const QString& tip,
                              std::function<void()> action);
  void answer(runtime::report::PreviewEnd end);
  void viewport_resized();
  void apply_fit();
  void refresh();
  // Pixels per thousandth of an inch at `zoom`.
  double pixels_per_unit(double zoom) const;

  runtime::report::PageQueue pages_;
  // The page shown, made whole from the queue once each time it changes.
  mutable runtime::report::SharedPage shown_;
  mutable int shown_index_ = -1;
  Answer answer_;
  int index_ = 0;
  ZoomMode mode_ = ZoomMode::fit_width;
  double zoom_ = 1.0;
  QScrollArea* scroll_ = nullptr;
  PageCanvas* canvas_ = nullptr;
  QLabel* page_label_ = nullptr;
  QLabel* zoom_label_ = nullptr;

  friend class PreviewScrollArea;
};

}  // namespace brenvik::gui
