/*
 * Drives a frame window with its menu, toolbar and status bar through a scripted front end, with
 * window procedures on their own threads. A press or menu choice is made on the test thread and,
 * if accepted, posted to the frame's thread; its handler passes it to the active child's thread or
 * notes it. Since the work happens elsewhere, a test must settle the threads involved before it
 * reads the notes or relies on their order.
 */
#include "runtime/window_frame.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/threads.h"
#include "runtime/window_event.h"
#include "runtime/window_loop.h"
#include "runtime/window_system.h"
#include "support/scripted_front_end.h"

namespace brenvik::runtime {
namespace {

using fakes::ScriptedFrontEnd;
namespace ev = window_event;

// Menu items have negative numbers and toolbar buttons positive ones, so a noted number tells
// which of the two it came from.
constexpr int kFileMenu = -2;
constexpr int kDatapath = -4;
constexpr int kSeparator = -7;
constexpr int kHiddenItem = -10;
constexpr int kExit = -15;
constexpr int kEditMenu = -16;
constexpr int kCut = -17;
constexpr int kHelpIndex = -52;
constexpr int kInsert = 3001;
constexpr int kChange = 3002;
constexpr int kHistory = 3012;

class FrameTest : public ::testing::Test {
 protected:
  void note(std::string line) {
    // Handlers on several window threads add lines, so access goes through the mutex.
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
  }
  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

  // The frame: its accepted handler hands toolbar buttons to the active
  // child's thread and notes what it keeps for itself.
  int start_frame() {
    // All of this runs on the new thread, so the tests ask for the frame's window before they use
    // the menu or toolbar. The items are added before the window opens and are therefore complete
    // once it exists.
    return threads.start([this] {
      Frame& frame = system.frame();
      frame.add_menu_item({.number = kFileMenu, .kind = MenuItemKind::menu, .text = "&File"});
      frame.add_menu_item({.number = kDatapath, .parent = kFileMenu, .text = "&Datapath"});
      frame.add_menu_item({.number = kSeparator, .parent = kFileMenu, .kind = MenuItemKind::separator});
      frame.add_menu_item({.number = kHiddenItem, .parent = kFileMenu, .text = "Import &Special Data",
                           .hidden = true});
      frame.add_menu_item({.number = kExit, .parent = kFileMenu, .text = "E&xit",
                           .action = StandardAction::exit});
      // Only the menu is disabled, not the item Cut below it, so a refusal of Cut has to come from
      // its parent.
      frame.add_menu_item({.number = kEditMenu, .kind = MenuItemKind::menu, .text = "&Edit",
                           .disabled = true});
      frame.add_menu_item({.number = kCut, .parent = kEditMenu, .text = "Cu&t",
                           .action = StandardAction::cut});
      frame.add_menu_item({.number = kHelpIndex, .parent = kFileMenu, .text = "&Contents",
                           .action = StandardAction::help_index});
      for (int number = 3001; number <= 3013; ++number) frame.add_toolbar_button({.number = number});
      frame.set_toolbar_disabled(kHistory, true);
      frame.set_status_zones({-1, 120, 200});
      WindowSpec spec;
      spec.kind = WindowKind::frame;
      spec.title = "T4E - 2015";
      WindowLoop loop(system, system.open_window(spec));
      // A dialog of the frame's own thread, modal.
      loop.on(ev::kAccepted, kDatapath, [this](const Event&) {
        WindowSpec dialog;
        dialog.modal = true;
        WindowLoop inner(system, system.open_window(dialog));
        inner.run();
        return Handled::kContinue;
      });
      loop.on(ev::kAccepted, [this](const Event& e) {
        // With no child to take the event, handing it over fails and the frame notes it itself.
        if (!system.frame().hand_to_active_child(e)) note("frame " + std::to_string(e.control));
        return Handled::kContinue;
      });
      loop.run();
    });
  }
  int start_child() {
    return threads.start([this] {
      WindowSpec spec;
      spec.kind = WindowKind::child;
      WindowLoop loop(system, system.open_window(spec));
      loop.on(ev::kAccepted, [this](const Event& e) {
        // The thread number in the line shows that the event was handled on the child's own
        // thread.
        note("thread " + std::to_string(current_thread()) + " " + std::to_string(e.control));
        return Handled::kContinue;
      });
      loop.run();
    });
  }
  // The order of the list matters: the frame's thread must be idle first, because its handler is
  // what posts the event to the child. Waiting for the child alone could return before that event
  // has arrived.
  void settle(std::initializer_list<int> threads_to_wait) {
    for (int t : threads_to_wait) ui->wait_idle(t);
  }

  WindowSystem system;
  std::shared_ptr<ScriptedFrontEnd> ui = ScriptedFrontEnd::attach_to(system);
  std::mutex mutex_;
  std::vector<std::string> lines_;
  // Declared last so that it is destroyed first, while the log, the front end and the window
  // system are still there for its threads.
  fakes::ProcedureThreads threads{system};
};

TEST_F(FrameTest, ToolbarButtonsReachTheActiveChildsThread) {
  const int frame = start_frame();
  ASSERT_NE(ui->window_of(frame), 0);
  Frame& f = system.frame();

  ASSERT_TRUE(f.press_toolbar_button(kChange));  // no child: the frame keeps it
  settle({frame});
  const int first = start_child();
  const int first_window = ui->window_of(first);
  const int second = start_child();
  const int second_window = ui->window_of(second);
  // Opening a child makes it the active one, so the second has displaced the first.
  EXPECT_EQ(f.active_child(), second_window);
  EXPECT_EQ(f.active_child_thread(), second);

  ASSERT_TRUE(f.press_toolbar_button(kInsert));
  settle({frame, second});
  // Turns the target round: the next press must go to the first child although the second is
  // newer.
  ASSERT_TRUE(f.set_active_child(first_window));
  ASSERT_TRUE(f.press_toolbar_button(kChange));
  settle({frame, first});
  EXPECT_FALSE(f.press_toolbar_button(kHistory));  // disabled
  EXPECT_FALSE(f.press_toolbar_button(4000));      // no such button
  // The frame's own window is no child and cannot be made active.
  EXPECT_FALSE(f.set_active_child(ui->window_of(frame)));

  ASSERT_TRUE(ui->request_close(first_window));
  ASSERT_TRUE(join_thread(first));
  EXPECT_EQ(f.active_child(), second_window);  // the one left becomes active

  const std::vector<std::string> expected = {
      "frame 3002", "thread " + std::to_string(second) + " 3001",
      "thread " + std::to_string(first) + " 3002"};
  EXPECT_EQ(lines(), expected);
}

TEST_F(FrameTest, MenuChoices) {
  const int frame = start_frame();
  const int frame_window = ui->window_of(frame);
  Frame& f = system.frame();
  struct Case {
    const char* what;
    int item;
    // The default outcome {} stands for a choice that had no effect.
    MenuOutcome outcome;
  };
  const std::vector<Case> cases = {
      {"a menu", kFileMenu, {}},
      {"a separator", kSeparator, {}},
      {"a hidden item", kHiddenItem, {}},
      {"an item of a disabled menu", kCut, {}},
      {"no such item", -99, {}},
      {"a standard action", kHelpIndex, {MenuChoice::standard_action, StandardAction::help_index}},
  };
  for (const Case& c : cases) EXPECT_EQ(f.choose_menu_item(c.item), c.outcome) << c.what;

  // The same item now takes the other route. While it had its standard action it was not posted,
  // which is why "frame -52" appears just once in the notes.
  f.remove_standard_action(kHelpIndex);  // now the frame's thread handles it
  EXPECT_EQ(f.choose_menu_item(kHelpIndex), (MenuOutcome{MenuChoice::posted, StandardAction::none}));
  f.set_menu_hidden(kHiddenItem, false);
  EXPECT_EQ(f.choose_menu_item(kHiddenItem).choice, MenuChoice::posted);
  settle({frame});
  EXPECT_EQ(lines(), (std::vector<std::string>{"frame -52", "frame -10"}));

  EXPECT_EQ(f.choose_menu_item(kExit), (MenuOutcome{MenuChoice::standard_action, StandardAction::exit}));
  // Exit is reported as a standard action and also ends the frame's loop; the join makes sure of
  // that before the window is looked up.
  ASSERT_TRUE(join_thread(frame));  // exit closed the frame
  EXPECT_EQ(system.window(frame_window), nullptr);
  EXPECT_EQ(f.window(), 0);
}

TEST_F(FrameTest, AModalDialogOfTheFramesThreadHoldsMenuAndToolbar) {
  const int frame = start_frame();
  ASSERT_NE(ui->window_of(frame), 0);
  Frame& f = system.frame();
  ASSERT_EQ(f.choose_menu_item(kDatapath).choice, MenuChoice::posted);
  // The frame's thread is idle again only when the dialog is open and its inner loop is waiting,
  // so the top window is then the dialog.
  settle({frame});
  const int dialog = system.top_window(frame);
  EXPECT_EQ(f.choose_menu_item(kExit), MenuOutcome{});
  EXPECT_FALSE(f.press_toolbar_button(kInsert));
  ASSERT_TRUE(ui->request_close(dialog));
  // Lets the inner loop finish and the outer one take over, after which the toolbar works again.
  settle({frame});
  EXPECT_TRUE(f.press_toolbar_button(kInsert));
  settle({frame});
  // The press refused during the dialog was dropped, not queued: only the later one is noted.
  EXPECT_EQ(lines(), (std::vector<std::string>{"frame 3001"}));
}

TEST_F(FrameTest, StatusBarZones) {
  const int frame = start_frame();
  ASSERT_NE(ui->window_of(frame), 0);
  Frame& f = system.frame();
  // Taking a snapshot first clears any notice still outstanding, so the next change is bound to
  // raise a new one and the count is exact.
  f.snapshot();
  const int notices = ui->frame_notices();
  f.set_status_text(3, "Data Dir = /srv/t4e");
  f.set_status_text(2, " ");
  EXPECT_EQ(ui->frame_notices(), notices + 1);  // coalesced until the front end looks
  // Zones are numbered from 1, so with three zones both 4 and 0 are out of range. In the snapshot,
  // zone 3 is status[2].
  EXPECT_THROW(f.set_status_text(4, "x"), std::out_of_range);
  EXPECT_THROW(f.set_status_text(0, "x"), std::out_of_range);
  EXPECT_THROW(f.set_status_zones({-2}), std::invalid_argument);
  const FrameSnapshot s = f.snapshot();
  ASSERT_EQ(s.status.size(), 3u);
  EXPECT_EQ(s.status[2], (StatusZone{200, "Data Dir = /srv/t4e"}));
  EXPECT_EQ(s.status[1].text, " ");
  f.set_status_zones({-1, 120});  // fewer zones: the first ones keep their text
  EXPECT_EQ(f.status_text(2), " ");
  EXPECT_THROW(f.status_text(3), std::out_of_range);
}

TEST(FrameWindowTest, OneFrameAtATimeAndBadWindowsAreNotOpened) {
  WindowSystem system;
  WindowSpec bad;
  bad.kind = WindowKind::frame;
  // Two controls share number 1. The refused window must not occupy the frame's place, hence the
  // check for 0.
  bad.controls = {make_control(1, ControlKind::button), make_control(1, ControlKind::entry)};
  EXPECT_THROW(system.open_window(bad), std::invalid_argument);
  EXPECT_EQ(system.frame().window(), 0);
  WindowSpec spec;
  spec.kind = WindowKind::frame;
  auto frame = system.open_window(spec);
  EXPECT_EQ(system.frame().window(), frame->id());
  // The same valid spec fails only because a frame is already open; closing that one makes room
  // again.
  EXPECT_THROW(system.open_window(spec), std::logic_error);
  system.close_window(frame->id());
  EXPECT_EQ(system.frame().window(), 0);
  EXPECT_NE(system.open_window(spec), nullptr);  // a frame again after the first closed
}

TEST(MenuTest, DefinitionMistakesAreRefused) {
  Menu menu;
  menu.add({.number = -2, .kind = MenuItemKind::menu, .text = "&File"});
  menu.add({.number = -4, .parent = -2, .text = "&Datapath"});
  EXPECT_THROW(menu.add({.number = 4}), std::invalid_argument);
  EXPECT_THROW(menu.add({.number = -4}), std::invalid_argument);
  EXPECT_THROW(menu.add({.number = -5, .parent = -4}), std::invalid_argument);  // not a menu
  EXPECT_THROW(menu.add({.number = -6, .parent = -3}), std::invalid_argument);  // not defined
  EXPECT_THROW(menu.at(-3), std::out_of_range);
  // The refused items left nothing behind: the two valid ones are all there is.
  EXPECT_EQ(menu.items().size(), 2u);
}

}  // namespace
}  // namespace brenvik::runtime
