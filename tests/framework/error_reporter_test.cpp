/*
 * Checks how a numbered message becomes an answered box: its text is filled in from the thread's
 * error state, the stack of procedure names and the caller's arguments, its severity picks icon
 * and buttons, and the button pressed comes back from Raise. The fixture replaces the box with a
 * handler that records each request and answers at once, so its tests need no window. Error state
 * and procedure names belong to the thread, not to the reporter, so a test has to leave both empty
 * for the next one. The closing tests share one reporter between threads and send a message
 * through the real window model.
 */
#include "framework/error_reporter.h"

#include <gtest/gtest.h>

#include <barrier>
#include <string>
#include <thread>
#include <vector>

#include "runtime/thread_context.h"
#include "runtime/window_system.h"
#include "support/scripted_front_end.h"

namespace brenvik::framework {
namespace {

using runtime::MessageBoxRequest;

// A bar becomes a line break, and each %word is replaced when the message is composed. In message
// 5 some words begin with others (%Error in %ErrorText and %ErrorCode, %FileError in
// %FileErrorCode), so it also proves that the longer word is matched whole.
std::vector<Message> test_list() {
  return {
      {1, Severity::question, "Ask", "Retry %File?"},
      {2, Severity::program, "Bug", "Used %File before open"},
      {3, Severity::fatal, "Dead", "Cannot open %File."},
      {5, Severity::notice, "Note", "%ErrorText|%ErrorCode %Error|%FileErrorCode %FileError"},
      {6, Severity::notice, "All", "%Key %Message %Field %Procedure %Category %Previous"},
  };
}

class ErrorReporterTest : public ::testing::Test {
 protected:
  ErrorReporterTest() {
    reporter.SetMessages(Language::english, test_list());
    reporter.SetMessageBox([this](MessageBoxRequest request) {
      shown.push_back(request);
      // Zero means that no answer was chosen, and the box then answers with the default button of
      // the request.
      return answer != 0 ? answer : request.default_button;
    });
    // The error state outlives the fixture, so an error left on this thread would otherwise find
    // its way into the composed texts.
    errors().clear_error();
  }
  ~ErrorReporterTest() override {
    errors().clear_error();
    // Popping returns false once the stack is empty, which ends the loop; the body has nothing to
    // do.
    while (pop_procedure_name()) {
    }
  }

  static runtime::ErrorState& errors() { return runtime::current_thread_context().errors(); }

  ErrorReporter reporter;
  std::vector<MessageBoxRequest> shown;
  unsigned answer = 0;
};

TEST_F(ErrorReporterTest, SeverityChoosesIconButtonsAndDefault) {
  struct Case {
    int number;
    runtime::MessageIcon icon;
    unsigned buttons;
    unsigned default_button;
    bool beep;
  };
  const std::vector<Case> cases = {
      {1, runtime::MessageIcon::question, runtime::kButtonYes | runtime::kButtonNo,
       runtime::kButtonYes, false},
      {2, runtime::MessageIcon::hand, runtime::kButtonOk, runtime::kButtonOk, true},
      {3, runtime::MessageIcon::hand, runtime::kButtonOk, runtime::kButtonOk, true},
      {5, runtime::MessageIcon::exclamation, runtime::kButtonOk, runtime::kButtonOk, false},
  };
  for (const Case& c : cases) {
    const ComposedMessage composed = reporter.Compose(c.number);
    EXPECT_TRUE(composed.listed) << c.number;
    EXPECT_EQ(composed.request.icon, c.icon) << c.number;
    EXPECT_EQ(composed.request.buttons, c.buttons) << c.number;
    EXPECT_EQ(composed.request.default_button, c.default_button) << c.number;
    EXPECT_EQ(composed.request.beep, c.beep) << c.number;
    // The window model's own check has to accept the combination of icon, buttons and default as
    // well.
    EXPECT_NO_THROW(runtime::check_message_box(composed.request)) << c.number;
  }
}

TEST_F(ErrorReporterTest, FillsInFromTheThreadsErrorStateAndTheCall) {
  errors().set_error(2);
  errors().set_file_error("13", "Permission denied");
  errors().set_error_file(this, "T4EP150.BQT");
  const std::string error_text = errors().error_text();
  ASSERT_FALSE(error_text.empty());

  ProcedureNameScope outer("Main");
  // %Procedure takes the innermost name, so BrowsePayers is expected below and not Main.
  ProcedureNameScope inner("BrowsePayers");
  // The values stand in the order message, field, key, category, previous, file. Message 6 asks
  // for the key first, so a mix-up of the first three would show.
  const RaiseArguments arguments{"msg", "PYR:NAME", "PYR:KEYNAME", "cat", "prev", std::nullopt};

  // %ErrorText is the text with its code in brackets, while %Error is the text alone.
  EXPECT_EQ(reporter.Compose(5).request.text,
            error_text + " (2)\n2 " + error_text + "\n13 Permission denied");
  EXPECT_EQ(reporter.Compose(6, arguments).request.text,
            "PYR:KEYNAME msg PYR:NAME BrowsePayers cat prev");
  EXPECT_EQ(reporter.Compose(1).request.text, "Retry T4EP150.BQT?");
  RaiseArguments named_file;
  // A file named in the call goes before the one in the error state, which is still T4EP150.BQT
  // here.
  named_file.file = "Employee";
  EXPECT_EQ(reporter.Compose(1, named_file).request.text, "Retry Employee?");
}

TEST_F(ErrorReporterTest, AFileNamedByTheSystemIsShownWithItsLetters) {
  errors().set_error(2);
  // Two bytes of UTF-8 become one in the message: C3 89 turns into C9. The literal is split before
  // the b, which the hex escape would otherwise take as a further digit.
  errors().set_error_file(this, "/data/\xC3\x89" "b\xC3\xA8ne/T4EP150.BQT");  // UTF-8, as the system names it
  EXPECT_EQ(reporter.Compose(1).request.text, "Retry /data/\xC9" "b\xE8ne/T4EP150.BQT?");
}

TEST_F(ErrorReporterTest, NoErrorGivesEmptyErrorText) {
  // Without an error %ErrorText drops its brackets too, %ErrorCode still gives 0, and the file
  // error's code and text are both empty.
  EXPECT_EQ(reporter.Compose(5).request.text, "\n0 \n ");
}

TEST_F(ErrorReporterTest, RaiseAnswersTheButtonAndKeepsTheErrorState) {
  errors().set_error(2);
  errors().set_error_file(this, "USERS.BQT");
  const runtime::ErrorState before = errors().save();
  reporter.SetMessageBox([&](MessageBoxRequest request) {
    shown.push_back(request);
    errors().set_error(5);  // the box's own trouble must not reach the caller
    // No is not the default of message 1, so this answer can only have come from the box.
    return runtime::kButtonNo;
  });
  EXPECT_EQ(reporter.Raise(1), runtime::kButtonNo);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Ask");
  EXPECT_EQ(shown[0].text, "Retry USERS.BQT?");
  EXPECT_EQ(errors(), before);
}

TEST_F(ErrorReporterTest, FatalMessageAddsTheEndingAndHaltsAfterTheAnswer) {
  std::vector<std::string> order;
  reporter.SetMessageBox([&](MessageBoxRequest request) {
    order.push_back("box: " + request.text);
    return runtime::kButtonOk;
  });
  reporter.SetHaltHandler([&](const Message& message) {
    order.push_back("halt " + std::to_string(message.number));
  });
  RaiseArguments arguments;
  arguments.file = "PrintOne45";
  EXPECT_EQ(reporter.Raise(3, arguments), runtime::kButtonOk);
  EXPECT_EQ(order, (std::vector<std::string>{
                       "box: Cannot open PrintOne45.  Press OK to end this application",
                       "halt 3"}));

  // Without a handler the halt is thrown as ProgramHalt, which carries the message number; with
  // one, Raise returned the button once the handler was done.
  reporter.SetHaltHandler(nullptr);
  try {
    reporter.Raise(3);
    FAIL() << "a fatal message must halt";
  } catch (const ProgramHalt& halt) {
    EXPECT_EQ(halt.message_number(), 3);
  }
}

TEST_F(ErrorReporterTest, UnknownNumberIsShownAsAProgrammingError) {
  ProcedureNameScope scope("RptAuditT4E");
  struct Case {
    Language language;
    std::string title;
    std::string text;
  };
  const std::vector<Case> cases = {
      {Language::english, "Unknown Message",
       "Message 99 is not in the message list.\nProcedure: RptAuditT4E"},
      {Language::french, "Message inconnu",
       "Le message 99 n'est pas dans la liste des messages.\nProc\xE9" "dure : RptAuditT4E"},
  };
  for (const Case& c : cases) {
    // The list stays the same in both rounds; only the language changes, and it alone picks the
    // words for an unknown number.
    reporter.SetMessages(c.language, test_list());
    shown.clear();
    EXPECT_EQ(reporter.Raise(99), runtime::kButtonOk);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, c.title);
    EXPECT_EQ(shown[0].text, c.text);
    EXPECT_EQ(shown[0].icon, runtime::MessageIcon::hand);
    EXPECT_FALSE(reporter.Compose(99).listed);
  }
}

TEST_F(ErrorReporterTest, ListIsReplacedWholeAndADuplicateIsRefused) {
  reporter.SetMessages(Language::french, {{7, Severity::notice, "Sept", "x"}});
  EXPECT_EQ(reporter.MessageLanguage(), Language::french);
  EXPECT_FALSE(reporter.Find(1).has_value());
  ASSERT_TRUE(reporter.Find(7).has_value());

  EXPECT_THROW(reporter.SetMessages(Language::english, {{8, Severity::notice, "a", "b"},
                                                        {8, Severity::notice, "c", "d"}}),
               std::invalid_argument);
  // The refused list changed nothing: language and messages are still those of the call before.
  EXPECT_EQ(reporter.MessageLanguage(), Language::french);
  EXPECT_EQ(reporter.Messages().size(), 1u);
}

TEST_F(ErrorReporterTest, WithoutAPortTheDefaultButtonAnswersUnseen) {
  reporter.SetMessageBox(nullptr);
  EXPECT_EQ(reporter.Raise(1), runtime::kButtonYes);
}

TEST(ProcedureNames, PopWithoutPushIsRefusedAndLeavesTheStackAlone) {
  // Needs an empty stack at the start, which holds only if earlier tests on this thread popped all
  // they pushed.
  EXPECT_FALSE(pop_procedure_name());
  push_procedure_name("Main");
  {
    ProcedureNameScope scope("BrowsePayers");
    EXPECT_EQ(procedure_names(), (std::vector<std::string>{"Main", "BrowsePayers"}));
  }
  EXPECT_EQ(current_procedure_name(), "Main");
  EXPECT_TRUE(pop_procedure_name());
  EXPECT_FALSE(pop_procedure_name());
  EXPECT_EQ(current_procedure_name(), "");
}

// Each thread has its own stack: names pushed at the same time on two
// threads never show on the other, also while the list is being replaced.
TEST(ProcedureNames, EachThreadSeesOnlyItsOwnNames) {
  ErrorReporter reporter;
  reporter.SetMessages(Language::english, {{6, Severity::notice, "Who", "%Procedure"}});
  constexpr int kThreads = 2;
  constexpr int kRounds = 200;
  // The extra place is for the main thread, so composing and replacing start only after both
  // threads have pushed their names.
  std::barrier pushed(kThreads + 1);
  std::vector<std::vector<std::string>> seen(kThreads);
  std::vector<std::string> composed(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread writes only its own element of seen and composed, so these need no lock; t is
    // copied because the loop goes on changing it.
    threads.emplace_back([&, t] {
      const std::string name = "Procedure" + std::to_string(t);
      reporter.TrackProcedureName("Outer" + std::to_string(t));
      reporter.TrackProcedureName(name);
      pushed.arrive_and_wait();
      for (int round = 0; round < kRounds; ++round) {
        composed[t] = reporter.Compose(6).request.text;
        // Stops at the first wrong text, so that it is still there to be compared after the join.
        if (composed[t] != name) break;
      }
      seen[t] = procedure_names();
      reporter.PopProcedureName();
      reporter.PopProcedureName();
    });
  }
  pushed.arrive_and_wait();
  for (int round = 0; round < kRounds; ++round) {
    // Both languages get the same text, so each Compose must give the same result whichever list
    // it meets; a moment without message 6 would show as the unknown message text.
    reporter.SetMessages(round % 2 == 0 ? Language::french : Language::english,
                         {{6, Severity::notice, "Who", "%Procedure"}});
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(composed[t], "Procedure" + std::to_string(t));
    EXPECT_EQ(seen[t], (std::vector<std::string>{"Outer" + std::to_string(t),
                                                 "Procedure" + std::to_string(t)}));
  }
  EXPECT_TRUE(procedure_names().empty());
}

// The whole road: a procedure thread raises, the window model's message box
// reaches the front end, and the scripted answer comes back to the caller.
TEST(ErrorReporterWindowModel, RaiseIsAnsweredThroughTheFrontEnd) {
  runtime::WindowSystem system;
  auto front_end = fakes::ScriptedFrontEnd::attach_to(system);
  ErrorReporter reporter;
  reporter.SetMessages(Language::english,
                       {{11, Severity::question, "Confirm Delete", "Delete %Message?|Sure?"}});
  reporter.SetMessageBox(window_message_boxes(system));
  // The answer is set before the thread starts, and it is No because the default of a question is
  // Yes.
  front_end->answer_message_box("Confirm Delete", runtime::kButtonNo);

  unsigned answered = 0;
  {
    // The thread writes answered without a lock, so it is read only after this block has ended.
    fakes::ProcedureThreads threads(system);
    threads.start([&] {
      ProcedureNameScope scope("BrowseOperators");
      RaiseArguments arguments;
      arguments.message = "operator 3";
      answered = reporter.Raise(11, arguments);
    });
  }
  EXPECT_EQ(answered, runtime::kButtonNo);
  // Nothing is left in the script, so the box did use up the prepared answer.
  EXPECT_EQ(front_end->unanswered_script(), 0u);
  const std::vector<MessageBoxRequest> boxes = front_end->message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Delete operator 3?\nSure?");
  EXPECT_EQ(boxes[0].icon, runtime::MessageIcon::question);
  EXPECT_NE(boxes[0].thread, 0);
}

}  // namespace
}  // namespace brenvik::framework
