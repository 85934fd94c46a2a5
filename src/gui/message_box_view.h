#pragma once
// A model message box as a QMessageBox: the model's title, text, icon,
// buttons and default button; the button the user presses is the answer.
// The box is modeless to Qt: the model blocks the asking thread's windows,
// and windows of other threads go on working.

#include <QMessageBox>
#include <future>
#include <memory>

#include "runtime/message_box.h"

class QWidget;

namespace brenvik::gui {

// The standard Qt button of a model button bit, and back (0 for none).
QMessageBox::StandardButton qt_button(unsigned model_button);
unsigned model_button(QMessageBox::StandardButton button);

// Shows the box (deleted when it closes) and answers `answer` with the
// button pressed; a box closed without a button (Escape with a Cancel or No
// button) answers that button, anything else the default. Dropping the box
// unanswered (its parent destroyed) breaks the promise, which the model
// takes as the default button.
QMessageBox* show_message_box(QWidget* parent, const runtime::MessageBoxRequest& request,
                              std::shared_ptr<std::promise<unsigned>> answer);

}  // namespace brenvik::gui
