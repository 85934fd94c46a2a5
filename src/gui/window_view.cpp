/*
 * Mirrors one model window as Qt widgets inside a content widget. apply() takes a snapshot, makes
 * widgets for controls it has not met, writes the differences into them and fits their texts.
 * Signals and the key filter carry the user's actions back to the WindowSystem, and resync() shows
 * the model's state again where input was refused or may have been altered. The map controls_
 * pairs a control number with its widget and the state last shown, which the next snapshot is
 * compared with. While applying_ is set, the handlers that test it return at once, so the
 * program's own changes are not sent back as the user's.
 */
#include "gui/window_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include "gui/control_widgets.h"
#include "gui/colour_contrast.h"
#include "gui/control_fit.h"
#include "gui/entry_text.h"
#include "gui/letter_refusal.h"
#include "gui/key_translation.h"
#include "gui/text_codec.h"
#include "runtime/key_codes.h"
#include "runtime/window_event.h"

namespace brenvik::gui {
namespace {

using runtime::Control;
using runtime::ControlKind;
namespace ev = runtime::window_event;
namespace key = runtime::key;

// Red is in the high byte of the low 24 bits: 0x336699 gives red 0x33, green 0x66 and blue 0x99.
QColor colour(std::uint32_t rgb) {
  return QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
}

// The kinds a label's mnemonic may lead to; before any other, such as a button, set_label_text
// takes the mark out.
bool takes_typing(ControlKind kind) {
  return kind == ControlKind::entry || kind == ControlKind::list || kind == ControlKind::combo ||
         kind == ControlKind::spin || kind == ControlKind::text;
}

// These surround or back other controls, so stack_and_chain lowers them; made later than their
// neighbours, they would otherwise cover them.
bool lies_under(ControlKind kind) {
  return kind == ControlKind::group || kind == ControlKind::option || kind == ControlKind::image ||
         kind == ControlKind::region;
}

bool moves_in_list(int code) {
  return code == key::kUp || code == key::kDown || code == key::kPageUp || code == key::kPageDown ||
         code == key::kHome || code == key::kEnd;
}

// Numbers line up on the right, as they do in an entry.
bool numeric_picture(const std::string& picture) {
  // Only the first two characters count: "@n10.2" is numeric, "@s20" and an empty picture are not.
  // The size test must come first, as it guards both lookups.
  return picture.size() >= 2 && picture[0] == '@' && (picture[1] == 'n' || picture[1] == 'N');
}

// Keeps the digits, and a minus sign only before the first of them, so that group marks and blanks
// drop out: " -1,250" gives -1250. A text without digits gives 0.
int spin_value(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if ((c >= '0' && c <= '9') || (c == '-' && digits.empty())) digits += c;
  }
  try {
    return digits.empty() || digits == "-" ? 0 : std::stoi(digits);
  } catch (const std::exception&) {
    // std::stoi throws for a number that int cannot hold, such as 99999999999.
    return 0;
  }
}

}  // namespace

// Key presses on the window's widgets, asked of the model before Qt acts;
// a text of several lines also tells when it loses the focus.
class WindowView::KeyFilter final : public QObject {
 public:
  explicit KeyFilter(WindowView& view) : view_(view) {}

 protected:
  // Returning true swallows the event before the widget sees it, which only a key press or a
  // context menu can lead to here. The other branches merely tell the view and fall through to
  // false, so Qt still handles focus, clicks and resizing as usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int code = model_key(*static_cast<QKeyEvent*>(event));
      return code != 0 && view_.take_key(watched, code);
    }
    if (event->type() == QEvent::Resize && watched == &view_.content_) view_.content_resized();
    if (event->type() == QEvent::ContextMenu) {
      // A right click that the program alerted is its own (a popup menu).
      return view_.take_key(watched, key::kMouseRight);
    }
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      // The filter sits on a view and on its viewport alike. Only a press on the viewport is
      // reported, since indexAt() expects the viewport's coordinates.
      if (auto* area = qobject_cast<QAbstractItemView*>(watched->parent()); area != nullptr && area->viewport() == watched) {
        view_.list_pressed(*area, static_cast<QMouseEvent*>(event)->position().toPoint());
      }
    }
    if (event->type() == QEvent::FocusIn) {
      if (auto* w = qobject_cast<QLineEdit*>(watched)) view_.begin_edit(view_.control_of(w));
    }
    if (event->type() == QEvent::FocusOut) {
      // QPlainTextEdit has no editingFinished signal as a line edit has, so losing the focus is
      // what completes it.
      if (auto* w = qobject_cast<QWidget*>(watched)) {
        const int number = view_.control_of(w);
        if (number != 0 && qobject_cast<QPlainTextEdit*>(w) != nullptr) view_.commit_text(number);
      }
    }
    return false;
  }

 private:
  WindowView& view_;
};

WindowView::WindowView(runtime::WindowSystem& system, int window, QWidget& content)
    : system_(system), window_(window), content_(content),
      units_(DialogUnits::for_font(content.font())) {
  filter_ = new KeyFilter(*this);
  // The content widget owns the filter, as it does the widgets made later, and deletes it with
  // them.
  filter_->setParent(&content_);
  content_.installEventFilter(filter_);
}

// Makes the widget for a control's kind, tags it with its numbers and connects the key filter and
// the user's actions. Only what the kind fixes for good is set here; text, colours, place and
// state come from apply_control. Each kind needs a case, since w is used after the switch without
// a test.
QWidget* WindowView::make_widget(const Control& c) {
  QWidget* w = nullptr;
  const int number = c.number;
  switch (c.kind) {
    case ControlKind::button: {
      auto* button = new QPushButton(&content_);
      button->setAutoDefault(false);  // Enter is the model's (user_key)
      w = button;
      break;
    }
    case ControlKind::entry:
      // The callbacks capture the number and not c, which belongs to a snapshot that is gone by
      // the time they run.
      w = new EntryWidget(&content_, [this, number](int code) { keystroke(number, code); });
      break;
    case ControlKind::label: w = new QLabel(&content_); break;
    case ControlKind::check: w = new QCheckBox(&content_); break;
    case ControlKind::radio: {
      auto* radio = new QRadioButton(&content_);
      radio->setAutoExclusive(false);  // the model keeps one radio of a group chosen
      w = radio;
      break;
    }
    case ControlKind::option:
    case ControlKind::group: w = new QGroupBox(&content_); break;
    case ControlKind::list:
      // Without columns a list is a QListWidget, with columns a QTreeWidget used as a flat table.
      // The choice is made once, so apply_list and connect_user_actions ask the widget which of
      // the two it is.
      if (c.columns.empty()) {
        w = new QListWidget(&content_);
      } else {
        auto* tree = new QTreeWidget(&content_);
        tree->setRootIsDecorated(false);
        // Lets Qt measure one row for all of them, which holds because apply_list gives each row
        // the same height.
        tree->setUniformRowHeights(true);
        tree->setAllColumnsShowFocus(true);
        tree->setSelectionBehavior(QAbstractItemView::SelectRows);
        w = tree;
      }
      break;
    case ControlKind::combo: w = new QComboBox(&content_); break;
    case ControlKind::region:
      w = new RegionWidget(&content_, [this, number](bool in) {
        post(in ? ev::kMouseIn : ev::kMouseOut, number);
      });
      break;
    case ControlKind::image: {
      auto* label = new QLabel(&content_);
      label->setFrameShape(QFrame::StyledPanel);
      w = label;
      break;
    }
    case ControlKind::sheet: w = new QTabWidget(&content_); break;
    case ControlKind::tab: {
      // The page of its sheet (defined before it, the model sees to that).
      auto* sheet = qobject_cast<QTabWidget*>(control_widget(c.parent));
      // Made without a parent: addTab hands the page to the sheet, and if there is no sheet the
      // content takes it, so it has an owner either way. apply_control sets the tab's title.
      auto* page = new QWidget;
      if (sheet != nullptr) sheet->addTab(page, QString());
      else page->setParent(&content_);
      w = page;
      break;
    }
    case ControlKind::spin: w = new QSpinBox(&content_); break;
    case ControlKind::text: w = new QPlainTextEdit(&content_); break;
    case ControlKind::progress: w = new QProgressBar(&content_); break;
  }
  w->setProperty("brenvik_window", window_);
  w->setProperty("brenvik_control", c.number);
  w->installEventFilter(filter_);
  // In a scroll area the mouse events arrive at the viewport and not at the area itself, so both
  // need the filter.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) area->viewport()->installEventFilter(filter_);
  connect_user_actions(c, w);
  return w;
}

// A caller that changes a value puts it to the model with a set_user_ call first and posts
// afterwards, so that whoever handles the event reads the new value.
void WindowView::post(int code, int control, int data) {
  system_.post_user_event(window_, runtime::Event{code, control, data});
}

// Completes an entry, from editingFinished or from take_key before a key goes to the model. An
// entry with key_events is completed once for each bout of typing, by its typed flag. Any other is
// compared with what was shown and sent only if it differs, so that merely passing through it
// posts nothing.
void WindowView::commit_entry(int number) {
  auto it = controls_.find(number);
  if (it == controls_.end()) return;
  auto* edit = qobject_cast<QLineEdit*>(it->second.widget);
  if (edit == nullptr) return;
  const std::string typed = from_qt(edit->text());
  Bound& b = it->second;
  if (b.shown.key_events) {
    // The model has the text already, key by key: completed only once typed.
    if (!b.typed) return;
    // Cleared before the model is called, so that a second call without further typing ends at the
    // test above.
    b.typed = false;
    if (typed == b.shown.text || system_.set_user_text(window_, number, typed)) {
      post(ev::kAccepted, number);
    } else {
      resync();
    }
    return;
  }
  // The form the widget was given: the plain value while it is edited, the pictured one otherwise.
  // Comparing like with like keeps the removed marks from counting as a change by the user.
  const std::string before = b.editing ? plain_for_editing(b.shown.picture, b.shown.text) : b.shown.text;
  if (typed != before) {
    if (system_.set_user_text(window_, number, typed)) {
      post(ev::kAccepted, number);
    } else {
      resync();
    }
  }
  // Enter also finishes editing but leaves the focus here; the plain form then stays until the
  // focus has gone.
  if (!edit->hasFocus()) end_edit(number);
}

// Serves only lists that alert the left button. Rows and columns go out counted from 1 where Qt
// counts from 0, so the first cell of the third row is 3, 1. A press below the last row has no
// valid index and reports nothing.
void WindowView::list_pressed(QAbstractItemView& list, const QPoint& at) {
  if (applying_) return;
  const int number = control_of(&list);
  auto it = controls_.find(number);
  if (it == controls_.end() || it->second.shown.alert_keys.count(key::kMouseLeft) == 0) return;
  const QModelIndex index = list.indexAt(at);
  if (!index.isValid()) return;
  // The model hears of the click with its row and column; Qt then moves
  // its highlight to the same row as it always does.
  if (it->second.shown.kind == ControlKind::list) system_.user_list_click(window_, number, index.row() + 1, index.column() + 1);
}

// Switches an entry from its pictured form to the plain value, selected whole. The editing flag
// set here tells commit_entry, refuse_letters and apply_control which of the two forms the widget
// shows.
void WindowView::begin_edit(int number) {
  auto it = controls_.find(number);
  if (it == controls_.end() || it->second.editing || !edited_plain(it->second.shown)) return;
  Bound& b = it->second;
  auto* edit = static_cast<QLineEdit*>(b.widget);
  // Saved and put back, not simply cleared: apply() may move the focus here with applying_ already
  // set, and must find it still set when it goes on.
  const bool was_applying = applying_;
  applying_ = true;
  b.editing = true;
  const QString plain = to_qt(plain_for_editing(b.shown.picture, b.shown.text));
  const int limit = editing_length(b.shown);
  edit->setText(plain);
  // The limit is never less than the value's own length, since setMaxLength cuts a longer text:
  // with a limit of 5 and a value of 7 characters, 7 is used. 32767 is QLineEdit's default and
  // stands for no limit.
  edit->setMaxLength(limit > 0 ? std::max(limit, static_cast<int>(plain.size())) : 32767);
  edit->selectAll();
  applying_ = was_applying;
}

// Undoes begin_edit. The text comes from the last snapshot and not from the widget, so what was
// typed must have gone to the model before; a value just committed appears when the next snapshot
// is applied.
void WindowView::end_edit(int number) {
  auto it = controls_.find(number);
  if (it == controls_.end() || !it->second.editing) return;
  Bound& b = it->second;
  auto* edit = static_cast<QLineEdit*>(b.widget);
  const bool was_applying = applying_;
  applying_ = true;
  b.editing = false;
  const int limit = shown_length(b.shown);
  // The limit is widened before the text is set, because setText cuts what goes beyond it and the
  // marks can make the text longer than the plain value was.
  edit->setMaxLength(limit > 0 ? std::max(limit, static_cast<int>(b.shown.text.size())) : 32767);
  edit->setText(to_qt(b.shown.text));
  applying_ = was_applying;
}

// Puts back the last text free of refused letters, with its caret, and tells the user which
// letters were refused. last_good is null until a first edit or caret move, and the model's text
// is used then.
void WindowView::refuse_letters(int number, const QString& refused) {
  auto it = controls_.find(number);
  if (it == controls_.end()) return;
  Bound& b = it->second;
  auto* edit = static_cast<QLineEdit*>(b.widget);
  // Nothing of it reaches the model: the entry shows what it held before.
  const QSignalBlocker quiet(edit);
  const QString before = to_qt(b.editing ? plain_for_editing(b.shown.picture, b.shown.text) : b.shown.text);
  edit->setText(b.last_good.isNull() ? before : b.last_good);
  edit->setCursorPosition(b.last_cursor);
  show_letter_refusal(edit, refused, prompt_of(number));
}

QString WindowView::prompt_of(int number) const {
  // The prompt is the label just before the control in the window's order.
  auto at = std::find(tab_order_.begin(), tab_order_.end(), number);
  // The first control has nothing before it, and for one that is not in the order at - 1 would be
  // an unrelated control.
  if (at == tab_order_.begin() || at == tab_order_.end()) return {};
  const Bound& before = controls_.at(*(at - 1));
  if (before.shown.kind != ControlKind::label) return {};
  // Trimmed here so that a colon with blanks after it is found, and once more at the end for
  // blanks before it: "&Name : " gives "Name".
  QString text = without_mnemonic(to_qt(before.shown.text)).trimmed();
  if (text.endsWith(u':')) text.chop(1);
  return text.trimmed();
}

void WindowView::commit_text(int number) {
  auto it = controls_.find(number);
  if (it == controls_.end()) return;
  auto* edit = qobject_cast<QPlainTextEdit*>(it->second.widget);
  if (edit == nullptr) return;
  // Tested before from_qt, which would turn such letters into '?' and let the text through.
  if (const QString refused = letters_without_code(edit->toPlainText()); !refused.isEmpty()) {
    // Nothing of it is stored: the text shows what the program holds again.
    show_letter_refusal(edit, refused, prompt_of(number));
    resync();
    return;
  }
  std::string typed = from_qt(edit->toPlainText());
  const int limit = it->second.shown.max_length;
  // The limit counts the model's single-byte characters, so the cut is made after the conversion
  // and before the comparison.
  if (limit > 0 && static_cast<int>(typed.size()) > limit) typed.resize(static_cast<std::size_t>(limit));
  if (typed == it->second.shown.text) return;
  if (system_.set_user_text(window_, number, typed)) {
    post(ev::kAccepted, number);
  }
  resync();  // shows what was kept
}

// For entries with key_events: after each key the model gets the whole text and the caret counted
// from 1, so a caret at the very start goes out as 1. Enter, Tab and Shift+Tab are left out, since
// they complete the entry and do not change its text.
void WindowView::keystroke(int number, int code) {
  if (applying_) return;
  auto it = controls_.find(number);
  if (it == controls_.end() || !it->second.shown.key_events) return;
  auto* edit = static_cast<QLineEdit*>(it->second.widget);
  if (code == key::kEnter || code == key::kTab || code == (key::kTab | key::kShift)) return;
  if (system_.user_keystroke(window_, number, from_qt(edit->text()), edit->cursorPosition() + 1, code)) {
    // Tells commit_entry that there is something to complete.
    it->second.typed = true;
  } else {
    resync();
  }
}

// Decides whether a key is the model's or Qt's. The model is asked about alerted keys, Escape,
// Enter outside a text of several lines and, on a list, the movement keys or, with key_events, its
// typing too. The key is swallowed only if user_key then takes it; otherwise Qt handles it after
// all.
bool WindowView::take_key(QObject* watched, int code) {
  if (applying_) return false;
  const auto* w = qobject_cast<const QWidget*>(watched);
  int number = w == nullptr ? 0 : control_of(w);
  // A widget of no control, such as the content itself, stands for the control last known to have
  // the focus.
  if (number == 0) number = focus_shown_;
  const Bound* b = nullptr;
  if (auto it = controls_.find(number); it != controls_.end()) b = &it->second;
  const bool alerted =
      window_alerts_.count(code) != 0 || (b != nullptr && b->shown.alert_keys.count(code) != 0);
  bool model_key = alerted || code == key::kEscape;
  // Enter in a text of several lines breaks the line.
  if (code == key::kEnter && !alerted) model_key = b == nullptr || b->shown.kind != ControlKind::text;
  // This test must come before the one for lists, which would otherwise claim a right click for
  // any list with key_events.
  if (code == key::kMouseRight && !alerted) return false;
  if (b != nullptr && b->shown.kind == ControlKind::list && (moves_in_list(code) || b->shown.key_events)) {
    model_key = true;  // a list's highlight, and a locator's typing, are the model's
  }
  if (!model_key) return false;
  // The user's focus and typing reach the model before the key does.
  if (b != nullptr && number != focus_shown_) user_focus(number);
  // Enter, for example, completes the entry first, so that the model has the new value when the
  // key arrives. An alerted key goes to the program with the entry left as it is.
  if (b != nullptr && b->shown.kind == ControlKind::entry && !alerted) commit_entry(number);
  return system_.user_key(window_, code);
}

// Each connection has w as its context and so ends with the widget. Signals such as
// currentRowChanged, currentChanged and valueChanged also fire when code sets the value; their
// handlers test applying_, or applying a snapshot would come back as an action of the user.
void WindowView::connect_user_actions(const Control& c, QWidget* w) {
  const int number = c.number;
  switch (c.kind) {
    case ControlKind::button:
      QObject::connect(static_cast<QPushButton*>(w), &QPushButton::clicked, w,
                       [this, number] { post(ev::kAccepted, number); });
      break;
    case ControlKind::entry: {
      auto* edit = static_cast<QLineEdit*>(w);
      QObject::connect(edit, &QLineEdit::editingFinished, w, [this, number] { commit_entry(number); });
      // A letter the files cannot hold is refused as it is typed or pasted.
      QObject::connect(edit, &QLineEdit::textEdited, w, [this, number, edit](const QString& text) {
        if (applying_) return;
        const QString refused = letters_without_code(text);
        if (!refused.isEmpty()) {
          refuse_letters(number, refused);
          return;
        }
        Bound& b = controls_.at(number);
        b.last_good = text;
        b.last_cursor = edit->cursorPosition();
      });
      // Keeps the text and caret that refuse_letters goes back to up to date when the caret moves
      // without typing. Moves made while the widget holds a letter to be refused are not recorded.
      QObject::connect(edit, &QLineEdit::cursorPositionChanged, w, [this, number, edit](int, int now) {
        Bound& b = controls_.at(number);
        if (letters_without_code(edit->text()).isEmpty()) {
          b.last_good = edit->text();
          b.last_cursor = now;
        }
      });
      break;
    }
    case ControlKind::check:
      QObject::connect(static_cast<QCheckBox*>(w), &QCheckBox::clicked, w, [this, number](bool on) {
        if (system_.set_user_checked(window_, number, on)) {
          post(ev::kAccepted, number);
        } else {
          resync();
        }
      });
      break;
    case ControlKind::radio:
      QObject::connect(static_cast<QRadioButton*>(w), &QRadioButton::clicked, w, [this, number] {
        if (!system_.set_user_checked(window_, number, true)) {
          resync();
          return;
        }
        // The option group holds the value the radios choose between.
        const int group = controls_.at(number).shown.parent;
        post(ev::kAccepted, group != 0 ? group : number);
      });
      break;
    case ControlKind::list: {
      // Serves both kinds of list. The model counts rows from 1, so Qt's row 0 goes out as 1, and
      // -1, no row, as 0.
      const auto chose = [this, number](int row) {
        if (applying_) return;
        if (system_.set_user_selection(window_, number, row + 1)) {
          post(ev::kNewSelection, number);
        } else {
          resync();
        }
      };
      auto* view = static_cast<QAbstractItemView*>(w);
      if (auto* list = qobject_cast<QListWidget*>(w)) {
        QObject::connect(list, &QListWidget::currentRowChanged, w, chose);
        QObject::connect(list, &QListWidget::itemDoubleClicked, w,
                         [this, number] { post(ev::kAccepted, number, key::kMouseLeft2); });
      } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        QObject::connect(tree, &QTreeWidget::currentItemChanged, w,
                         [tree, chose](QTreeWidgetItem* item) {
                           chose(item == nullptr ? -1 : tree->indexOfTopLevelItem(item));
                         });
        QObject::connect(tree, &QTreeWidget::itemDoubleClicked, w,
                         [this, number] { post(ev::kAccepted, number, key::kMouseLeft2); });
      }
      // The user's scrolling of the rows the list holds.
      QObject::connect(view->verticalScrollBar(), &QScrollBar::valueChanged, w, [this, number, view] {
        if (applying_) return;
        // The row under a point just inside the top left corner is the first one in view. An empty
        // list gives no valid index, and the model is told nothing.
        const QModelIndex top = view->indexAt(QPoint(1, 1));
        if (top.isValid()) system_.set_user_first_row(window_, number, top.row() + 1);
      });
      break;
    }
    case ControlKind::combo:
      // Choosing from a drop list completes it, as typing does an entry.
      QObject::connect(static_cast<QComboBox*>(w), &QComboBox::activated, w,
                       [this, number](int index) {
                         if (system_.set_user_selection(window_, number, index + 1)) {
                           post(ev::kAccepted, number);
                         } else {
                           resync();
                         }
                       });
      break;
    case ControlKind::sheet:
      QObject::connect(static_cast<QTabWidget*>(w), &QTabWidget::currentChanged, w,
                       [this, number](int index) {
                         // The first addTab makes its page current and so fires this signal while
                         // apply() is still making the widgets; that must not count as the user's
                         // choice.
                         if (applying_) return;
                         if (system_.set_user_selection(window_, number, index + 1)) {
                           post(ev::kNewSelection, number);
                         }
                         resync();  // what lies on the tabs shows or hides
                       });
      break;
    case ControlKind::spin: {
      auto* spin = static_cast<QSpinBox*>(w);
      // Each change of the value is sent as text and posted as a new selection. Finishing the edit
      // then posts kAccepted, whether the value changed or not.
      QObject::connect(spin, &QSpinBox::valueChanged, w, [this, number](int value) {
        if (applying_) return;
        if (system_.set_user_text(window_, number, std::to_string(value))) {
          post(ev::kNewSelection, number);
        } else {
          resync();
        }
      });
      QObject::connect(spin, &QSpinBox::editingFinished, w, [this, number] { post(ev::kAccepted, number); });
      break;
    }
    // The remaining kinds have no signal to connect here: a text of several lines reports through
    // the key filter, a region through the callback it got in make_widget.
    default: break;
  }
}

// Called on each apply_control of a label, even if its text is unchanged, since the result also
// depends on which control follows it in tab_order_.
void WindowView::set_label_text(Bound& bound, const Control& c) {
  auto* label = static_cast<QLabel*>(bound.widget);
  // A label's mnemonic moves the focus to the control after it in tab order;
  // without one that can take typing it has nothing to do and is not shown.
  QWidget* buddy = nullptr;
  auto at = std::find(tab_order_.begin(), tab_order_.end(), c.number);
  if (at != tab_order_.end() && at + 1 != tab_order_.end()) {
    const Bound& next = controls_.at(*(at + 1));
    if (takes_typing(next.shown.kind)) buddy = next.widget;
  }
  label->setBuddy(buddy);
  // QLabel underlines the letter after '&' only if it has a buddy; without one it would show the
  // '&' itself.
  label->setText(buddy != nullptr ? to_qt(c.text) : without_mnemonic(to_qt(c.text)));
}

// Brings columns, rows, chosen row and first row in line with c. The order matters: refilling the
// rows loses the highlight and the scroll position, so a change of items also sets both again,
// even if their numbers stayed the same.
void WindowView::apply_list(Bound& b, const Control& c, bool all) {
  QWidget* w = b.widget;
  const Control& old = b.shown;
  const int row_height = units_.to_pixels_y(runtime::kListRowHeight);
  if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
    if (all || c.columns != old.columns) {
      QStringList headers;
      bool any_header = false;
      for (const runtime::ListColumn& column : c.columns) {
        headers << to_qt(column.header);
        any_header = any_header || !column.header.empty();
      }
      tree->setColumnCount(static_cast<int>(c.columns.size()));
      tree->setHeaderLabels(headers);
      tree->setHeaderHidden(!any_header);
      tree->header()->setFixedHeight(row_height);
      tree->header()->setStretchLastSection(true);
      for (std::size_t i = 0; i < c.columns.size(); ++i) {
        // A column without a width keeps the one Qt gave it.
        if (c.columns[i].width > 0) tree->setColumnWidth(static_cast<int>(i), units_.to_pixels_x(c.columns[i].width));
      }
    }
    // New columns refill the rows too, because a cell's alignment comes from its column's picture.
    if (all || c.items != old.items || c.columns != old.columns) {
      tree->clear();
      QList<QTreeWidgetItem*> rows;
      for (const std::string& row : c.items) {
        auto* item = new QTreeWidgetItem;
        const std::vector<std::string> cells = runtime::list_cells(row);
        for (std::size_t i = 0; i < cells.size(); ++i) {
          const int column = static_cast<int>(i);
          item->setText(column, to_qt(cells[i]));
          // A row may have more cells than there are columns; the bounds test keeps the lookup of
          // the picture in range.
          if (i < c.columns.size() && numeric_picture(c.columns[i].picture)) {
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
          }
        }
        item->setSizeHint(0, QSize(0, row_height));
        rows << item;
      }
      tree->addTopLevelItems(rows);
    }
    if (all || c.items != old.items || c.selection != old.selection) {
      // The selection counts from 1, with 0 for none: 3 is topLevelItem(2). A number past the last
      // row gives null, and the highlight is cleared.
      QTreeWidgetItem* current = c.selection > 0 ? tree->topLevelItem(c.selection - 1) : nullptr;
      tree->setCurrentItem(current);
      if (current == nullptr) tree->clearSelection();
    }
    if ((all || c.items != old.items || c.first_row != old.first_row) && c.first_row > 0) {
      if (QTreeWidgetItem* top = tree->topLevelItem(c.first_row - 1)) {
        tree->scrollToItem(top, QAbstractItemView::PositionAtTop);
      }
    }
  } else if (auto* list = qobject_cast<QListWidget*>(w)) {
    if (all || c.items != old.items) {
      QStringList items;
      for (const std::string& item : c.items) items << to_qt(item);
      list->clear();
      list->addItems(items);
    }
    if (all || c.items != old.items || c.selection != old.selection) list->setCurrentRow(c.selection - 1);
    if ((all || c.items != old.items || c.first_row != old.first_row) && c.first_row > 0) {
      if (QListWidgetItem* top = list->item(c.first_row - 1)) {
        list->scrollToItem(top, QAbstractItemView::PositionAtTop);
      }
    }
  }
  // Done once, at the first snapshot that has paged set. The list moves into a new frame that
  // takes over its border, with a scroll bar of its own beside it. From then on the frame is the
  // outer widget for placing, hiding and measuring the control.
  if (c.paged && b.thumb == nullptr) {
    // The rows held are all in view: the scroll bar is the program's. It
    // stands inside the list's frame, as a list's own scroll bar does.
    auto* area = static_cast<QAbstractScrollArea*>(w);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    b.frame = new QFrame(&content_);
    b.frame->setFrameShape(area->frameShape());
    b.frame->setFrameShadow(area->frameShadow());
    b.frame->setGeometry(w->geometry());
    area->setFrameShape(QFrame::NoFrame);
    w->setParent(b.frame);
    b.thumb = new QScrollBar(Qt::Vertical, b.frame);
    b.thumb->setRange(0, 100);
    b.thumb->setPageStep(10);
    const int number = c.number;
    QScrollBar* thumb = b.thumb;
    QObject::connect(thumb, &QScrollBar::actionTriggered, thumb, [this, number, thumb](int action) {
      if (applying_) return;
      int code = 0;
      switch (action) {
        case QAbstractSlider::SliderSingleStepSub: code = ev::kScrollUp; break;
        case QAbstractSlider::SliderSingleStepAdd: code = ev::kScrollDown; break;
        case QAbstractSlider::SliderPageStepSub: code = ev::kPageUp; break;
        case QAbstractSlider::SliderPageStepAdd: code = ev::kPageDown; break;
        case QAbstractSlider::SliderToMinimum: code = ev::kScrollTop; break;
        case QAbstractSlider::SliderToMaximum: code = ev::kScrollBottom; break;
        case QAbstractSlider::SliderMove: code = ev::kScrollDrag; break;
        default: return;
      }
      // While actionTriggered is being sent, sliderPosition() already has the new place and
      // value() still the old one. Only a drag sends its place; the other actions go with 0.
      system_.user_scroll(window_, number, code, code == ev::kScrollDrag ? thumb->sliderPosition() : 0);
    });
  }
  // The bar's own value is compared as well: the user's scrolling moves the thumb, and if the
  // model then keeps the same c.thumb, the change test alone would leave it where the user put it.
  if (b.thumb != nullptr && (all || c.thumb != old.thumb || b.thumb->value() != c.thumb)) {
    const QSignalBlocker quiet(b.thumb);
    // A thumb being dragged is left alone, or it would jump away under the mouse.
    if (!b.thumb->isSliderDown()) b.thumb->setValue(c.thumb);
  }
}

// A width or height of 0 takes the widget's natural size, at least one pixel. The result is kept
// in b.base, from which fit_texts starts each time, so that repeated fits do not build on one
// another.
void WindowView::place(Bound& b, const Control& c) {
  QWidget* w = b.widget;
  QRect r = units_.to_pixels(c.position);
  const QSize hint = w->sizeHint();
  if (r.width() == 0) r.setWidth(std::max(hint.width(), 1));
  if (r.height() == 0) r.setHeight(std::max(hint.height(), 1));
  b.base = r;
  if (b.frame != nullptr) {
    b.frame->setGeometry(r);
    // The bar takes its width at the right and the list gets the rest. QRect::right() is the last
    // pixel inside, hence the + 1: an inner area from 1 to 100 with a bar of 17 puts the bar at 84
    // and leaves the list 83 pixels, 1 to 83.
    const QRect inside = b.frame->contentsRect();
    const int bar = b.thumb->sizeHint().width();
    b.thumb->setGeometry(inside.right() + 1 - bar, inside.top(), bar, inside.height());
    w->setGeometry(inside.left(), inside.top(), std::max(1, inside.width() - bar), inside.height());
    return;
  }
  w->setGeometry(r);
}

// Writes what differs between c and b.shown into the widget; all treats everything as changed, for
// a new widget or after the user altered one. The caller works out visible and enabled from the
// whole snapshot, since c alone does not settle them.
void WindowView::apply_control(Bound& b, const Control& c, bool all, bool visible, bool enabled) {
  QWidget* w = b.widget;
  // This silences the widget itself only. A list's scroll bar is an object of its own, and for its
  // signals the applying_ flag is needed.
  const QSignalBlocker quiet(w);
  const Control& old = b.shown;
  // A tab's title, tip and state belong to its sheet's tab bar and its geometry to the sheet, so
  // none of the later steps apply to it.
  if (c.kind == ControlKind::tab) {
    auto* sheet = qobject_cast<QTabWidget*>(control_widget(c.parent));
    const int index = sheet == nullptr ? -1 : sheet->indexOf(w);
    if (index >= 0) {
      // Hiding the current page makes the sheet switch to another, which is not a choice of the
      // user's.
      const QSignalBlocker quiet_sheet(sheet);
      sheet->setTabText(index, to_qt(c.text));
      sheet->setTabVisible(index, !c.hidden);
      sheet->setTabEnabled(index, !c.disabled);
      sheet->setTabToolTip(index, to_qt(c.tip));
    }
    b.shown = c;
    b.visible = visible;
    b.enabled = enabled;
    return;
  }
  if (c.kind == ControlKind::entry && (all || c.max_length != old.max_length || c.picture != old.picture)) {
    // Typing and pasting stop at what the field holds; the picture's own
    // marks only count while the value is shown in it.
    auto* edit = static_cast<QLineEdit*>(w);
    const int limit = b.editing ? editing_length(c) : shown_length(c);
    edit->setMaxLength(limit > 0 ? limit : 32767);
  }
  if (c.kind == ControlKind::entry && (all || c.picture != old.picture)) {
    static_cast<QLineEdit*>(w)->setAlignment(numeric_picture(c.picture) ? Qt::AlignRight | Qt::AlignVCenter
                                                                        : Qt::AlignLeft | Qt::AlignVCenter);
  }
  if (all || c.text != old.text) {
    const QString text = to_qt(c.text);
    switch (c.kind) {
      case ControlKind::button: static_cast<QPushButton*>(w)->setText(text); break;
      case ControlKind::entry: {
        // Unchanged text is not set again: the caret and the typing stay.
        // While the user edits it, an entry shows its value without the
        // picture's marks.
        auto* edit = static_cast<QLineEdit*>(w);
        const QString shown = b.editing ? to_qt(plain_for_editing(c.picture, c.text)) : text;
        if (edit->text() != shown) edit->setText(shown);
        break;
      }
      case ControlKind::label: break;  // below, once its neighbours are known
      case ControlKind::check: static_cast<QCheckBox*>(w)->setText(text); break;
      case ControlKind::radio: static_cast<QRadioButton*>(w)->setText(text); break;
      case ControlKind::option:
      case ControlKind::group: static_cast<QGroupBox*>(w)->setTitle(text); break;
      case ControlKind::image: static_cast<QLabel*>(w)->setToolTip(text); break;
      case ControlKind::text: static_cast<QPlainTextEdit*>(w)->setPlainText(text); break;
      case ControlKind::spin: break;  // below, with its range
      default: break;
    }
  }
  if (c.kind == ControlKind::label) set_label_text(b, c);
  if (c.kind == ControlKind::entry &&
      (all || c.text != old.text || c.cursor != old.cursor || c.select_end != old.select_end)) {
    auto* edit = static_cast<QLineEdit*>(w);
    // The cursor counts from 1, and 0 means the end of the text. The selection includes
    // select_end: cursor 2 and select_end 4 give setSelection(4, -3), which marks the second to
    // fourth characters and leaves the caret before the second.
    if (c.cursor == 0) {
      edit->setCursorPosition(edit->text().size());
    } else if (c.select_end >= c.cursor) {
      // The caret at the cursor, the selection after it.
      edit->setSelection(c.select_end, -(c.select_end - c.cursor + 1));
    } else {
      edit->setCursorPosition(c.cursor - 1);
    }
  }
  if (c.kind == ControlKind::list) apply_list(b, c, all);
  if (c.kind == ControlKind::combo && (all || c.items != old.items)) {
    QStringList items;
    for (const std::string& item : c.items) items << to_qt(item);
    auto* combo = static_cast<QComboBox*>(w);
    combo->clear();
    combo->addItems(items);
  }
  // clear() dropped the current row, so new items set the selection again even if its number is
  // unchanged.
  if (c.kind == ControlKind::combo && (all || c.items != old.items || c.selection != old.selection)) {
    static_cast<QComboBox*>(w)->setCurrentIndex(c.selection - 1);
  }
  if (c.kind == ControlKind::sheet && (all || c.selection != old.selection)) {
    static_cast<QTabWidget*>(w)->setCurrentIndex(c.selection - 1);
  }
  if (c.kind == ControlKind::spin) {
    auto* spin = static_cast<QSpinBox*>(w);
    // Both ends 0 means that no range was given. The range is set before the value because
    // setValue clamps to it: with 1 to 10, a text of "25" shows as 10.
    const bool ranged = c.range_low != 0 || c.range_high != 0;
    spin->setRange(ranged ? c.range_low : INT_MIN / 2, ranged ? c.range_high : INT_MAX / 2);
    spin->setSingleStep(c.step);
    spin->setValue(spin_value(c.text));
    spin->setReadOnly(c.read_only);
  }
  if (c.kind == ControlKind::progress) {
    auto* bar = static_cast<QProgressBar*>(w);
    const bool ranged = c.range_low != 0 || c.range_high != 0;
    bar->setRange(ranged ? c.range_low : 0, ranged ? c.range_high : 100);
    bar->setValue(c.progress);
  }
  if (c.kind == ControlKind::button && (all || c.default_button != old.default_button)) {
    static_cast<QPushButton*>(w)->setDefault(c.default_button);
  }
  if (all || c.checked != old.checked) {
    if (c.kind == ControlKind::check) static_cast<QCheckBox*>(w)->setChecked(c.checked);
    if (c.kind == ControlKind::radio) static_cast<QRadioButton*>(w)->setChecked(c.checked);
  }
  if (c.kind == ControlKind::entry && (all || c.password != old.password))
    static_cast<QLineEdit*>(w)->setEchoMode(c.password ? QLineEdit::Password : QLineEdit::Normal);
  if (all || c.read_only != old.read_only) {
    if (c.kind == ControlKind::entry) static_cast<QLineEdit*>(w)->setReadOnly(c.read_only);
    if (c.kind == ControlKind::text) static_cast<QPlainTextEdit*>(w)->setReadOnly(c.read_only);
  }
  if (all || c.tip != old.tip) {
    if (c.kind != ControlKind::image) w->setToolTip(to_qt(c.tip));
  }
  // Compared with b.enabled and not with c.disabled, as the result may change through another
  // control while c stays the same.
  if (all || enabled != b.enabled) {
    w->setEnabled(enabled);
    if (b.thumb != nullptr) b.thumb->setEnabled(enabled);
  }
  if (all || c.skip != old.skip) {
    // Prompts, captions, frames and pictures never take the focus, by Tab or click.
    const bool focusable = runtime::focusable_kind(c.kind) && !c.skip;
    w->setFocusPolicy(focusable ? Qt::StrongFocus : Qt::NoFocus);
  }
  if (all || c.foreground != old.foreground || c.background != old.background) {
    // Starts from the content's palette each time, so that a colour the program takes away falls
    // back to the window's own.
    QPalette palette = content_.palette();
    if (c.foreground) {
      for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, colour(*c.foreground));
      }
    }
    if (c.background) {
      for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
        palette.setColor(role, colour(*c.background));
      }
    }
    // A field the program coloured shows a value to be read, even while
    // it cannot be changed: its text stays the text colour, not the pale
    // one of a disabled control. Every text keeps reading on its colour.
    if (c.background) {
      for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
      }
    }
    make_legible(palette);
    // A label paints no background of its own, so without this its colour would not show.
    w->setAutoFillBackground(c.background.has_value());
    w->setPalette(palette);
  }
  if (all || !(c.font == old.font)) {
    QFont font = content_.font();
    if (!c.font.face.empty()) font.setFamily(to_qt(c.font.face));
    if (c.font.points > 0) font.setPointSize(c.font.points);
    font.setBold(c.font.bold);
    font.setItalic(c.font.italic);
    w->setFont(font);
    // The font as asked for; fit_texts may shrink the widget's font but starts again from this
    // one.
    b.font = font;
  }
  // Text and font count here because a control without a size takes it from sizeHint(), which
  // follows them. For the same reason this comes after both are set.
  if (all || !(c.position == old.position) || c.text != old.text || c.font != old.font) place(b, c);
  if (all || visible != b.visible) {
    w->setHidden(!visible);
    if (b.frame != nullptr) b.frame->setHidden(!visible);
  }
  // Must come last: old refers to b.shown, and an earlier assignment would make the comparisons
  // after it find no change.
  b.shown = c;
  b.visible = visible;
  b.enabled = enabled;
}

// lower() puts a widget beneath all its siblings, so the second pass leaves the sheets beneath the
// frames and pictures of the first.
void WindowView::stack_and_chain() {
  // Frames under what they surround, sheets under everything on their tabs.
  for (int number : tab_order_) {
    const Bound& b = controls_.at(number);
    if (lies_under(b.shown.kind)) b.widget->lower();
  }
  for (int number : tab_order_) {
    const Bound& b = controls_.at(number);
    if (b.shown.kind == ControlKind::sheet) b.widget->lower();
  }
  // Qt's Tab key follows the model's tab order.
  QWidget* previous = nullptr;
  // Controls with skip set stay in the chain; their focus policy already keeps Tab from stopping
  // at them.
  for (int number : tab_order_) {
    const Bound& b = controls_.at(number);
    if (!runtime::focusable_kind(b.shown.kind)) continue;
    if (previous != nullptr) QWidget::setTabOrder(previous, b.widget);
    previous = b.widget;
  }
}

// Brings the view in line with a snapshot, in an order that counts: fitting needs each control's
// place and font, the window's size is worked out from the fitted geometry, and the focus comes
// last, when its target is shown and enabled.
void WindowView::apply(const runtime::WindowSnapshot& s) {
  applying_ = true;
  tab_order_.clear();
  for (const Control& c : s.controls) tab_order_.push_back(c.number);
  window_alerts_ = s.alert_keys;
  // Widgets first, so that a label can find the control after it.
  std::vector<int> fresh;
  for (const Control& c : s.controls) {
    if (controls_.count(c.number) == 0) {
      Bound b;
      // Set before anything is shown, because a label reads the kind of the control after it. It
      // also makes c equal to b.shown at the first apply_control, which is why the new controls
      // are listed in fresh and applied with all set.
      b.shown = c;
      b.widget = make_widget(c);
      controls_.emplace(c.number, b);
      fresh.push_back(c.number);
    }
  }
  for (const Control& c : s.controls) {
    Bound& b = controls_.at(c.number);
    apply_control(b, c, std::find(fresh.begin(), fresh.end(), c.number) != fresh.end(),
                  runtime::control_shown(s.controls, c.number),
                  runtime::control_enabled(s.controls, c.number));
  }
  if (!fresh.empty()) stack_and_chain();
  fit_texts();
  resizable_ = s.resizable;
  // size_shown_ also holds a size the user made and content_resized reported, so a later snapshot
  // does not pull the window back.
  if (s.size != size_shown_) {
    size_shown_ = s.size;
    // The program's size: the window follows (its frame around the content).
    QWidget* shell = content_.window() == &content_ ? &content_ : content_.parentWidget();
    const QSize target = model_content_size(s.size);
    // Resizing by the difference keeps the room the shell has around the content: if the content
    // must grow from 300 to 340, a shell of 310 becomes 350.
    if (shell != nullptr && target != content_.size()) shell->resize(shell->size() + (target - content_.size()));
  }
  content_.setEnabled(!s.blocked);
  if (s.focus != focus_shown_) {
    focus_shown_ = s.focus;
    QWidget* target = control_widget(s.focus);
    if (target != nullptr && !target->hasFocus()) target->setFocus(Qt::OtherFocusReason);
  }
  applying_ = false;
}

void WindowView::resync() {
  runtime::WindowSnapshot s;
  try {
    s = system_.snapshot(window_);
  } catch (const std::out_of_range&) {
    return;  // closed meanwhile: its view goes with the queued close
  }
  applying_ = true;
  for (const Control& c : s.controls) {
    if (auto it = controls_.find(c.number); it != controls_.end()) {
      apply_control(it->second, c, true, runtime::control_shown(s.controls, c.number),
                    runtime::control_enabled(s.controls, c.number));
    }
  }
  applying_ = false;
  apply(s);
}

// Gives, in the content's coordinates, the area a control should stay within: the window if it has
// no parent, the page if it lies on a tab, otherwise the parent's rectangle in places. laid_out
// allows the page's real geometry to be used; fit_texts passes false, layout_faults true.
QRect WindowView::room_for(const Bound& b, const std::map<int, QRect>& places, bool laid_out) const {
  const QSize window = model_content_size(size_shown_);
  auto parent = controls_.find(b.shown.parent);
  if (b.shown.parent == 0 || parent == controls_.end()) return QRect(QPoint(0, 0), window);
  if (parent->second.shown.kind == ControlKind::tab) {
    QWidget* page = parent->second.widget;
    if (laid_out && page->parentWidget() != &content_) return QRect(page->mapTo(&content_, QPoint(0, 0)), page->size());
    // Before the sheet is laid out: its own place, less its tabs' row.
    auto sheet = places.find(parent->second.shown.parent);
    if (sheet == places.end()) return QRect(QPoint(0, 0), window);
    return sheet->second.adjusted(0, units_.to_pixels_y(runtime::kListRowHeight), 0, 0);
  }
  auto it = places.find(b.shown.parent);
  return it == places.end() ? QRect(QPoint(0, 0), window) : it->second;
}

// Finds room for texts that are too long, first by widening into free space on the right, then by
// shrinking the font. All measures start from b.base and b.font, never from an earlier result, so
// neither repeated runs nor the order of the controls changes the outcome.
void WindowView::fit_texts() {
  std::map<int, QRect> places;
  for (const auto& [number, b] : controls_) places[number] = b.base;
  for (auto& [number, b] : controls_) {
    if (!fitted_kind(b.shown.kind) || b.base.isEmpty()) continue;
    QWidget* w = b.widget;
    QRect r = b.base;
    // Undoes the shrinking of the last run before the text is measured.
    if (w->font() != b.font) w->setFont(b.font);
    QSize need = text_room(*w, b.shown.kind);
    if (need.width() > r.width()) {
      // The free space to its right: up to the next control on its row
      // with the same parent, and within what it lies in.
      const QRect room = room_for(b, places, false);
      int right = room.right() - units_.to_pixels_x(2);
      for (const auto& [other, o] : controls_) {
        if (other == number || o.shown.parent != b.shown.parent || o.base.isEmpty()) continue;
        if (o.shown.kind == ControlKind::tab) continue;
        // Two spans overlap if each starts no later than the other ends: 10 to 24 and 20 to 34
        // share a row, 10 to 24 and 25 to 39 do not.
        const bool same_row = o.base.top() <= r.bottom() && o.base.bottom() >= r.top();
        if (same_row && o.base.left() > r.left()) right = std::min(right, o.base.left() - 2);
      }
      // Only ever widens, and no further than the text needs: a left edge at 10 and a need of 80
      // end at 89 if nothing is in the way.
      if (right > r.right()) r.setRight(std::min(right, r.left() + need.width() - 1));
    }
    QFont smaller = b.font;
    // pointSizeF() is -1 for a font whose size was set in pixels; 9 points are assumed then.
    const double asked = b.font.pointSizeF() > 0 ? b.font.pointSizeF() : 9.0;
    // From 9 points it tries 8.5, 8 and so on, down to the share kSmallestShare allows. Two pixels
    // of excess height are accepted. If no size fits, the last one tried stays.
    for (double points = asked - 0.5; (need.width() > r.width() || need.height() > r.height() + 2) &&
                                      points >= asked * kSmallestShare;
         points -= 0.5) {
      smaller.setPointSizeF(points);
      w->setFont(smaller);
      need = text_room(*w, b.shown.kind);
    }
    if (w->geometry() != r) w->setGeometry(r);
  }
}

// Describes each visible control whose text is wider than its widget or that reaches past what it
// lies within; an empty result means neither was found. It measures the widgets as they stand,
// after any fitting.
std::vector<std::string> WindowView::layout_faults() const {
  std::vector<std::string> faults;
  std::map<int, QRect> places;
  for (const auto& [number, b] : controls_) {
    // A paged list's own geometry is relative to its frame, so the frame is what can be compared
    // with the other controls.
    places[number] = b.frame != nullptr ? b.frame->geometry() : b.widget->geometry();
  }
  for (int number : tab_order_) {
    const Bound& b = controls_.at(number);
    if (!b.visible || b.shown.kind == ControlKind::tab) continue;
    const QWidget* w = b.widget;
    const std::string name = "control " + std::to_string(number) + " \"" +
                             from_qt(without_mnemonic(to_qt(b.shown.text.empty() ? b.shown.use : b.shown.text))) +
                             "\"";
    if (fitted_kind(b.shown.kind)) {
      const QSize need = text_room(*w, b.shown.kind);
      if (need.width() > w->width()) {
        faults.push_back(name + ": its text needs " + std::to_string(need.width()) + " pixels, it has " +
                         std::to_string(w->width()));
      }
    }
    const QRect room = room_for(b, places, true);
    const QRect own = b.frame != nullptr ? b.frame->geometry() : w->geometry();
    if (!room.contains(own)) {
      const char* what = b.shown.parent == 0 ? "the window" : "what it lies within";
      faults.push_back(name + ": reaches past " + what + " (" + std::to_string(own.left()) + "," +
                       std::to_string(own.top()) + " to " + std::to_string(own.right()) + "," +
                       std::to_string(own.bottom()) + " in " + std::to_string(room.left()) + "," +
                       std::to_string(room.top()) + " to " + std::to_string(room.right()) + "," +
                       std::to_string(room.bottom()) + ")");
    }
  }
  return faults;
}

// Null for an unknown number, which callers count on, for instance when the snapshot's focus is 0.
QWidget* WindowView::control_widget(int number) const {
  auto it = controls_.find(number);
  return it == controls_.end() ? nullptr : it->second.widget;
}

// Finds the control a widget is or lies in, such as the list of a viewport or the spin box of its
// inner line edit; 0 if there is none. Tabs are passed over, so a page answers with its sheet, and
// sheets come last, so that any other control is preferred.
int WindowView::control_of(const QWidget* widget) const {
  for (const auto& [number, bound] : controls_) {
    if (bound.shown.kind == ControlKind::tab || bound.shown.kind == ControlKind::sheet) continue;
    if (bound.widget == widget || (bound.widget != nullptr && bound.widget->isAncestorOf(widget))) {
      return number;
    }
  }
  for (const auto& [number, bound] : controls_) {
    if (bound.shown.kind == ControlKind::sheet &&
        (bound.widget == widget || bound.widget->isAncestorOf(widget))) {
      return number;
    }
  }
  return 0;
}

// Encloses the controls, hidden ones too, with a margin to the right and below and a least size
// for a window with few or none. With the last pixel at 199 and a margin of 6, the width is 206.
QSize WindowView::content_size() const {
  QRect bounds;
  for (const auto& [number, bound] : controls_) {
    if (bound.shown.kind == ControlKind::tab) continue;  // inside its sheet
    bounds |= bound.frame != nullptr ? bound.frame->geometry() : bound.widget->geometry();
  }
  const int margin_x = units_.to_pixels_x(4);
  const int margin_y = units_.to_pixels_y(4);
  return QSize(std::max(bounds.right() + 1 + margin_x, units_.to_pixels_x(60)),
               std::max(bounds.bottom() + 1 + margin_y, units_.to_pixels_y(20)));
}

// A side of 0 is left to the controls; any other gives way if they need more: asked for 400 pixels
// with controls that need 450, the width is 450.
QSize WindowView::model_content_size(const runtime::WindowSize& size) const {
  const QSize needed = content_size();
  return QSize(size.width > 0 ? std::max(units_.to_pixels_x(size.width), needed.width()) : needed.width(),
               size.height > 0 ? std::max(units_.to_pixels_y(size.height), needed.height()) : needed.height());
}

void WindowView::content_resized() {
  if (!resizable_ || !report_size_ || applying_) return;
  const QSize px = content_.size();
  const runtime::WindowSize size{static_cast<int>(std::lround(px.width() / units_.x)),
                                 static_cast<int>(std::lround(px.height() / units_.y))};
  // Rounding, or the controls needing more than was asked, can make size differ from size_shown_
  // although the pixels are just what size_shown_ leads to; that is no change by the user.
  if (size == size_shown_ || model_content_size(size_shown_) == px) return;
  // Noted before the model is told, so that the snapshot coming back with this size does not
  // resize the window again.
  size_shown_ = size;
  system_.set_user_size(window_, size);
}

void WindowView::user_focus(int control) {
  if (applying_ || control == 0 || control == focus_shown_) return;
  // Noted first for the same reason: the snapshot that follows must not set the focus a second
  // time.
  focus_shown_ = control;
  system_.set_user_focus(window_, control);
}

}  // namespace brenvik::gui
