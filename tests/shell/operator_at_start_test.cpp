// The Users table at start: created when missing, its only operator made
// current, none current with two; closed again once the frame is up.

#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "dictionary/file_instance.h"
#include "dictionary/record_view.h"
#include "dictionary/thread_dictionary.h"
#include "program_fixture.h"
#include "runtime/key_codes.h"
#include "shell/main_menu.h"
#include "shell/splash.h"
#include "support/fake_clock.h"
#include "runtime/file_statements.h"
#include "runtime/thread_context.h"

// Declared at global scope with C linkage so that it names the driver's own entry point. The tests
// hand it to file control blocks they set up themselves.
extern "C" std::int32_t BRISQUET(std::int32_t, brenvik::runtime::FileControlBlock*,
                                 const brenvik::runtime::ArgumentSlot*);

namespace brenvik::shell {
namespace {

using dictionary::RecordType;

class OperatorAtStart : public ProgramFixture {
 protected:
  // Writes the operators straight through the driver, as an earlier run left them.
  void operators(std::initializer_list<std::pair<std::int32_t, std::string_view>> users) {
    dictionary::FileInstance file(dictionary::record_type(RecordType::Users));
    // Entry point and file name are set before the first file statement, which needs both. The
    // name has no extension, though the table on disk is USERS.BQT.
    file.control_block().driver_entry = &BRISQUET;
    file.set_file_name(workdir.file("USERS"));
    runtime::file_create(file.control_block());
    runtime::file_open(file.control_block(), 0x42);
    ASSERT_EQ(runtime::current_thread_context().errors().error_code(), 0);
    // A view onto the file's own record buffer: what is set through it is what file_add() writes.
    const dictionary::RecordView r(*dictionary::record_type(RecordType::Users).layout, file.record());
    for (auto [number, name] : users) {
      // Cleared for each operator, so nothing of the previous one is carried into the next record.
      file.clear_record();
      r.set_integer("AUTOINC", number);
      r.set_text("USERNAME", name);
      runtime::file_add(file.control_block());
      ASSERT_EQ(runtime::current_thread_context().errors().error_code(), 0);
    }
    // Closed and released before the program starts, which then meets only the file on disk.
    runtime::file_close(file.control_block());
    runtime::file_destroy(file.control_block());
  }
};

TEST_F(OperatorAtStart, NoUsersFileIsCreatedAndNoOperatorIsCurrent) {
  start();
  EXPECT_TRUE(std::filesystem::exists(workdir.file("USERS.BQT")));
  // 0 stands for no current operator. The empty list of message boxes below shows that creating
  // the table asks the user nothing.
  EXPECT_EQ(globals().user.load(), 0);
  EXPECT_TRUE(front_end->message_boxes().empty());
  exit_program();
}

TEST_F(OperatorAtStart, TheOnlyOperatorBecomesCurrent) {
  // Number 7 for a single record, so a count or a position taken in place of the operator's number
  // would be noticed.
  operators({{7, "ANN"}});
  start();
  EXPECT_EQ(globals().user.load(), 7);
  exit_program();
}

TEST_F(OperatorAtStart, WithTwoOperatorsNoneIsCurrent) {
  operators({{1, "ANN"}, {2, "BOB"}});
  start();
  EXPECT_EQ(globals().user.load(), 0);
  exit_program();
}

TEST_F(OperatorAtStart, UsersIsClosedOnceTheFrameIsUpSoAnotherStationMayRemoveIt) {
  operators({{1, "ANN"}});
  start();
  // Nothing of this process holds the file any more: a remove from here succeeds.
  dictionary::FileInstance file(dictionary::record_type(RecordType::Users));
  file.control_block().driver_entry = &BRISQUET;
  file.set_file_name(workdir.file("USERS"));
  runtime::file_remove(file.control_block());
  EXPECT_EQ(runtime::current_thread_context().errors().error_code(), 0);
  runtime::file_destroy(file.control_block());
  exit_program();
}

TEST_F(OperatorAtStart, EveryProcedureThreadHasItsOwnDictionaryWhileItRuns) {
  std::promise<std::pair<bool, int>> seen;
  setup.main.procedures["BrowseOperators"] = [&seen](const ProcedureStart&) {
    bool own = dictionary::has_thread_dictionary();
    // Stays -1 when the thread has no dictionary or the open fails, so either case differs from
    // the expected 1.
    int uses = -1;
    if (own) {
      // Opening Users here counts on this thread's objects only.
      dictionary::ThreadDictionary& d = dictionary::thread_dictionary();
      // OpenRelated() answers 0 on success. A use count of 1 means that this open is the only one
      // counted on this thread's objects. The close that follows pairs with it.
      if (d.relations(RecordType::Users).OpenRelated() == 0) uses = d.file(RecordType::Users).UseCount();
      d.relations(RecordType::Users).CloseRelated();
    }
    seen.set_value({own, uses});
  };
  start();
  choose(-23);
  auto answer = seen.get_future();
  // Bounded, so a procedure that never starts fails the test after 20 seconds instead of hanging
  // in get().
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(answer.get(), (std::pair<bool, int>{true, 1}));
  exit_program();
}

// The splash at start, on the program's clock.
class SplashAtStart : public OperatorAtStart {
 protected:
  // The splash is the real one, and the browses it may lead to are fakes. Its note is written
  // before SplashStart(), which runs for as long as the window is up.
  SplashAtStart() {
    setup.main.procedures["SplashStart"] = [this](const ProcedureStart&) {
      log.note({"SplashStart", runtime::current_thread(), 0});
      SplashStart(system);
    };
    fake("BrowseOperators");
    fake("BrowsePayers");
  }
  // Starts the program; answers the splash's window.
  int start_with_splash() {
    start();
    // The splash is the first procedure to start, so the first log entry gives its thread.
    splash_thread = log.wait_for(1).front().thread;
    return front_end->window_of(splash_thread);
  }
  std::vector<std::string> started() {
    std::vector<std::string> names;
    for (const StartedProcedure& p : log.get()) names.push_back(p.name);
    return names;
  }
  // The order matters: the splash may ask something of the main thread as it ends, so its thread
  // is joined first and the main thread is then left to finish the request.
  void splash_ended() {
    runtime::join_thread(splash_thread);
    front_end->wait_idle(main_thread);
  }

  // Declared before the scoped clock, which refers to it: members are built in this order and
  // destroyed in reverse.
  fakes::FakeClock clock;
  platform::ScopedClock scoped_clock{clock};
  int splash_thread = 0;
};

TEST_F(SplashAtStart, AfterFiveSecondsItClosesAndAnEmptyUsersTableStartsTheOperatorBrowse) {
  const int window = start_with_splash();
  const runtime::WindowSnapshot s = front_end->window(window);
  EXPECT_EQ(s.timer_hundredths, kSplashHundredths);
  EXPECT_EQ(s.size, (runtime::WindowSize{204, 94}));
  EXPECT_EQ(front_end->control(window, splash_control::kProduct).text, "Brenvik");
  EXPECT_EQ(front_end->control(window, splash_control::kProduct).font.points, 18);
  // 4900 ms is just short of the five seconds, and the 200 ms added below make 5100, just past
  // them. The clock is moved by hand, so each step is followed by a nudge to have the timers
  // looked at again.
  clock.advance(std::chrono::milliseconds(4900));
  front_end->nudge();
  front_end->wait_idle(splash_thread);
  EXPECT_NE(system.top_window(splash_thread), 0);
  clock.advance(std::chrono::milliseconds(200));
  front_end->nudge();
  splash_ended();
  const std::vector<StartedProcedure> all = log.wait_for(2);
  EXPECT_EQ(started(), (std::vector<std::string>{"SplashStart", "BrowseOperators"}));
  EXPECT_NE(all.back().thread, main_thread);
  // The splash's ask is not the user's first command: that one is still to come.
  choose(menu_item::kBrowsePayers);
  // The third entry is the user's own command, after the splash and the operator browse.
  log.wait_for(3);
  EXPECT_EQ(started().back(), "BrowsePayers");
}

TEST_F(SplashAtStart, AClickClosesItAndOperatorsOnFileStartNoBrowse) {
  // Two operators leave none current, yet no browse starts: what counts is whether the table is
  // empty, not whether an operator is current.
  operators({{1, "ANN"}, {2, "BOB"}});
  const int window = start_with_splash();
  EXPECT_TRUE(system.user_key(window, runtime::key::kMouseLeft));
  splash_ended();
  EXPECT_EQ(started(), std::vector<std::string>{"SplashStart"});
}

TEST_F(SplashAtStart, TheFirstMenuCommandClosesItAToolbarButtonDoesNot) {
  operators({{1, "ANN"}});
  start_with_splash();
  // With no child window open the button is off, and the press would be refused before it could
  // show anything about the splash.
  system.frame().set_toolbar_disabled(3001, false);
  ASSERT_TRUE(system.frame().press_toolbar_button(3001));
  front_end->wait_idle(main_thread);
  front_end->wait_idle(splash_thread);
  EXPECT_NE(system.top_window(splash_thread), 0);
  choose(menu_item::kBrowsePayers);
  splash_ended();
  EXPECT_EQ(system.top_window(splash_thread), 0);
  choose(menu_item::kBrowsePayers);
  // The splash and both browse commands make three: the command that closed the splash was carried
  // out as well, and the next one works without it.
  EXPECT_EQ(log.wait_for(3).size(), 3u);
}

}  // namespace
}  // namespace brenvik::shell
