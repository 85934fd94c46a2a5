/*
 * Tests message boxes with a scripted front end that plays the user, and without any front end.
 * Procedures run on threads of their own, each with a window loop, while the test thread scripts
 * answers, presses buttons and inspects what was shown. Answers are matched by the box's title and
 * have to be scripted before the box appears. Requests are validated before the front end sees
 * them.
 */
#include "runtime/message_box.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "runtime/window_event.h"
#include "runtime/window_loop.h"
#include "runtime/window_system.h"
#include "support/scripted_front_end.h"

namespace brenvik::runtime {
namespace {

using fakes::ScriptedFrontEnd;
constexpr int kDelete = 10;

// The default is No, so a test that gets Yes knows the answer came from the script and not from
// the default.
MessageBoxRequest question(const char* title) {
  MessageBoxRequest r;
  r.title = title;
  r.text = "Delete this record?";
  r.icon = MessageIcon::question;
  r.buttons = kButtonYes | kButtonNo;
  r.default_button = kButtonNo;
  r.beep = true;
  return r;
}

class MessageBoxTest : public ::testing::Test {
 protected:
  // A window whose Delete button asks; the answer is kept.
  int start_asking_procedure() {
    return threads.start([this] {
      WindowSpec spec;
      spec.controls = {make_control(kDelete, ControlKind::button, "&Delete")};
      auto window = system.open_window(spec);
      WindowLoop loop(system, window);
      // The handler does not return until the box is answered, which holds up this window's loop
      // in the meantime.
      loop.on_accepted(kDelete, [&] { answer = message_box(system, question("Confirm Delete")); });
      loop.run();
    });
  }
  int start_idle_procedure() {
    return threads.start([this] {
      WindowLoop loop(system, system.open_window(WindowSpec{}));
      loop.run();
    });
  }

  WindowSystem system;
  std::shared_ptr<ScriptedFrontEnd> ui = ScriptedFrontEnd::attach_to(system);
  // Atomic because the procedure's thread writes it and the test thread reads it.
  std::atomic<unsigned> answer{0};
  // Declared last so that it is destroyed first, while the window system, front end and answer
  // that the procedures use still exist.
  fakes::ProcedureThreads threads{system};
};

TEST_F(MessageBoxTest, TheScriptAnswersAndOnlyTheAskingThreadIsBlockedMeanwhile) {
  const int asking = start_asking_procedure();
  const int other = start_idle_procedure();
  const int asking_window = ui->window_of(asking);
  const int other_window = ui->window_of(other);
  std::vector<bool> blocked_while_up;
  // Runs while the box is up. The three results show that the asking window is blocked, the other
  // one is not, and an event posted to the blocked window is refused.
  ui->on_message_box([&](const MessageBoxRequest&) {
    blocked_while_up = {system.blocked(asking_window), system.blocked(other_window),
                        ui->post(asking_window, Event{window_event::kAccepted, kDelete, 0})};
  });
  ui->answer_message_box("Confirm Delete", kButtonYes);
  ASSERT_TRUE(ui->accept(asking_window, kDelete));
  // The checks below must wait until the procedure has finished handling the click; before that,
  // the answer and the callback's results may not be written yet.
  ui->wait_idle(asking);

  EXPECT_EQ(answer.load(), kButtonYes);
  EXPECT_EQ(blocked_while_up, (std::vector<bool>{true, false, false}));
  EXPECT_FALSE(system.blocked(asking_window));
  ASSERT_EQ(ui->message_boxes().size(), 1u);
  const MessageBoxRequest shown = ui->message_boxes()[0];
  EXPECT_EQ(shown.icon, MessageIcon::question);
  EXPECT_EQ(shown.default_button, kButtonNo);
  EXPECT_TRUE(shown.beep);
  EXPECT_EQ(shown.thread, asking);
  // No scripted answer may be left over, which would mean that an expected box never appeared.
  EXPECT_EQ(ui->unanswered_script(), 0u);
}

TEST_F(MessageBoxTest, AnUnexpectedMessageBoxFailsTheTestAndTakesTheDefault) {
  unsigned pressed = 0;
  // The front end reports the unscripted box as a test failure. This macro catches that failure
  // and requires its text, so the test passes only if it is raised.
  EXPECT_NONFATAL_FAILURE(pressed = message_box(system, question("Surprise")),
                          "unexpected message box \"Surprise\"");
  EXPECT_EQ(pressed, kButtonNo);
}

TEST_F(MessageBoxTest, AnAnswerThatWasNotOfferedIsAnError) {
  // Cancel is a real button but not among the Yes and No that the question offers.
  ui->answer_message_box("Confirm Delete", kButtonCancel);
  EXPECT_THROW(message_box(system, question("Confirm Delete")), std::logic_error);
}

TEST(MessageBoxAloneTest, WithoutAFrontEndTheDefaultButtonAnswers) {
  WindowSystem system;
  EXPECT_EQ(message_box(system, question("Confirm Delete")), kButtonNo);
}

TEST(MessageBoxAloneTest, BadRequestsAreRefusedBeforeAnythingIsShown) {
  struct Case {
    const char* what;
    unsigned buttons;
    unsigned default_button;
  };
  // The default must be exactly one of the offered buttons. Yes and No together are both offered,
  // yet they are refused as a default because two bits are set.
  const std::vector<Case> cases = {
      {"no buttons", 0, kButtonOk},
      {"unknown button", kButtonOk | (1u << 12), kButtonOk},
      {"default not offered", kButtonYes | kButtonNo, kButtonOk},
      {"two defaults", kButtonYes | kButtonNo, kButtonYes | kButtonNo},
      {"no default", kButtonOk, 0},
  };
  WindowSystem system;
  auto ui = ScriptedFrontEnd::attach_to(system);
  for (const Case& c : cases) {
    MessageBoxRequest r = question("Bad");
    r.buttons = c.buttons;
    r.default_button = c.default_button;
    EXPECT_THROW(message_box(system, r), std::invalid_argument) << c.what;
  }
  // Shows that the exceptions came before display: the attached front end recorded no box for any
  // row.
  EXPECT_TRUE(ui->message_boxes().empty());
}

}  // namespace
}  // namespace brenvik::runtime
