/*
 * Builds a QMessageBox from a model request and fulfils a promise with the model's bit for the
 * answer. kButtons is the one table between the model's bits and Qt's buttons and is read in both
 * directions. The slots for buttonClicked and finished share one Answer, so a press and the
 * closing that follows it count once.
 */
#include "gui/message_box_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <array>
#include <utility>

#include "gui/text_codec.h"

namespace brenvik::gui {
namespace {

constexpr std::array<std::pair<unsigned, QMessageBox::StandardButton>, 8> kButtons = {{
    {runtime::kButtonOk, QMessageBox::Ok},
    {runtime::kButtonYes, QMessageBox::Yes},
    {runtime::kButtonNo, QMessageBox::No},
    {runtime::kButtonAbort, QMessageBox::Abort},
    {runtime::kButtonRetry, QMessageBox::Retry},
    {runtime::kButtonIgnore, QMessageBox::Ignore},
    {runtime::kButtonCancel, QMessageBox::Cancel},
    {runtime::kButtonHelp, QMessageBox::Help},
}};

QMessageBox::Icon qt_icon(runtime::MessageIcon icon) {
  switch (icon) {
    case runtime::MessageIcon::information: return QMessageBox::Information;
    case runtime::MessageIcon::exclamation: return QMessageBox::Warning;
    case runtime::MessageIcon::question: return QMessageBox::Question;
    case runtime::MessageIcon::hand: return QMessageBox::Critical;
    case runtime::MessageIcon::none: break;
  }
  return QMessageBox::NoIcon;
}

// One answer per box, whichever way it closes.
struct Answer {
  std::shared_ptr<std::promise<unsigned>> promise;
  bool given = false;
  void give(unsigned button) {
    // A normal press arrives here twice, from buttonClicked and then from finished; a second
    // set_value would throw std::future_error.
    if (given) return;
    given = true;
    promise->set_value(button);
  }
};

}  // namespace

QMessageBox::StandardButton qt_button(unsigned model) {
  for (const auto& [bit, button] : kButtons) {
    // The whole value has to match, so a mask of several bits gives NoButton.
    if (bit == model) return button;
  }
  return QMessageBox::NoButton;
}

unsigned model_button(QMessageBox::StandardButton qt) {
  for (const auto& [bit, button] : kButtons) {
    if (button == qt) return bit;
  }
  return 0;
}

QMessageBox* show_message_box(QWidget* parent, const runtime::MessageBoxRequest& request,
                              std::shared_ptr<std::promise<unsigned>> promise) {
  auto* box = new QMessageBox(parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  // A title and a close box: a message is not minimised or maximised.
  box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  box->setWindowTitle(to_qt(request.title));
  // Otherwise Qt would guess the format, and a message containing tags could be shown as rich
  // text.
  box->setTextFormat(Qt::PlainText);
  box->setText(to_qt(request.text));
  box->setIcon(qt_icon(request.icon));
  QMessageBox::StandardButtons buttons;
  for (const auto& [bit, button] : kButtons) {
    if ((request.buttons & bit) != 0) buttons |= button;
  }
  // Qt looks up the default and escape buttons among those already in the box, so the buttons have
  // to be set first.
  box->setStandardButtons(buttons);
  box->setDefaultButton(qt_button(request.default_button));
  // Cancel goes before No when both are there. With neither, Qt decides for itself whether a
  // button can stand for Escape, as a single button does.
  if ((request.buttons & runtime::kButtonCancel) != 0) {
    box->setEscapeButton(QMessageBox::Cancel);
  } else if ((request.buttons & runtime::kButtonNo) != 0) {
    box->setEscapeButton(QMessageBox::No);
  }

  // The two slots hold the Answer, and the box is their context object. Destroying the box drops
  // both connections and with them their hold on the promise.
  auto answer = std::make_shared<Answer>(Answer{std::move(promise)});
  const unsigned fallback = request.default_button;
  QObject::connect(box, &QMessageBox::buttonClicked, box, [box, answer](QAbstractButton* pressed) {
    const unsigned bit = model_button(box->standardButton(pressed));
    if (bit != 0) answer->give(bit);
  });
  // Closed without a press (the close box, Escape): the escape button
  // when there is one, else the default.
  QObject::connect(box, &QMessageBox::finished, box, [box, answer, fallback](int) {
    // 0 means no button found yet: the pressed one is tried first, then the escape button, and
    // last the request's default. After a press the answer is already given and this result is
    // ignored.
    unsigned bit = 0;
    if (QAbstractButton* pressed = box->clickedButton()) bit = model_button(box->standardButton(pressed));
    if (bit == 0 && box->escapeButton() != nullptr) bit = model_button(box->standardButton(box->escapeButton()));
    answer->give(bit != 0 ? bit : fallback);
  });
  if (request.beep) QApplication::beep();
  box->show();
  return box;
}

}  // namespace brenvik::gui
