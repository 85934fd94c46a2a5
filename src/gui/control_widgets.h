#pragma once
// Widgets of our own for controls whose user actions Qt's widgets do not
// report the way the model needs them: a region tells when the pointer comes
// and goes; an entry tells after each key it handled and of each click (an
// entry that reports every keystroke hands them to the model).

#include <QLineEdit>
#include <QWidget>
#include <functional>

namespace brenvik::gui {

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

class EntryWidget final : public QLineEdit {
 public:
  // `after_key` gets the model's code of each key or click the entry took,
  // once the entry's text and caret show its effect.
  EntryWidget(QWidget* parent, std::function<void(int)> after_key)
      : QLineEdit(parent), after_key_(std::move(after_key)) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  std::function<void(int)> after_key_;
};

}  // namespace brenvik::gui
