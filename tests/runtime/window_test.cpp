/*
 * Tests a Window by itself, without a system, thread or loop. The focus tests share a fixture
 * whose callback counts reported changes, and the others build windows with no callback. Together
 * they cover where the focus may go, which changes are refused and leave a control untouched, how
 * radio groups exclude each other, and the timer and alert keys.
 */
#include "runtime/window.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace brenvik::runtime {
namespace {

Control make(int number, ControlKind kind) { return make_control(number, kind); }

// Tab order 1..7 with only some controls able to take the focus.
class WindowFocusTest : public ::testing::Test {
 protected:
  // The counter is declared before the window, so it is already zero when the window is built with
  // a callback that increments it.
  WindowFocusTest() : window(1, 0, spec(), [this](int) { ++changes; }) {}
  static WindowSpec spec() {
    WindowSpec s;
    s.controls = {make(1, ControlKind::button), make(2, ControlKind::entry),
                  make(3, ControlKind::label),  make(4, ControlKind::entry),
                  make(5, ControlKind::check),  make(6, ControlKind::entry),
                  make(7, ControlKind::region)};
    // Indexes are one less than control numbers, so these three lines concern controls 2, 4 and 6.
    // With the label and the region also unfit, only 1 and 5 can take the focus.
    s.controls[1].skip = true;
    s.controls[3].hidden = true;
    s.controls[5].disabled = true;
    return s;
  }
  int changes = 0;
  Window window;
};

TEST_F(WindowFocusTest, TabOrderPassesOverWhatCannotTakeTheFocus) {
  EXPECT_EQ(window.focus(), 1);
  EXPECT_EQ(window.focus_next(), 5);
  EXPECT_EQ(window.focus_next(), 1);  // wraps round past 6 (disabled) and 7 (region)
  // Going back from 1 wraps to the end of the order and passes over 7 and 6 before it stops at 5.
  EXPECT_EQ(window.focus_previous(), 5);
  EXPECT_EQ(window.focus_previous(), 1);
}

TEST_F(WindowFocusTest, SetFocusRefusesControlsThatCannotHoldIt) {
  // Control 2 is unfit only because of its skip flag, so that flag bars setting the focus directly
  // as well as tabbing to it.
  for (int number : {2, 3, 4, 6, 7, 99}) {
    EXPECT_FALSE(window.set_focus(number)) << number;
    EXPECT_EQ(window.focus(), 1) << number;
  }
  EXPECT_TRUE(window.set_focus(5));
  EXPECT_EQ(window.focus(), 5);
}

TEST_F(WindowFocusTest, TheFocusMovesOnWhenItsControlIsHiddenOrDisabled) {
  ASSERT_TRUE(window.set_focus(5));
  window.set_hidden(5, true);
  // With 5 hidden, control 1 is the only one left that can hold the focus.
  EXPECT_EQ(window.focus(), 1);
  window.set_disabled(1, true);
  EXPECT_EQ(window.focus(), 0);  // nothing left to hold it
  // While no control has the focus, enabling one that can hold it gives it the focus without a
  // call to set_focus.
  window.set_disabled(6, false);
  EXPECT_EQ(window.focus(), 6);
}

TEST_F(WindowFocusTest, ChangesAreReportedOnlyWhenSomethingChanged) {
  // Counting from here leaves out reports made while the window was built.
  const int before = changes;
  window.set_text(3, "");  // already empty
  window.set_hidden(4, true);
  EXPECT_EQ(changes, before);
  window.set_text(3, "Name");
  EXPECT_EQ(changes, before + 1);
}

TEST(WindowControlsTest, RefusedChangesLeaveTheControlAsItWas) {
  WindowSpec spec;
  Control list = make(10, ControlKind::list);
  list.items = {"a", "b", "c"};
  list.selection = 2;
  Control entry = make(11, ControlKind::entry);
  entry.picture = "@n12.2";
  spec.controls = {list, entry};
  Window window(1, 0, spec, nullptr);

  // The list has three items, so 4 is one past the last selection.
  EXPECT_THROW(window.set_selection(10, 4), std::invalid_argument);
  EXPECT_THROW(window.set_selection(10, -1), std::invalid_argument);
  EXPECT_THROW(window.set_picture(11, "@q7"), std::invalid_argument);
  EXPECT_THROW(window.set_text(12, "x"), std::out_of_range);
  EXPECT_THROW(window.add_control(make(11, ControlKind::button)), std::invalid_argument);
  EXPECT_THROW(window.add_control(make(0, ControlKind::button)), std::invalid_argument);
  EXPECT_THROW(window.change_control(11, [](Control& c) { c.number = 12; }), std::invalid_argument);
  // Comparing whole controls with the copies they were made from shows that no refused call left a
  // partial change, including the lambda that tried to renumber control 11.
  EXPECT_EQ(window.control(10), list);
  EXPECT_EQ(window.control(11), entry);

  window.set_items(10, {"only"});  // the selection (2) no longer exists
  // A selection that no longer fits falls back to 0, not to the last remaining item.
  EXPECT_EQ(window.control(10).selection, 0);
}

TEST(WindowControlsTest, ChoosingARadioClearsOnlyItsOwnGroup) {
  WindowSpec spec;
  for (int n : {21, 22, 23, 31, 32}) {
    Control r = make(n, ControlKind::radio);
    // Integer division groups the radios by their tens: 21, 22 and 23 get parent 20, while 31 and
    // 32 get 30. No controls with those parent numbers are needed.
    r.parent = n / 10 * 10;
    spec.controls.push_back(r);
  }
  spec.controls.push_back(make(40, ControlKind::check));
  Window window(1, 0, spec, nullptr);
  window.choose_radio(31);
  window.choose_radio(21);
  // Choosing 22 clears 21 but must leave 31, chosen earlier in the other group, as it is.
  window.choose_radio(22);
  const std::vector<std::pair<int, bool>> expected = {
      {21, false}, {22, true}, {23, false}, {31, true}, {32, false}};
  for (auto [number, checked] : expected) EXPECT_EQ(window.control(number).checked, checked) << number;
  EXPECT_THROW(window.choose_radio(40), std::invalid_argument);
}

TEST(WindowControlsTest, TimerAndAlertKeys) {
  Window window(1, 0, WindowSpec{}, nullptr);
  EXPECT_THROW(window.set_timer(-1), std::invalid_argument);
  window.set_timer(50);
  window.alert(0x70);
  EXPECT_TRUE(window.alerted(0x70));
  window.unalert(0x70);
  EXPECT_FALSE(window.alerted(0x70));
  EXPECT_EQ(window.snapshot().timer_hundredths, 50);
}

}  // namespace
}  // namespace brenvik::runtime
