#include "gui/window_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>
#include <functional>

#include "gui/text_codec.h"
#include "runtime/window_event.h"

namespace brenvik::gui {
namespace {

using runtime::Control;
using runtime::ControlKind;
namespace ev = runtime::window_event;

// A region: no look of its own, it tells when the pointer comes and goes.
class RegionWidget final : public QWidget {
 public:
  RegionWidget(QWidget* parent, std::function<void(bool)> crossed)
      : QWidget(parent), crossed_(std::move(crossed)) {}

 protected:
  void enterEvent(QEnterEvent*) override { crossed_(true); }
  void leaveEvent(QEvent*) override { crossed_(false); }

 private:
  std::function<void(bool)> crossed_;
};

QColor colour(std::uint32_t rgb) {
  return QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
}

bool takes_typing(ControlKind kind) {
  return kind == ControlKind::entry || kind == ControlKind::list || kind == ControlKind::combo;
}

}  // namespace

WindowView::WindowView(runtime::WindowSystem& system, int window, QWidget& content)
    : system_(system), window_(window), content_(content),
      units_(DialogUnits::for_font(content.font())) {}

QWidget* WindowView::make_widget(const Control& c) {
  QWidget* w = nullptr;
  switch (c.kind) {
    case ControlKind::button: w = new QPushButton(&content_); break;
    case ControlKind::entry: w = new QLineEdit(&content_); break;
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
    case ControlKind::list: w = new QListWidget(&content_); break;
    case ControlKind::combo: w = new QComboBox(&content_); break;
    case ControlKind::region: {
      const int number = c.number;
      w = new RegionWidget(&content_, [this, number](bool in) {
        post(in ? ev::kMouseIn : ev::kMouseOut, number);
      });
      break;
    }
    case ControlKind::image: {
      auto* label = new QLabel(&content_);
      label->setFrameShape(QFrame::StyledPanel);
      w = label;
      break;
    }
  }
  w->setProperty("brenvik_window", window_);
  w->setProperty("brenvik_control", c.number);
  // Frames and pictures lie under the controls they surround.
  if (c.kind == ControlKind::group || c.kind == ControlKind::option ||
      c.kind == ControlKind::image || c.kind == ControlKind::region) {
    w->lower();
  }
  connect_user_actions(c, w);
  return w;
}

void WindowView::post(int code, int control) {
  system_.post_user_event(window_, runtime::Event{code, control, 0});
}

void WindowView::connect_user_actions(const Control& c, QWidget* w) {
  const int number = c.number;
  switch (c.kind) {
    case ControlKind::button:
      QObject::connect(static_cast<QPushButton*>(w), &QPushButton::clicked, w,
                       [this, number] { post(ev::kAccepted, number); });
      break;
    case ControlKind::entry: {
      auto* edit = static_cast<QLineEdit*>(w);
      QObject::connect(edit, &QLineEdit::editingFinished, w, [this, number, edit] {
        const std::string typed = from_qt(edit->text());
        if (typed == controls_.at(number).shown.text) return;  // nothing was changed
        if (system_.set_user_text(window_, number, typed)) {
          post(ev::kAccepted, number);
        } else {
          resync();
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
      auto* list = static_cast<QListWidget*>(w);
      QObject::connect(list, &QListWidget::currentRowChanged, w, [this, number](int row) {
        if (applying_) return;
        if (system_.set_user_selection(window_, number, row + 1)) {
          post(ev::kNewSelection, number);
        } else {
          resync();
        }
      });
      QObject::connect(list, &QListWidget::itemActivated, w,
                       [this, number] { post(ev::kAccepted, number); });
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
    default: break;
  }
}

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
  label->setText(buddy != nullptr ? to_qt(c.text) : without_mnemonic(to_qt(c.text)));
}

void WindowView::apply_control(Bound& b, const Control& c, bool all) {
  QWidget* w = b.widget;
  const QSignalBlocker quiet(w);
  const Control& old = b.shown;
  if (all || c.text != old.text) {
    const QString text = to_qt(c.text);
    switch (c.kind) {
      case ControlKind::button: static_cast<QPushButton*>(w)->setText(text); break;
      case ControlKind::entry: static_cast<QLineEdit*>(w)->setText(text); break;
      case ControlKind::label: break;  // below, once its neighbours are known
      case ControlKind::check: static_cast<QCheckBox*>(w)->setText(text); break;
      case ControlKind::radio: static_cast<QRadioButton*>(w)->setText(text); break;
      case ControlKind::option:
      case ControlKind::group: static_cast<QGroupBox*>(w)->setTitle(text); break;
      case ControlKind::image: static_cast<QLabel*>(w)->setToolTip(text); break;
      default: break;
    }
  }
  if (c.kind == ControlKind::label) set_label_text(b, c);
  if (all || c.items != old.items) {
    QStringList items;
    for (const std::string& item : c.items) items << to_qt(item);
    if (c.kind == ControlKind::list) {
      auto* list = static_cast<QListWidget*>(w);
      list->clear();
      list->addItems(items);
    } else if (c.kind == ControlKind::combo) {
      auto* combo = static_cast<QComboBox*>(w);
      combo->clear();
      combo->addItems(items);
    }
  }
  if (all || c.items != old.items || c.selection != old.selection) {
    if (c.kind == ControlKind::list) static_cast<QListWidget*>(w)->setCurrentRow(c.selection - 1);
    if (c.kind == ControlKind::combo) static_cast<QComboBox*>(w)->setCurrentIndex(c.selection - 1);
  }
  if (all || c.checked != old.checked) {
    if (c.kind == ControlKind::check) static_cast<QCheckBox*>(w)->setChecked(c.checked);
    if (c.kind == ControlKind::radio) static_cast<QRadioButton*>(w)->setChecked(c.checked);
  }
  if (all || c.read_only != old.read_only) {
    if (c.kind == ControlKind::entry) static_cast<QLineEdit*>(w)->setReadOnly(c.read_only);
  }
  if (all || c.tip != old.tip) {
    if (c.kind != ControlKind::image) w->setToolTip(to_qt(c.tip));
  }
  if (all || c.disabled != old.disabled) w->setEnabled(!c.disabled);
  if (all || c.skip != old.skip) w->setFocusPolicy(c.skip ? Qt::NoFocus : Qt::StrongFocus);
  if (all || c.foreground != old.foreground || c.background != old.background) {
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
  }
  if (all || !(c.position == old.position) || c.text != old.text || c.font != old.font) {
    QRect r = units_.to_pixels(c.position);
    const QSize hint = w->sizeHint();
    if (r.width() == 0) r.setWidth(std::max(hint.width(), 1));
    if (r.height() == 0) r.setHeight(std::max(hint.height(), 1));
    w->setGeometry(r);
  }
  if (all || c.hidden != old.hidden) w->setHidden(c.hidden);
  b.shown = c;
}

void WindowView::apply(const runtime::WindowSnapshot& s) {
  applying_ = true;
  tab_order_.clear();
  for (const Control& c : s.controls) tab_order_.push_back(c.number);
  // Widgets first, so that a label can find the control after it.
  std::vector<int> fresh;
  for (const Control& c : s.controls) {
    if (controls_.count(c.number) == 0) {
      controls_.emplace(c.number, Bound{c, make_widget(c)});
      fresh.push_back(c.number);
    }
  }
  for (const Control& c : s.controls) {
    Bound& b = controls_.at(c.number);
    apply_control(b, c, std::find(fresh.begin(), fresh.end(), c.number) != fresh.end());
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
    if (auto it = controls_.find(c.number); it != controls_.end()) apply_control(it->second, c, true);
  }
  applying_ = false;
  apply(s);
}

QWidget* WindowView::control_widget(int number) const {
  auto it = controls_.find(number);
  return it == controls_.end() ? nullptr : it->second.widget;
}

int WindowView::control_of(const QWidget* widget) const {
  for (const auto& [number, bound] : controls_) {
    if (bound.widget == widget || (bound.widget != nullptr && bound.widget->isAncestorOf(widget))) {
      return number;
    }
  }
  return 0;
}

QSize WindowView::content_size() const {
  QRect bounds;
  for (const auto& [number, bound] : controls_) bounds |= bound.widget->geometry();
  const int margin_x = units_.to_pixels_x(4);
  const int margin_y = units_.to_pixels_y(4);
  return QSize(std::max(bounds.right() + 1 + margin_x, units_.to_pixels_x(60)),
               std::max(bounds.bottom() + 1 + margin_y, units_.to_pixels_y(20)));
}

void WindowView::user_focus(int control) {
  if (applying_ || control == 0 || control == focus_shown_) return;
  focus_shown_ = control;
  system_.set_user_focus(window_, control);
}

}  // namespace brenvik::gui
