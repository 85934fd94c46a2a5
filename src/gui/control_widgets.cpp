/*
 * Passes each key or left click to Qt's line edit first and reports its model code afterwards;
 * keys that translate to 0 are not reported.
 */
#include "gui/control_widgets.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "gui/key_translation.h"
#include "runtime/key_codes.h"

namespace brenvik::gui {

void EntryWidget::keyPressEvent(QKeyEvent* event) {
  QLineEdit::keyPressEvent(event);
  if (const int code = model_key(*event); code != 0) after_key_(code);
}

void EntryWidget::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) after_key_(runtime::key::kMouseLeft);
}

// Qt delivers a plain press before this event, so a double click reports kMouseLeft and then
// kMouseLeft2.
void EntryWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  QLineEdit::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) after_key_(runtime::key::kMouseLeft2);
}

}  // namespace brenvik::gui
