/*
 * Runs the main frame through menu choices, toolbar presses, keys and posted events, and checks
 * what starts, on which thread, with which mode, and what is left in the settings. Most procedures
 * are fakes that note their name, thread and mode in the fixture's log, and tests wait on that log
 * to learn that a procedure has run. Procedures are registered before start(). A fake browse with
 * a real child window serves the tests of toolbar routing and of closing at exit.
 */
#include "shell/main_frame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "framework/toolbar.h"
#include "program_fixture.h"
#include "runtime/key_codes.h"
#include "runtime/settings_file.h"
#include "shell/main_menu.h"
#include "shell/payer_required.h"
#include "shell/program.h"

namespace brenvik::shell {
namespace {

using framework::HandlerResult;
using runtime::MenuChoice;

// Every procedure a menu command starts.
const std::vector<std::string> kProcedures = {
    "FnSwitchErrorMsgs", "GetDataPath",     "Preferences",      "TransferWinData",
    "TransferOldWinData", "ImportSpecialData", "ImportWickgate", "BrowsePayers",
    "BrowseT4Edata",     "BrowseOperators", "PrintT4ESlips",    "MailLabelsPayer",
    "MailLabelsRecipient", "PrintAuditT4E", "RptRecon",         "RptPayerStatus",
    "RptEmployeeList",   "UpdateTransmitter", "RevCanInternetFiling", "InternetGateways",
    "GovtGuides",        "AboutWindow"};

using MainFrameTest = ProgramFixture;

TEST_F(MainFrameTest, WithoutTheirProceduresCommandsAreDisabledAndDoNothing) {
  start();
  runtime::Frame& frame = system.frame();
  // Items are gathered from the menu itself, not from a list of expected ones, so a command
  // wrongly left enabled shows up too.
  std::set<int> enabled;
  for (const runtime::MenuItem& item : frame.snapshot().menu) {
    if (item.kind == runtime::MenuItemKind::command && !item.disabled && !item.hidden) {
      enabled.insert(item.number);
    }
  }
  // Only what the front end does itself: print set-up, exit, the clipboard,
  // the window arrangement and help.
  EXPECT_EQ(enabled, (std::set<int>{-13, -15, -17, -18, -19, -48, -49, -50, -52, -53, -54}));
  for (int item : {-4, -21, -22, -26, -57}) {
    EXPECT_EQ(choose(item), MenuChoice::refused) << item;
  }
  // The one thread is the frame's own: none of the refused choices started another.
  EXPECT_EQ(runtime::running_thread_count(), 1);
}

TEST_F(MainFrameTest, EachCommandStartsItsProcedureOnANewThreadWithItsMode) {
  // All are present, even those the table below has no row for, so a refusal further down comes
  // from the item being hidden and not from a missing procedure.
  for (const std::string& name : kProcedures) fake(name);
  // With no current payer, item -22 would show a message box instead of starting BrowseT4Edata.
  globals().current_payer = 7;
  start();
  struct Case {
    int item;
    const char* procedure;
    int mode;  // 9: not set, the earlier value stays
  };
  const std::vector<Case> cases = {
      {-4, "GetDataPath", 9},         {-6, "Preferences", 9},
      {-8, "TransferWinData", 9},     {-9, "TransferOldWinData", 9},
      {-11, "ImportWickgate", 9},     {-22, "BrowseT4Edata", 9},
      {-23, "BrowseOperators", 9},    {-26, "PrintT4ESlips", 2},
      {-27, "PrintT4ESlips", 1},      {-29, "MailLabelsPayer", 9},
      {-30, "MailLabelsRecipient", 2}, {-31, "MailLabelsRecipient", 1},
      {-35, "RptRecon", 1},           {-36, "RptRecon", 2},
      {-38, "RptPayerStatus", 1},     {-39, "RptPayerStatus", 2},
      {-41, "RptEmployeeList", 1},    {-42, "RptEmployeeList", 2},
      {-44, "UpdateTransmitter", 9},  {-45, "RevCanInternetFiling", 9},
      {-46, "InternetGateways", 9},   {-56, "GovtGuides", 9},
      {-57, "AboutWindow", 9},
  };
  // Seeded with the main thread, so the insert below fails both when a procedure runs on the
  // frame's thread and when it shares a thread number with an earlier one.
  std::set<int> threads = {main_thread};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.item);
    // Reset each round to a value no command sets. Item -26 turns it into 2, while -4 leaves it,
    // so both the procedure and the global still show 9.
    globals().start_mode = 9;
    EXPECT_EQ(choose(c.item), MenuChoice::posted);
    const std::vector<StartedProcedure> started = log.wait_for(i + 1);
    // Exactly one start per command. It also keeps back() from being called on an empty list.
    ASSERT_EQ(started.size(), i + 1);
    EXPECT_EQ(started.back().name, c.procedure);
    EXPECT_EQ(started.back().start_mode, c.mode);
    EXPECT_EQ(globals().start_mode.load(), c.mode);
    EXPECT_TRUE(threads.insert(started.back().thread).second) << "not a new thread";
  }
  // Hidden items stay out of reach, even with their procedure present and
  // their accepted event posted to the frame behind the menu's back.
  for (int item : {-3, -10, -33}) EXPECT_EQ(choose(item), MenuChoice::refused) << item;
  // The hidden state guards the menu only, so the frame has to turn the event down itself. The log
  // staying at one entry per table row shows that it does.
  system.post(main_thread, runtime::Event{runtime::window_event::kAccepted, -33, 0});
  front_end->wait_idle(main_thread);
  EXPECT_EQ(log.get().size(), cases.size());
}

TEST_F(MainFrameTest, TheDataDirectoryCommandShowsTheDirectoryAgain) {
  fake("GetDataPath");
  start();
  const std::string shown = system.frame().status_text(3);
  // Overwritten first, so the directory can only be there at the end if the command wrote it
  // again.
  system.frame().set_status_text(3, "Payer: Someone");
  choose(-4);
  log.wait_for(1);
  EXPECT_EQ(system.frame().status_text(3), shown);
}

TEST_F(MainFrameTest, AStartedProcedureKeepsTheModeItWasStartedWith) {
  std::promise<void> gate;
  // A shared future can be captured by copy, which a plain one cannot.
  std::shared_future<void> open = gate.get_future().share();
  std::atomic<int> global_when_read{0};
  setup.main.procedures["PrintT4ESlips"] = [&, open](const ProcedureStart& start) {
    open.wait();  // another command runs before this one reads its mode
    global_when_read = globals().start_mode.load();
    log.note({"PrintT4ESlips", runtime::current_thread(), start.start_mode});
  };
  fake("RptRecon");
  start();
  choose(-26);  // mode 2
  choose(-35);  // mode 1
  // The first note can only be RptRecon's, as PrintT4ESlips is held at the gate. Once it is there,
  // the second command has set the global to 1, and the gate may open.
  log.wait_for(1);
  gate.set_value();
  const std::vector<StartedProcedure> started = log.wait_for(2);
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[1].name, "PrintT4ESlips");
  // The first command passed 2 along at its start. The global, read after the gate, already holds
  // 1 from the second, so a procedure has to take its mode from its start argument.
  EXPECT_EQ(started[1].start_mode, 2);
  EXPECT_EQ(global_when_read.load(), 1);
}

TEST_F(MainFrameTest, BrowseEmployeesWithoutAPayerShowsPayerRequired) {
  fake("BrowseT4Edata");
  start();
  // The answer is laid down before the command that raises the box, so it is ready when the box
  // asks.
  front_end->answer_message_box("Payer Required", runtime::kButtonOk);
  EXPECT_EQ(choose(-22), MenuChoice::posted);
  const auto boxes = front_end->message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "Before you can proceed,\nyou must select a payer.\nSee the menu item  Browse -- Payer.");
  EXPECT_EQ(boxes[0].icon, runtime::MessageIcon::exclamation);
  EXPECT_EQ(boxes[0].buttons, runtime::kButtonOk);
  // The choice was accepted, yet the procedure did not start: the payer is checked after the menu
  // has taken the command.
  EXPECT_TRUE(log.get().empty());

  globals().current_payer = 3;
  choose(-22);
  EXPECT_EQ(log.wait_for(1).front().name, "BrowseT4Edata");
  // Still the one box from before, so with a payer set the command goes straight through.
  EXPECT_EQ(front_end->message_boxes().size(), 1u);
}

// Needs no front end: the request is built from the language held in the globals at the time of
// the call, so one process gets French and then English.
TEST(PayerRequired, FollowsTheLanguage) {
  reset_globals();
  globals().language = 1;
  const runtime::MessageBoxRequest french = PayerRequiredRequest();
  EXPECT_EQ(french.title, "Payeur requis");
  EXPECT_EQ(french.text,
            "Avant de proc\xE9" "der,\nvous devez choisir un payeur.\n"
            "Voir le point du menu Parcourir -- Payeur.");
  globals().language = 0;
  EXPECT_EQ(PayerRequiredRequest().title, "Payer Required");
}

// A browse with a child window that takes every toolbar button.
class FakeBrowse final : public framework::WindowController {
 public:
  // The two atomics belong to the fixture and have to outlive the browse, since the handlers keep
  // references to them.
  FakeBrowse(runtime::WindowSystem& system, std::atomic<int>& button, std::atomic<int>& thread)
      : WindowController(system, "BrowsePayers"), toolbar_(system.frame()) {
    for (int b = kFirstToolbarButton; b <= kLastToolbarButton; ++b) {
      // The button number is captured by value because the loop changes it. The thread is stored
      // before the button, so whoever sees the new button also sees the thread that took it.
      toolbar_.Handle(b, [b, &button, &thread] {
        thread = runtime::current_thread();
        button = b;
        return HandlerResult::kDone;
      });
    }
  }
  HandlerResult SetUp() override {
    WindowController::SetUp();
    AddPart(toolbar_);
    runtime::WindowSpec spec;
    // It has to be a child window: toolbar presses go to the thread of the active child.
    spec.kind = runtime::WindowKind::child;
    OpenWindow(spec);
    return HandlerResult::kGoOn;
  }

 private:
  framework::Toolbar toolbar_;
};

// Lets a test tell who took a toolbar press. The browse and the frame write to separate atomics,
// and 0 in one means that no press has reached it.
class MainFrameWithBrowse : public ProgramFixture {
 protected:
  MainFrameWithBrowse() {
    setup.main.procedures["BrowsePayers"] = [this](const ProcedureStart&) {
      // Noted before Run(), which returns only after the window closes. A note placed after it
      // would leave open_browse() waiting.
      log.note({"BrowsePayers", runtime::current_thread(), 0});
      FakeBrowse browse(system, browse_button, browse_thread);
      browse.Run();
    };
    setup.main.toolbar_on_frame = [this](int button) {
      frame_thread = runtime::current_thread();
      frame_button = button;
    };
  }
  // The count is the total number of log entries expected, not the number of new ones: the first
  // browse passes 1, the second 2.
  int open_browse(std::size_t count) {
    choose(-21);
    const int thread = log.wait_for(count).back().thread;
    // The note is written before the window exists, so the window is asked for here before the
    // thread number is handed out.
    front_end->window_of(thread);
    return thread;
  }

  std::atomic<int> browse_button{0};
  std::atomic<int> browse_thread{0};
  std::atomic<int> frame_button{0};
  std::atomic<int> frame_thread{0};
};

TEST_F(MainFrameWithBrowse, ToolbarGoesToTheActiveChildsThreadElseToTheFrame) {
  start();
  const int thread = open_browse(1);
  for (int button : {3002, 3011}) {
    ASSERT_TRUE(system.frame().press_toolbar_button(button));
    // Main thread first, then the browse's: the press has to be through the frame before the
    // child's queue can be judged idle.
    front_end->wait_idle(main_thread);
    front_end->wait_idle(thread);
    EXPECT_EQ(browse_button.load(), button);
    EXPECT_EQ(browse_thread.load(), thread);
  }
  EXPECT_EQ(frame_button.load(), 0);

  front_end->request_close(system.top_window(thread));
  // Joining makes sure the child is gone before the next press, which would otherwise still find
  // an active browse.
  runtime::join_thread(thread);
  // No child: the buttons are off again, and one that is on goes to the frame.
  EXPECT_FALSE(system.frame().press_toolbar_button(3001));
  // Without a child the button is off, so it is switched on by hand to see where a press would go.
  system.frame().set_toolbar_disabled(3001, false);
  ASSERT_TRUE(system.frame().press_toolbar_button(3001));
  front_end->wait_idle(main_thread);
  EXPECT_EQ(frame_button.load(), 3001);
  EXPECT_EQ(frame_thread.load(), main_thread);
  // Still the last button from the loop, so the browse did not take 3001.
  EXPECT_EQ(browse_button.load(), 3011);
}

TEST_F(MainFrameWithBrowse, ExitClosesEveryProcedureThreadBeforeTheProgramEnds) {
  start();
  const int first = open_browse(1);
  const int second = open_browse(2);
  // The same command chosen twice gives two browses, each on its own thread, so exit has more than
  // one to close.
  ASSERT_NE(first, second);
  exit_program();
  EXPECT_EQ(system.top_window(first), 0);
  EXPECT_EQ(system.top_window(second), 0);
  EXPECT_EQ(runtime::running_thread_count(), 0);
  EXPECT_EQ(system.frame().window(), 0);
}

TEST_F(MainFrameTest, TheFramesPlaceIsWrittenOnAFirstRunAndRestoredOnTheNext) {
  // All three runs share this settings file, which is how the place carries over from one to the
  // next.
  const std::string ini = setup.settings_file;
  auto stored = [&](const char* key) { return runtime::get_ini("Main", key, "none", ini); };
  start();
  const std::optional<runtime::FramePlacement> first = system.frame().placement();
  ASSERT_TRUE(first.has_value());
  EXPECT_GT(first->width, 0);
  EXPECT_GT(system.frame().snapshot().placement_asks, 0);
  exit_program();
  EXPECT_EQ(stored("Width"), std::to_string(first->width));
  EXPECT_EQ(stored("XPos"), std::to_string(first->x));

  // The user moved it and made it larger.
  start();
  // Position 120, 80 and size 1024 by 700. Only XPos and Height are looked up in the file, while
  // the comparison after the third start covers the whole placement.
  system.frame().set_user_placement({120, 80, 1024, 700, false});
  exit_program();
  EXPECT_EQ(stored("XPos"), "120");
  EXPECT_EQ(stored("Height"), "700");
  start();
  EXPECT_EQ(system.frame().placement(), (runtime::FramePlacement{120, 80, 1024, 700, false}));
}

TEST_F(MainFrameTest, F1AndTheHelpMenuAskForTheirHelp) {
  start();
  EXPECT_TRUE(system.user_key(frame_window, runtime::key::kF1));
  // F1's request has to be recorded before the menu's, because the checks below go by position.
  front_end->wait_idle(main_thread);
  for (int item : {menu_item::kHelpContents, menu_item::kHelpSearch, menu_item::kHelpOnHelp}) {
    EXPECT_EQ(choose(item), MenuChoice::posted) << item;
  }
  const std::vector<runtime::HelpRequest> asked = front_end->help_requests();
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[0].kind, runtime::HelpKind::page);
  EXPECT_EQ(asked[0].page, "Overview.htm");
  EXPECT_EQ(asked[0].file, "V4EZezi08.vev");
  EXPECT_FALSE(asked[0].french);
  // The kinds do not follow the item names: kHelpContents asks for the index, and kHelpOnHelp for
  // the contents.
  EXPECT_EQ(asked[1].kind, runtime::HelpKind::index);
  EXPECT_EQ(asked[2].kind, runtime::HelpKind::search);
  EXPECT_EQ(asked[3].kind, runtime::HelpKind::contents);
}

TEST_F(ProgramFixture, RunProgramReturnsOnceTheFrameHasClosed) {
  // run_program() returns only once the frame has closed, so it runs on another thread while this
  // one plays the user.
  std::future<int> result = std::async(std::launch::async, [this] { return run_program(system); });
  int thread = 0;
  // Thread 0 means the frame is not up yet. It is polled every 10 ms for at most 2000 tries, about
  // 20 seconds.
  for (int tries = 0; tries < 2000 && (thread = system.frame().thread()) == 0; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(thread, 0);
  front_end->wait_idle(thread);
  EXPECT_EQ(system.snapshot(system.frame().window()).title, "T4E - 2015");
  system.frame().choose_menu_item(menu_item::kExit);
  // get() waits for run_program() to return, so the thread count below is taken after everything
  // has ended.
  EXPECT_EQ(result.get(), 0);
  EXPECT_EQ(runtime::running_thread_count(), 0);
}

}  // namespace
}  // namespace brenvik::shell
