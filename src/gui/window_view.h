#pragma once
// The widgets of one model window: a widget per control, placed in dialog
// units, kept in step with the window's snapshots, and the user's work on
// them handed to the model (the text, tick or selection first, then the
// event for the window's thread). Lives on the GUI thread.
//
// Kinds and widgets: button QPushButton, entry EntryWidget (a QLineEdit),
// label QLabel, check QCheckBox, radio QRadioButton, option and group
// QGroupBox, list QListWidget (QTreeWidget with a header when it has
// columns; a paged list gets a scroll bar of its own beside it), combo
// QComboBox, sheet QTabWidget (a tab is its page; the controls on a tab stay
// children of the window, shown while their tab is selected), spin QSpinBox,
// text QPlainTextEdit, progress QProgressBar, image QLabel, region a bare
// widget. A list's columns decide its widget when it first shows.
//
// Keys: a key that the model gives a meaning (an alerted key, Enter and
// Escape, the moving keys of a list: WindowSystem::user_key) goes to the
// model and no further; Tab moves the focus in the model's tab order through
// Qt. An entry that reports every keystroke hands each key it took to the
// model with the text and caret it left.

#include <QWidget>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <map>
#include <string>
#include <set>
#include <vector>

class QAbstractItemView;
class QFrame;
class QScrollBar;

#include "gui/dialog_units.h"
#include "runtime/window.h"
#include "runtime/window_system.h"

namespace brenvik::gui {

class WindowView {
 public:
  // The controls go into `content`, which the caller owns and which must
  // outlive the view's use.
  WindowView(runtime::WindowSystem& system, int window, QWidget& content);
  WindowView(const WindowView&) = delete;
  WindowView& operator=(const WindowView&) = delete;

  int window() const { return window_; }
  // Brings the widgets to the snapshot: controls not seen before get their
  // widget, properties that changed since the last snapshot are set.
  void apply(const runtime::WindowSnapshot& snapshot);
  // Sets every property from a fresh snapshot: after the model refused a
  // user action, the widget shows what the model holds again.
  void resync();
  // While apply runs, the widgets' own signals are the model's doing, not
  // the user's.
  bool applying() const { return applying_; }

  // Null for an unknown control.
  QWidget* control_widget(int number) const;
  // The control a widget shows (0 for none of this window's).
  int control_of(const QWidget* widget) const;
  // The controls whose text does not fit or that reach past what they lie
  // within, one line each ("control 12 \"Postal Code\": ...").
  std::vector<std::string> layout_faults() const;
  // The pixel size that holds every control, with a margin.
  QSize content_size() const;

  // The user moved the focus to a widget of this window.
  void user_focus(int control);

  // The pixel size of the window's content for its size in the model (a
  // side of 0: what the controls need).
  QSize model_content_size(const runtime::WindowSize& size) const;
  // From now on the content's size changes of a resizable window are the
  // user's (before, they are the window's first layout).
  void start_reporting_size() { report_size_ = true; }
  void content_resized();

 private:
  struct Bound {
    runtime::Control shown;
    QWidget* widget = nullptr;
    QScrollBar* thumb = nullptr;  // a paged list's scroll bar
    QFrame* frame = nullptr;      // ... and the frame around it and the list
    bool visible = false;          // with what it lies within
    bool enabled = false;
    bool typed = false;            // keystrokes went to the model since the last accepted
    bool editing = false;          // an entry shows its plain value to the user editing it
    QString last_good;             // an entry's text before a refused letter
    int last_cursor = 0;
    QRect base;                    // the place the window definition gives
    QFont font;                    // the font the model asks for
  };
  class KeyFilter;

  QWidget* make_widget(const runtime::Control& control);
  void apply_control(Bound& bound, const runtime::Control& control, bool all, bool visible,
                     bool enabled);
  void apply_list(Bound& bound, const runtime::Control& control, bool all);
  void place(Bound& bound, const runtime::Control& control);
  void connect_user_actions(const runtime::Control& control, QWidget* widget);
  void post(int code, int control, int data = 0);
  void set_label_text(Bound& bound, const runtime::Control& control);
  void commit_entry(int control);
  void begin_edit(int control);
  // A left press on a row of a list that alerts the left button.
  void list_pressed(QAbstractItemView& list, const QPoint& at);
  void end_edit(int control);
  void refuse_letters(int control, const QString& refused);
  // The text of the prompt before a control (without "&" and ":").
  QString prompt_of(int control) const;
  // Where a text is wider than its place: widened into the free space to
  // its right, else its font made smaller (control_fit.h).
  void fit_texts();
  // The rectangle a control must stay within, in the content's pixels: its
  // group's frame, its tab's page (once laid out), or the window.
  QRect room_for(const Bound& bound, const std::map<int, QRect>& places, bool laid_out) const;
  void commit_text(int control);
  void keystroke(int control, int key);
  // The key filter's question: handled by the model (and so not by Qt)?
  bool take_key(QObject* watched, int key);
  void stack_and_chain();

  runtime::WindowSystem& system_;
  const int window_;
  QWidget& content_;
  DialogUnits units_;
  std::map<int, Bound> controls_;
  std::vector<int> tab_order_;
  std::set<int> window_alerts_;
  KeyFilter* filter_ = nullptr;
  int focus_shown_ = 0;
  bool applying_ = false;
  bool resizable_ = false;
  bool report_size_ = false;
  runtime::WindowSize size_shown_{};
};

}  // namespace brenvik::gui
