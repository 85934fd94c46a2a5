/*
 * Runs window procedures on threads of their own and checks how a request goes in, how events
 * decide whether the window stays open, and how the response comes back. The test thread plays the
 * user through a scripted front end: it looks up the thread's window, accepts a control, asks for
 * a close or presses a key, and then waits for the thread to be idle or joined before it checks.
 * Forms and parts write lines to one locked log, so the order of the lines shows the order of the
 * calls. The last tests cover which help page a key brings up, and that F1 is left alone where no
 * help is bound.
 */
#include "framework/window_controller.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/help_link.h"
#include "framework/interface_language.h"
#include "framework/procedure_names.h"
#include "runtime/key_codes.h"
#include "framework/request_bytes.h"
#include "runtime/threads.h"
#include "runtime/window_event.h"
#include "support/scripted_front_end.h"

namespace brenvik::framework {
namespace {

namespace ev = runtime::window_event;
using fakes::ScriptedFrontEnd;

// These numbers turn up in the expected log lines: "first took 12" is kField and "second took 10"
// is kOk.
constexpr int kOk = 10;
constexpr int kCancel = 11;
constexpr int kField = 12;

runtime::Control button(int number) {
  runtime::Control c;
  c.number = number;
  c.kind = runtime::ControlKind::button;
  c.text = "b" + std::to_string(number);
  return c;
}

// What a procedure saw, written on its thread and read by the test after
// the thread has been joined or is idle.
struct Seen {
  std::mutex mutex;
  std::vector<std::string> lines;
  void note(std::string line) {
    std::lock_guard lock(mutex);
    lines.push_back(std::move(line));
  }
  // Returns a copy, so the caller compares it without holding the lock.
  std::vector<std::string> get() {
    std::lock_guard lock(mutex);
    return lines;
  }
};

// Claims one control's accepted event. Its kDone ends the event there, so neither later parts nor
// the form get it, while kGoOn passes it along.
class Part final : public WindowPart {
 public:
  Part(Seen& seen, std::string name, int takes) : seen_(seen), name_(std::move(name)), takes_(takes) {}
  // Logs whether the window exists at this moment. The form adds its parts before OpenWindow, yet
  // the log reads "start 1", so parts are started only once the window is open.
  void Start(WindowController& c) override { seen_.note(name_ + " start " + std::to_string(c.HasWindow())); }
  HandlerResult HandleEvent(WindowController&, const runtime::Event& e) override {
    if (e.code == ev::kAccepted && e.control == takes_) {
      seen_.note(name_ + " took " + std::to_string(e.control));
      return HandlerResult::kDone;
    }
    return HandlerResult::kGoOn;
  }
  void Stop(WindowController&) override { seen_.note(name_ + " stop"); }

 private:
  Seen& seen_;
  std::string name_;
  int takes_;
};

// The public members are the test's switches. They are set before the thread starts, because the
// procedure reads them without a lock.
class Form final : public WindowController {
 public:
  Form(runtime::WindowSystem& system, Seen& seen) : WindowController(system, "Form"), seen_(seen) {}

  HandlerResult set_up_answer = HandlerResult::kGoOn;
  HandlerResult field_answer = HandlerResult::kGoOn;
  HandlerResult close_answer = HandlerResult::kGoOn;
  bool throw_on_field = false;
  std::vector<WindowPart*> parts;

  HandlerResult SetUp() override {
    // The base has to run first: it takes the request from the thread and clears it, and the next
    // lines log the result. A change request gives "request 2 left 0".
    WindowController::SetUp();
    seen_.note("request " + std::to_string(request()) + " left " + std::to_string(thread_request()));
    seen_.note("name " + current_procedure_name());
    for (WindowPart* part : parts) AddPart(*part);
    runtime::WindowSpec spec;
    spec.title = "Form";
    spec.controls = {button(kOk), button(kCancel), button(kField)};
    OpenWindow(spec);
    SetResponseButtons(kOk, kCancel);
    // Returned with the window already open, so a kStop here also tests that tear-down closes it.
    return set_up_answer;
  }
  // Logged before the base runs, which is why "tear-down" stands ahead of the parts' "stop" lines.
  HandlerResult TearDown() override {
    seen_.note("tear-down");
    return WindowController::TearDown();
  }
  // Only kField is handled here. OK and Cancel must reach the base, which turns them into the
  // response and closes the window.
  HandlerResult HandleAccepted(const runtime::Event& e) override {
    if (e.control == kField) {
      seen_.note("form took " + std::to_string(e.control));
      if (throw_on_field) throw std::runtime_error("handler failed");
      return field_answer;
    }
    return WindowController::HandleAccepted(e);
  }
  // The answer to a close request is given without asking the base, so the tests see what Run
  // makes of each result.
  HandlerResult HandleWindowEvent(const runtime::Event& e) override {
    if (e.code == ev::kCloseRequest) return close_answer;
    return WindowController::HandleWindowEvent(e);
  }

 private:
  Seen& seen_;
};

class WindowControllerTest : public ::testing::Test {
 protected:
  // Runs `form` on a thread of its own under the caller "Browse" with a
  // change request; notes what the caller finds afterwards.
  int start(Form& form) {
    // The form is captured by reference, so the test must join the thread before the form goes out
    // of scope.
    return threads.start([this, &form] {
      // Stands for the calling procedure. After Run the log should read "names 1 Browse": the
      // form's own name is gone and the caller's is back on top.
      ProcedureNameScope caller("Browse");
      set_thread_request(kChangeRecord);
      const unsigned response = form.Run();
      seen.note("answered " + std::to_string(response) + " byte " +
                std::to_string(thread_response()) + " names " +
                std::to_string(procedure_names().size()) + " " + current_procedure_name());
    });
  }

  runtime::WindowSystem system;
  std::shared_ptr<ScriptedFrontEnd> front_end = ScriptedFrontEnd::attach_to(system);
  fakes::ProcedureThreads threads{system};
  Seen seen;
};

// OK answers 1, Cancel 2 and a close request 0. Each is checked twice, as the value that Run
// returns and as the byte left on the thread for the caller.
TEST_F(WindowControllerTest, SetUpTakesTheRequestAndTearDownHandsBackTheResponse) {
  struct Case {
    const char* how;
    int control;  // accepted; 0: a close request
    const char* caller_finds;
  };
  const std::vector<Case> cases = {
      {"ok", kOk, "answered 1 byte 1 names 1 Browse"},
      {"cancel", kCancel, "answered 2 byte 2 names 1 Browse"},
      {"close box", 0, "answered 0 byte 0 names 1 Browse"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    seen.lines.clear();
    Form form(system, seen);
    const int thread = start(form);
    const int window = front_end->window_of(thread);
    if (c.control != 0) {
      front_end->accept(window, c.control);
    } else {
      front_end->request_close(window);
    }
    runtime::join_thread(thread);
    EXPECT_EQ(seen.get(), (std::vector<std::string>{"request 2 left 0", "name Form", "tear-down",
                                                    c.caller_finds}));
  }
}

// kGoOn means different things for the two events: after an accepted control the window stays,
// while after a close request it closes. Only kDone refuses the close, and kStop ends the window
// in both cases.
TEST_F(WindowControllerTest, HandlerResultsDecideWhetherTheWindowStaysOpen) {
  struct Case {
    const char* what;
    HandlerResult answer;
    bool close_request;  // else an accepted event of kField
    bool stays_open;
  };
  const std::vector<Case> cases = {
      {"accepted, go on", HandlerResult::kGoOn, false, true},
      {"accepted, done", HandlerResult::kDone, false, true},
      {"accepted, stop", HandlerResult::kStop, false, false},
      {"close request, go on", HandlerResult::kGoOn, true, false},
      {"close request, done (refused)", HandlerResult::kDone, true, true},
      {"close request, stop", HandlerResult::kStop, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Form form(system, seen);
    (c.close_request ? form.close_answer : form.field_answer) = c.answer;
    const int thread = start(form);
    const int window = front_end->window_of(thread);
    c.close_request ? front_end->request_close(window) : front_end->accept(window, kField);
    if (c.stays_open) {
      // The event is handled on the other thread, so without this wait the window could be found
      // open merely because nothing had happened yet. Cancel then ends the procedure, or the join
      // below would not return.
      front_end->wait_idle(thread);
      EXPECT_EQ(system.top_window(thread), window);
      front_end->accept(window, kCancel);
    }
    runtime::join_thread(thread);
    EXPECT_EQ(system.window(window), nullptr);
  }
}

TEST_F(WindowControllerTest, PartsSeeEventsFirstAndStopInReverseOrder) {
  Part first(seen, "first", kField);
  Part second(seen, "second", kOk);
  Form form(system, seen);
  // The form keeps only pointers, so the parts are declared before it and outlive it.
  form.parts = {&first, &second};
  const int thread = start(form);
  const int window = front_end->window_of(thread);
  front_end->accept(window, kField);  // taken by the first part: the form never sees it
  front_end->accept(window, kOk);     // taken by the second: no response, no close
  front_end->wait_idle(thread);
  EXPECT_EQ(system.top_window(thread), window);
  front_end->accept(window, kCancel);
  runtime::join_thread(thread);
  // Parts start in the order they were added and stop in reverse. The log has no "form took 12",
  // which shows that the first part kept the event from the form.
  EXPECT_EQ(seen.get(), (std::vector<std::string>{"request 2 left 0", "name Form", "first start 1",
                                                  "second start 1", "first took 12", "second took 10",
                                                  "tear-down", "second stop", "first stop",
                                                  "answered 2 byte 2 names 1 Browse"}));
}

TEST_F(WindowControllerTest, TearDownRunsWhenSetUpStopsOrAHandlerThrows) {
  {
    Form form(system, seen);
    form.set_up_answer = HandlerResult::kStop;
    const int thread = start(form);
    runtime::join_thread(thread);
    EXPECT_EQ(seen.get(), (std::vector<std::string>{"request 2 left 0", "name Form", "tear-down",
                                                    "answered 0 byte 0 names 1 Browse"}));
    // SetUp had opened its window before it stopped, so an empty list shows that it was closed
    // again.
    EXPECT_TRUE(system.windows_of(thread).empty());
  }
  seen.lines.clear();
  Form form(system, seen);
  form.throw_on_field = true;
  std::vector<std::string> names_after;
  // Records the names still on the thread when the exception arrives. The handler refers to the
  // local names_after, so it is removed again after the join.
  runtime::set_thread_failure_handler([&](const runtime::ThreadFailure&) {
    names_after = procedure_names();
  });
  // Doesn't use start(), so no request is set and the log begins with "request 0". The exception
  // leaves Run, so no "answered" line follows either.
  const int thread = threads.start([&] {
    ProcedureNameScope caller("Browse");
    form.Run();
  });
  front_end->accept(front_end->window_of(thread), kField);
  runtime::join_thread(thread);
  runtime::set_thread_failure_handler(nullptr);
  // The failure reached the thread's handler after the caller's scope had
  // unwound: the form's name was popped on the way.
  EXPECT_TRUE(names_after.empty());
  EXPECT_EQ(seen.get(), (std::vector<std::string>{"request 0 left 0", "name Form", "form took 12",
                                                  "tear-down"}));
  EXPECT_TRUE(system.windows_of(thread).empty());
}

TEST(WindowControllerHelp, BindHelpKeepsFileAndPage) {
  runtime::WindowSystem system;
  WindowController controller(system, "Main");
  controller.BindHelp("V4EZezi08.vev", "Overview.htm");
  EXPECT_EQ(controller.help(), (HelpBinding{"V4EZezi08.vev", "Overview.htm"}));
  // This controller was never run and has no window, so asking for one throws. Binding help works
  // without it.
  EXPECT_THROW(controller.window(), std::logic_error);
}

}  // namespace
}  // namespace brenvik::framework

namespace brenvik::framework {
namespace {

// A form whose first entry has a page of its own.
class HelpForm final : public WindowController {
 public:
  // The page may be empty, which leaves the window with a help file but no page of its own.
  HelpForm(runtime::WindowSystem& system, std::string page)
      : WindowController(system, "HelpForm"), page_(std::move(page)) {}
  HandlerResult SetUp() override {
    WindowController::SetUp();
    runtime::WindowSpec spec;
    spec.controls = {runtime::make_control(1, runtime::ControlKind::entry),
                     runtime::make_control(2, runtime::ControlKind::entry), button(kOk)};
    OpenWindow(std::move(spec));
    BindHelp("V4EZezi08.vev", page_);
    BindControlHelp(1, "Field.htm");
    return HandlerResult::kGoOn;
  }

 private:
  std::string page_;
};

// The choice narrows in steps: field 1 has its own page, field 2 falls back to the window's, and
// with that empty too the file's contents are shown. F1 and kHelpKey lead to the same page for
// field 2.
TEST(WindowHelp, F1AndTheHelpKeyShowTheFocusedFieldsPageElseTheWindowsElseTheContents) {
  struct Case {
    const char* window_page;
    int focus;
    int key;
    runtime::HelpKind kind;
    const char* page;
  };
  const Case cases[] = {
      {"Form.htm", 1, runtime::key::kF1, runtime::HelpKind::page, "Field.htm"},
      {"Form.htm", 2, runtime::key::kF1, runtime::HelpKind::page, "Form.htm"},
      {"Form.htm", 2, kHelpKey, runtime::HelpKind::page, "Form.htm"},
      {"", 2, runtime::key::kF1, runtime::HelpKind::contents, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window_page) + " " + std::to_string(c.focus));
    runtime::WindowSystem system;
    auto ui = ScriptedFrontEnd::attach_to(system);
    // Switched before the form runs, so that the request should carry the language, and switched
    // back afterwards to keep later tests from inheriting it.
    SetInterfaceInFrench(true);
    {
      fakes::ProcedureThreads threads(system);
      const int thread = threads.start([&] { HelpForm(system, c.window_page).Run(); });
      const int window = ui->window_of(thread);
      ASSERT_TRUE(system.set_user_focus(window, c.focus));
      // Lets the procedure take in the new focus before the key arrives, since the focus decides
      // the page.
      ui->wait_idle(thread);
      EXPECT_TRUE(system.user_key(window, c.key));
      ui->wait_idle(thread);
    }
    SetInterfaceInFrench(false);
    const std::vector<runtime::HelpRequest> asked = ui->help_requests();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, c.kind);
    EXPECT_EQ(asked[0].page, c.page);
    EXPECT_EQ(asked[0].file, "V4EZezi08.vev");
    EXPECT_TRUE(asked[0].french);
  }
}

// The window opens from an empty specification and binds no help. user_key then returns false,
// meaning that the key was not taken, and no help request is made.
TEST(WindowHelp, AWindowWithoutHelpLeavesF1Alone) {
  runtime::WindowSystem system;
  auto ui = ScriptedFrontEnd::attach_to(system);
  fakes::ProcedureThreads threads(system);
  const int thread = threads.start([&] {
    struct Open final : WindowController {
      using WindowController::WindowController;
      HandlerResult SetUp() override {
        WindowController::SetUp();
        OpenWindow({});
        return HandlerResult::kGoOn;
      }
    } open(system, "Plain");
    open.Run();
  });
  const int window = ui->window_of(thread);
  EXPECT_FALSE(system.user_key(window, runtime::key::kF1));
  EXPECT_TRUE(ui->help_requests().empty());
}

}  // namespace
}  // namespace brenvik::framework
