// Message boxes: the model's request shown as a QMessageBox, the user's
// button the answer on the asking thread; dropped boxes answer the default.

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <bit>
#include <future>

#include "gui/message_box_view.h"
#include "gui_fixture.h"
#include "runtime/message_box.h"

namespace brenvik::gui::testing {
namespace {

using namespace runtime;

// Asks for message boxes on a worker thread and answers them from the test thread through the
// QMessageBox on screen. ask starts the blocking call, wait_for_box pumps Qt until shown_box finds
// a visible box, and answer pumps until the future is ready and takes its value. The tests end the
// box by a button, by closing it, from a timer, or by destroying the front end while it is up.
QMessageBox* shown_box() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) return box;
  }
  return nullptr;
}

MessageBoxRequest box_request(std::string title, unsigned buttons, unsigned default_button) {
  MessageBoxRequest request;
  request.title = std::move(title);
  request.text = "Go on?";
  request.icon = MessageIcon::question;
  request.buttons = buttons;
  request.default_button = default_button;
  return request;
}

class MessageBoxTest : public GuiTest {
 protected:
  std::future<unsigned> ask(MessageBoxRequest request) {
    return std::async(std::launch::async, [this, request] { return message_box(system, request); });
  }
  // The lambda keeps the pointer found by the poll that succeeded. On a timeout the result is
  // null, so callers assert on it before use.
  QMessageBox* wait_for_box() {
    QMessageBox* box = nullptr;
    EXPECT_TRUE(pump_until([&] { return (box = shown_box()) != nullptr; }));
    return box;
  }
  // Polls so that Qt keeps running, then takes the value; get() empties the future, so it can be
  // answered once.
  unsigned answer(std::future<unsigned>& answer) {
    EXPECT_TRUE(pump_until([&] {
      return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }));
    return answer.get();
  }
};

TEST_F(MessageBoxTest, ShowsTheRequestAndAnswersThePressedButton) {
  struct Case {
    const char* what;
    MessageIcon icon;
    QMessageBox::Icon qt_icon;
    unsigned buttons;
    unsigned default_button;
    // How the user ends it: a button to press, or 0 to close the box.
    unsigned press;
    unsigned expected;
  };
  // In both closed rows the default differs from the expected answer: Retry is the default but
  // Cancel answers, and Yes is the default but No answers. Closing a box is therefore not the same
  // as pressing its default.
  const std::vector<Case> cases = {
      {"ok", MessageIcon::exclamation, QMessageBox::Warning, kButtonOk, kButtonOk, kButtonOk, kButtonOk},
      {"yes of three", MessageIcon::question, QMessageBox::Question, kButtonYes | kButtonNo | kButtonCancel,
       kButtonNo, kButtonYes, kButtonYes},
      {"closed with cancel offered", MessageIcon::hand, QMessageBox::Critical,
       kButtonRetry | kButtonCancel, kButtonRetry, 0, kButtonCancel},
      {"closed with no offered", MessageIcon::information, QMessageBox::Information,
       kButtonYes | kButtonNo, kButtonYes, 0, kButtonNo},
      {"help", MessageIcon::none, QMessageBox::NoIcon, kButtonOk | kButtonHelp, kButtonOk, kButtonHelp,
       kButtonHelp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageBoxRequest request;
    request.title = "Payer Required";
    request.text = "Before you can proceed,\nyou must select a payer.\nVoir le point du menu Parcourir -- Payeur \xE9";
    request.icon = c.icon;
    request.buttons = c.buttons;
    request.default_button = c.default_button;
    std::future<unsigned> asked = ask(request);
    QMessageBox* box = wait_for_box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Payer Required"));
    EXPECT_EQ(box->text(), QString::fromUtf8("Before you can proceed,\nyou must select a payer.\n"
                                             "Voir le point du menu Parcourir -- Payeur é"));
    EXPECT_EQ(box->icon(), c.qt_icon);
    // A button is one bit of the mask, so Yes, No and Cancel together must give three buttons.
    EXPECT_EQ(box->buttons().size(), std::popcount(c.buttons));
    EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(qt_button(c.default_button)));
    if (c.press != 0) {
      box->button(qt_button(c.press))->click();
    } else {
      box->close();
    }
    EXPECT_EQ(answer(asked), c.expected);
    // The old box has to be gone first, or the next case's wait_for_box could pick it up.
    EXPECT_TRUE(pump_until([] { return shown_box() == nullptr; }));
  }
}

TEST_F(MessageBoxTest, AnsweredFromATimerWhileTheAskingThreadWaits) {
  MessageBoxRequest request = box_request("Delete", kButtonYes | kButtonNo, kButtonNo);
  // Queued before the question is asked, this first runs when answer() pumps Qt.
  QTimer::singleShot(0, [] {
    // The box may not be up yet when the timer fires: look again until it is.
    auto* again = new QTimer;
    QObject::connect(again, &QTimer::timeout, again, [again] {
      if (QMessageBox* box = shown_box()) {
        box->defaultButton()->click();
        // The timer is still emitting its own timeout here, so its deletion is left to the event
        // loop.
        again->deleteLater();
      }
    });
    again->start(5);
  });
  std::future<unsigned> asked = ask(request);
  EXPECT_EQ(answer(asked), kButtonNo);
}

TEST_F(MessageBoxTest, FrontEndGoneAnswersTheDefault) {
  MessageBoxRequest request = box_request("Quit", kButtonYes | kButtonNo, kButtonYes);
  std::future<unsigned> asked = ask(request);
  ASSERT_NE(wait_for_box(), nullptr);
  front_end.reset();
  // Yes is the default here. Closing the same pair of buttons by hand answers No in the table
  // above, so dropping a box is told apart from closing it.
  EXPECT_EQ(answer(asked), kButtonYes);
  // Asked after the front end went: nothing is shown, the default answers.
  request.default_button = kButtonNo;
  // Called directly on the test thread, with nobody pumping Qt, so it must return without waiting
  // for a box.
  EXPECT_EQ(message_box(system, request), kButtonNo);
}

}  // namespace
}  // namespace brenvik::gui::testing
