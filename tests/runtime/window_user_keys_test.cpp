// Keys, scrolling, tabs and keystrokes as a user gives them: what the model
// makes of each and which event reaches the window's thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/key_codes.h"
#include "runtime/window_event.h"
#include "runtime/window_loop.h"
#include "runtime/window_system.h"
#include "support/scripted_front_end.h"

namespace brenvik::runtime {
namespace {

using fakes::ScriptedFrontEnd;
namespace ev = window_event;

// The order gives the numbers 1 to 10. They serve both as control numbers and as the parent links
// of the tabs and their contents.
enum : int { kSheet = 1, kFirstTab, kSecondTab, kName, kProvince, kList, kPaged, kOk, kCancel, kNotes };

// Builds a list with its highlight and first row in view on row 1, or both at 0 when it has no
// rows. A paged list holds only some of the program's rows, so moves beyond them are left to the
// program.
Control list_of(int number, int rows, bool paged) {
  Control list = make_control(number, ControlKind::list);
  for (int i = 1; i <= rows; ++i) list.items.push_back("row " + std::to_string(i) + "\tx");
  list.columns = {{"Name", 40, "@s20"}, {"Code", 20, "@s2"}};
  list.position.height = 50;  // a header and four rows
  list.first_row = rows == 0 ? 0 : 1;
  list.selection = rows == 0 ? 0 : 1;
  list.paged = paged;
  return list;
}

// A window with a two-tab sheet, a plain list, a paged list and default and escape buttons, whose
// procedure notes each event as code/control/data. Tests act through the system and compare those
// lines with ones built by event().
class UserKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    thread = threads.start([this] {
      WindowSpec spec;
      Control tab1 = make_control(kFirstTab, ControlKind::tab, "&Name");
      tab1.parent = kSheet;
      Control tab2 = make_control(kSecondTab, ControlKind::tab, "&Misc");
      tab2.parent = kSheet;
      Control name = make_control(kName, ControlKind::entry);
      name.parent = kFirstTab;
      name.use = "PYR:SLIPNAME_01";
      Control province = make_control(kProvince, ControlKind::entry);
      province.parent = kFirstTab;
      // Only this entry asks for its keystrokes and alerts keys; the name entry does neither and
      // serves as the opposite case.
      province.key_events = true;
      province.alert_keys = {key::kUp, key::kAlt | key::kDown};
      Control notes = make_control(kNotes, ControlKind::text);
      notes.parent = kSecondTab;
      Control ok = make_control(kOk, ControlKind::button, "OK");
      ok.default_button = true;
      Control cancel = make_control(kCancel, ControlKind::button, "Cancel");
      cancel.escape_button = true;
      // The position in this list is the tab order. The notes stand between the province and the
      // list, though they belong to the second tab.
      spec.controls = {make_control(kSheet, ControlKind::sheet), tab1, tab2, name, province,
                       notes, list_of(kList, 10, false), list_of(kPaged, 3, true), ok, cancel};
      WindowLoop loop(system, system.open_window(spec));
      for (int code : ev::kEveryCode) {
        // Opening, closing and the timer are left out, so the noted lines begin with what the test
        // did. With a handler for each other code, an unexpected event also shows up in the
        // comparison.
        if (code == ev::kOpenWindow || code == ev::kCloseWindow || code == ev::kTimer) continue;
        // The code is captured by value because the handler runs long after this pass of the loop
        // has ended.
        loop.on(code, [this, code](const Event& e) {
          note(std::to_string(code) + "/" + std::to_string(e.control) + "/" + std::to_string(e.data));
          return Handled::kContinue;
        });
      }
      loop.run();
    });
    window = ui->window_of(thread);
    ASSERT_NE(window, 0);
  }
  void note(std::string line) {
    std::lock_guard lock(mutex);
    lines.push_back(std::move(line));
  }
  std::vector<std::string> seen() {
    ui->wait_idle(thread);
    std::lock_guard lock(mutex);
    std::vector<std::string> taken;
    // Swapping empties the shared list, so each call returns only the events noted since the last
    // one. A test can therefore check its steps one stage at a time.
    taken.swap(lines);
    return taken;
  }
  // Must produce the same text as the handler in SetUp, or no comparison would match.
  static std::string event(int code, int control, int data = 0) {
    return std::to_string(code) + "/" + std::to_string(control) + "/" + std::to_string(data);
  }
  Control control(int number) { return ui->control(window, number); }

  WindowSystem system;
  std::shared_ptr<ScriptedFrontEnd> ui = ScriptedFrontEnd::attach_to(system);
  std::mutex mutex;
  std::vector<std::string> lines;
  int thread = 0;
  int window = 0;
  fakes::ProcedureThreads threads{system};
};

TEST_F(UserKeysTest, TabMovesTheFocusInTabOrderAndSkipsOtherTabs) {
  // The sheet is first in tab order and starts with the focus. The tabs themselves are passed
  // over, so the first Tab goes straight to the name entry.
  ASSERT_EQ(ui->window(window).focus, kSheet);
  EXPECT_TRUE(system.user_key(window, key::kTab));
  EXPECT_TRUE(system.user_key(window, key::kTab));
  EXPECT_TRUE(system.user_key(window, key::kTab));  // past the notes of the other tab
  EXPECT_TRUE(system.user_key(window, key::kTab | key::kShift));
  EXPECT_EQ(seen(), (std::vector<std::string>{event(ev::kSelected, kName), event(ev::kSelected, kProvince),
                                              event(ev::kSelected, kList), event(ev::kSelected, kProvince)}));
  // Choosing the other tab shows its notes, and the focus leaves the first tab.
  ASSERT_TRUE(system.set_user_selection(window, kSheet, 2));
  EXPECT_EQ(control(kSheet).selection, 2);
  // The province entry had the focus but is no longer in view, so the focus may not stay there.
  EXPECT_NE(ui->window(window).focus, kProvince);
  // The name entry's own hidden flag was never set; belonging to a tab that is not chosen is
  // enough to refuse typing.
  EXPECT_FALSE(system.set_user_text(window, kName, "hidden now"));
  // A sheet's selection is the number of the chosen tab, and there are only two.
  EXPECT_FALSE(system.set_user_selection(window, kSheet, 3));
}

TEST_F(UserKeysTest, EnterPressesTheDefaultButtonAndEscapeTheEscapeButton) {
  ASSERT_TRUE(system.set_user_focus(window, kName));
  // The event names the button that was pressed, not the entry with the focus, and carries the key
  // as its data.
  EXPECT_TRUE(system.user_key(window, key::kEnter));
  EXPECT_TRUE(system.user_key(window, key::kEscape));
  ASSERT_TRUE(system.set_user_focus(window, kCancel));
  EXPECT_TRUE(system.user_key(window, key::kEnter));  // the focused button, not the default
  EXPECT_EQ(seen(), (std::vector<std::string>{event(ev::kSelected, kName),
                                              event(ev::kAccepted, kOk, key::kEnter),
                                              event(ev::kAccepted, kCancel, key::kEscape),
                                              event(ev::kSelected, kCancel),
                                              event(ev::kAccepted, kCancel, key::kEnter)}));
  system.window(window)->set_disabled(kOk, true);
  ASSERT_TRUE(system.set_user_focus(window, kName));
  EXPECT_FALSE(system.user_key(window, key::kEnter));  // no default button to press
  // This key is neither alerted nor given a meaning by the window, so the call reports that
  // nothing took it.
  EXPECT_FALSE(system.user_key(window, key::function_key(5)));
}

TEST_F(UserKeysTest, AlertedKeysOfTheFocusedControlReachTheProgram) {
  ASSERT_TRUE(system.set_user_focus(window, kProvince));
  EXPECT_TRUE(system.user_key(window, key::kUp));
  // The modifier and the key are joined into one code, and the alert list is matched against the
  // whole of it. Plain Down is therefore a different key and is refused below.
  EXPECT_TRUE(system.user_key(window, key::kAlt | key::kDown));
  EXPECT_FALSE(system.user_key(window, key::kDown));  // not alerted: the entry's own
  // The same key is alerted on the province entry, so the check goes by the control named in the
  // event.
  EXPECT_FALSE(ui->post(window, Event{ev::kAlertKey, kName, key::kUp}));  // not the name's key
  EXPECT_EQ(seen(), (std::vector<std::string>{event(ev::kSelected, kProvince),
                                              event(ev::kAlertKey, kProvince, key::kUp),
                                              event(ev::kAlertKey, kProvince, key::kAlt | key::kDown)}));
}

TEST_F(UserKeysTest, EachKeystrokeOfAnEntryThatAsksArrivesWithItsTextAndCaret) {
  // The caret counts from 1, so after the single letter "b" it stands at 2. The last argument is
  // the key, which arrives as the event's data.
  ASSERT_TRUE(system.user_keystroke(window, kProvince, "b", 2, 'B'));
  EXPECT_EQ(seen(), (std::vector<std::string>{event(ev::kNewSelection, kProvince, 'B')}));
  EXPECT_EQ(control(kProvince).text, "b");
  EXPECT_EQ(control(kProvince).cursor, 2);
  EXPECT_FALSE(system.user_keystroke(window, kName, "x", 2, 'X'));  // it did not ask
  // Position 4 lies beyond what one character allows, so the whole keystroke is refused.
  EXPECT_FALSE(system.user_keystroke(window, kProvince, "b", 4, 'B'));
  ASSERT_TRUE(system.set_user_cursor(window, kProvince, 1, 1));
  EXPECT_EQ(control(kProvince).select_end, 1);
  // A list has no text for a caret to stand in.
  EXPECT_FALSE(system.set_user_cursor(window, kList, 1, 0));
}

TEST_F(UserKeysTest, KeysMoveTheHighlightOfAListAndItsRowsInViewFollow) {
  ASSERT_TRUE(system.set_user_focus(window, kList));
  EXPECT_TRUE(system.user_key(window, key::kPageDown));  // 1 -> 5 (four rows in view)
  EXPECT_EQ(control(kList).selection, 5);
  // The view moves just far enough to show the highlight as its last row: 5 - 4 + 1 = 2.
  EXPECT_EQ(control(kList).first_row, 2);
  EXPECT_TRUE(system.user_key(window, key::kEnd));
  EXPECT_EQ(control(kList).selection, 10);
  // In the same way 10 - 4 + 1 = 7, which is the highest first row that still fills the view.
  EXPECT_EQ(control(kList).first_row, 7);
  // The list takes the key, so the call succeeds, but without a move there is no event, as the
  // expected lines show.
  EXPECT_TRUE(system.user_key(window, key::kDown));  // at the end: nothing moves
  EXPECT_TRUE(system.user_key(window, key::kHome));
  EXPECT_EQ(control(kList).first_row, 1);
  // On a list, Enter accepts the list itself and does not press the default button.
  EXPECT_TRUE(system.user_key(window, key::kEnter));
  EXPECT_EQ(seen(), (std::vector<std::string>{event(ev::kSelected, kList),
                                              event(ev::kNewSelection, kList, key::kPageDown),
                                              event(ev::kNewSelection, kList, key::kEnd),
                                              event(ev::kNewSelection, kList, key::kHome),
                                              event(ev::kAccepted, kList, key::kEnter)}));
  // The scroll bar moves the rows in view, not the highlight.
  EXPECT_TRUE(system.user_scroll(window, kList, ev::kScrollBottom));
  EXPECT_EQ(control(kList).first_row, 7);
  EXPECT_EQ(control(kList).selection, 1);
  // The first row can be 1 to 7, and 50 is halfway: 1 + 6 * 50 / 100 = 4.
  EXPECT_TRUE(system.user_scroll(window, kList, ev::kScrollDrag, 50));
  EXPECT_EQ(control(kList).first_row, 4);
  // Setting the first row directly sends no event, so only the two scroll calls appear below.
  EXPECT_TRUE(system.set_user_first_row(window, kList, 2));
  // The list has ten rows, so there is no row 11 to put first.
  EXPECT_FALSE(system.set_user_first_row(window, kList, 11));
  EXPECT_EQ(seen(), (std::vector<std::string>{event(ev::kScrollBottom, kList),
                                              event(ev::kScrollDrag, kList, 50)}));
}

TEST_F(UserKeysTest, APagedListTellsTheProgramOfEveryMoveBeyondItsRows) {
  ASSERT_TRUE(system.set_user_focus(window, kPaged));
  // The highlight cannot go above the first row held, so the program gets a scroll event instead
  // of a new selection.
  EXPECT_TRUE(system.user_key(window, key::kUp));    // on the first row held
  EXPECT_TRUE(system.user_key(window, key::kDown));  // within the rows held
  EXPECT_TRUE(system.user_key(window, key::kDown));
  // The two moves before this one brought the highlight from row 1 to row 3, the last one held.
  EXPECT_TRUE(system.user_key(window, key::kDown));  // beyond the last
  EXPECT_TRUE(system.user_key(window, key::kPageDown));
  // Home and End always ask the program here, even though rows 1 and 3 are held, because the
  // program's first and last rows may lie elsewhere.
  EXPECT_TRUE(system.user_key(window, key::kHome));
  EXPECT_TRUE(system.user_key(window, key::kEnd));
  EXPECT_TRUE(system.user_scroll(window, kPaged, ev::kScrollDrag, 30));
  EXPECT_FALSE(system.set_user_first_row(window, kPaged, 2));  // the program's to move
  // The handlers only take notes, so no row has moved: scrolling a paged list asks the program and
  // changes nothing itself.
  EXPECT_EQ(control(kPaged).first_row, 1);
  EXPECT_EQ(seen(), (std::vector<std::string>{
                        event(ev::kSelected, kPaged), event(ev::kScrollUp, kPaged),
                        event(ev::kNewSelection, kPaged, key::kDown),
                        event(ev::kNewSelection, kPaged, key::kDown), event(ev::kScrollDown, kPaged),
                        event(ev::kPageDown, kPaged), event(ev::kScrollTop, kPaged),
                        event(ev::kScrollBottom, kPaged), event(ev::kScrollDrag, kPaged, 30)}));
  EXPECT_FALSE(ui->post(window, Event{ev::kPageDown, kName, 0}));  // scrolling is for lists
}

TEST_F(UserKeysTest, AListThatAsksForKeysGetsTheTypingOfItsLocator) {
  // Asking for keys makes typed characters arrive as alert key events, though none of them is on
  // an alert list.
  system.window(window)->set_key_events(kPaged, true);
  ASSERT_TRUE(system.set_user_focus(window, kPaged));
  EXPECT_TRUE(system.user_key(window, 'B'));
  EXPECT_TRUE(system.user_key(window, key::kBackspace));
  EXPECT_TRUE(system.user_key(window, key::kDown));  // still the highlight's
  ASSERT_TRUE(system.set_user_focus(window, kList));
  EXPECT_FALSE(system.user_key(window, 'B'));  // this one did not ask
  EXPECT_EQ(seen(), (std::vector<std::string>{event(ev::kSelected, kPaged), event(ev::kAlertKey, kPaged, 'B'),
                                              event(ev::kAlertKey, kPaged, key::kBackspace),
                                              event(ev::kNewSelection, kPaged, key::kDown),
                                              event(ev::kSelected, kList)}));
}

TEST_F(UserKeysTest, TheClipboardGoesBothWays) {
  system.set_user_clipboard_text("bc");  // the user copied it elsewhere
  EXPECT_EQ(system.clipboard_text(), "bc");
  system.set_clipboard_text("QC");
  // Setting the text it already holds must not tell the front end again, so the transcript has one
  // line for the two calls.
  system.set_clipboard_text("QC");  // told once
  EXPECT_EQ(system.clipboard_text(), "QC");
  const std::vector<std::string> transcript = ui->transcript();
  EXPECT_EQ(std::count(transcript.begin(), transcript.end(), "clipboard QC"), 1);
}

TEST_F(UserKeysTest, ABeepReachesTheFrontEnd) {
  system.beep(48);
  const std::vector<std::string> transcript = ui->transcript();
  EXPECT_EQ(std::count(transcript.begin(), transcript.end(), "beep 48"), 1);
}

// Uses a window of its own because the fixture's window is not resizable. The same size given
// twice counts as success both times, but only the first is a change; a width of zero is refused.
TEST(WindowSizeTest, TheUsersSizeOfAResizableWindowReachesItsThread) {
  WindowSystem system;
  auto ui = ScriptedFrontEnd::attach_to(system);
  fakes::ProcedureThreads threads(system);
  std::mutex mutex;
  std::vector<WindowSize> sized;
  const int thread = threads.start([&] {
    WindowSpec spec;
    spec.resizable = true;
    spec.size = {200, 120};
    spec.controls = {make_control(1, ControlKind::button, "OK")};
    WindowLoop loop(system, system.open_window(spec));
    loop.on(ev::kSized, [&](const Event&) {
      std::lock_guard lock(mutex);
      // The handler reads the size from the window and not from the event. The loop is captured by
      // reference and outlives the handler, as both belong to the procedure.
      sized.push_back(loop.window().size());
      return Handled::kContinue;
    });
    loop.run();
  });
  const int window = ui->window_of(thread);
  ASSERT_NE(window, 0);
  EXPECT_EQ(ui->window(window).size, (WindowSize{200, 120}));
  EXPECT_TRUE(ui->window(window).resizable);
  EXPECT_TRUE(system.set_user_size(window, {260, 150}));
  EXPECT_TRUE(system.set_user_size(window, {260, 150}));  // no change: no event
  EXPECT_FALSE(system.set_user_size(window, {0, 150}));
  ui->wait_idle(thread);
  // The handler appends under this mutex on its own thread, so the list is read under it too.
  std::lock_guard lock(mutex);
  EXPECT_EQ(sized, (std::vector<WindowSize>{{260, 150}}));
}

// The flag limits the user, not the program: set_size works on a window that is not resizable,
// while set_user_size is refused. A negative width throws for the program as well.
TEST(WindowSizeTest, AWindowThatIsNotResizableKeepsItsSize) {
  Window window(1, 0, WindowSpec{}, nullptr);
  EXPECT_FALSE(window.resizable());
  window.set_size({100, 50});
  EXPECT_EQ(window.size(), (WindowSize{100, 50}));
  EXPECT_THROW(window.set_size({-1, 50}), std::invalid_argument);
  WindowSystem system;
  auto ui = ScriptedFrontEnd::attach_to(system);
  fakes::ProcedureThreads threads(system);
  const int thread = threads.start([&] {
    WindowLoop loop(system, system.open_window(WindowSpec{}));
    loop.run();
  });
  const int id = ui->window_of(thread);
  EXPECT_FALSE(system.set_user_size(id, {100, 50}));
}

TEST_F(UserKeysTest, EveryThreadIdleIsSeen) {
  EXPECT_TRUE(system.wait_all_idle(ScriptedFrontEnd::kIdleLimit));
  // Asks without waiting. It holds because nothing has been posted since the wait above succeeded.
  EXPECT_TRUE(system.all_idle());
}

}  // namespace
}  // namespace brenvik::runtime
