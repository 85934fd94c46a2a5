// The properties of controls: what check_control refuses, nesting within
// sheets, tabs and groups, list rows, use names, key names and typing.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/control.h"
#include "runtime/key_codes.h"
#include "runtime/text_editing.h"
#include "runtime/window.h"

namespace brenvik::runtime {
namespace {

TEST(CheckControlTest, RefusesPropertiesThatContradictEachOther) {
  struct Case {
    const char* what;
    ControlKind kind;
    std::function<void(Control&)> edit;
  };
  // Positions in the text count from 1. For "ab" a cursor of 3 stands after the text and 4 is out
  // of range, while select_end names the last selected character and so stops at 2.
  const std::vector<Case> cases = {
      {"cursor beyond the text", ControlKind::entry, [](Control& c) { c.text = "ab"; c.cursor = 4; }},
      {"selection end beyond the text", ControlKind::entry, [](Control& c) { c.text = "ab"; c.select_end = 3; }},
      {"negative length", ControlKind::entry, [](Control& c) { c.max_length = -1; }},
      {"default on a check box", ControlKind::check, [](Control& c) { c.default_button = true; }},
      {"escape on an entry", ControlKind::entry, [](Control& c) { c.escape_button = true; }},
      {"range upside down", ControlKind::spin, [](Control& c) { c.range_low = 5; c.range_high = 1; }},
      {"step of 0", ControlKind::spin, [](Control& c) { c.step = 0; }},
      {"columns on a combo", ControlKind::combo, [](Control& c) { c.columns = {{"A", 10, ""}}; }},
      {"paged entry", ControlKind::entry, [](Control& c) { c.paged = true; }},
      {"bad column picture", ControlKind::list, [](Control& c) { c.columns = {{"A", 10, "@q9"}}; }},
      {"negative column width", ControlKind::list, [](Control& c) { c.columns = {{"A", -1, ""}}; }},
      {"first row beyond the rows", ControlKind::list, [](Control& c) { c.items = {"a"}; c.first_row = 2; }},
      {"thumb beyond 100", ControlKind::list, [](Control& c) { c.thumb = 101; }},
      {"within itself", ControlKind::group, [](Control& c) { c.parent = c.number; }},
      {"negative tab", ControlKind::sheet, [](Control& c) { c.selection = -1; }},
  };
  for (const Case& c : cases) {
    // A new control per case keeps the edits from piling up, so the one property just changed is
    // what causes the refusal.
    Control control = make_control(7, c.kind);
    c.edit(control);
    EXPECT_THROW(check_control(control), std::invalid_argument) << c.what;
  }
  // The counterpart of the first two cases: the highest cursor and selection end that "ab" allows.
  Control fine = make_control(7, ControlKind::entry, "ab");
  fine.cursor = 3;  // after the text
  fine.select_end = 2;
  EXPECT_NO_THROW(check_control(fine));
}

// A sheet of two tabs, an entry on each, a group holding a check box, and
// an OK button outside them all.
enum : int { kSheet = 1, kFirstTab, kName, kSecondTab, kMemo, kGroup, kActive, kOk };

// Parents link upwards by control number: kActive lies in kGroup, which lies on kSecondTab, which
// belongs to kSheet. A tab's number within the sheet is its place among the sheet's tabs, so tab 1
// is kFirstTab and tab 2 is kSecondTab.
WindowSpec nested_spec() {
  WindowSpec spec;
  spec.controls.push_back(make_control(kSheet, ControlKind::sheet));
  Control tab1 = make_control(kFirstTab, ControlKind::tab, "&Name");
  tab1.parent = kSheet;
  Control name = make_control(kName, ControlKind::entry);
  name.parent = kFirstTab;
  Control tab2 = make_control(kSecondTab, ControlKind::tab, "&Misc");
  tab2.parent = kSheet;
  Control memo = make_control(kMemo, ControlKind::text);
  memo.parent = kSecondTab;
  Control group = make_control(kGroup, ControlKind::group, "Numbers");
  group.parent = kSecondTab;
  Control active = make_control(kActive, ControlKind::check, "Active");
  active.parent = kGroup;
  // The initializer list copies the sheet before the assignment replaces the vector, so reading
  // spec.controls[0] here still yields it.
  spec.controls = {spec.controls[0], tab1, name, tab2, memo, group, active,
                   make_control(kOk, ControlKind::button, "OK")};
  return spec;
}

// Visibility follows the whole chain of parents: kActive is hidden at first although its own group
// is not, because the tab under that group is not selected.
TEST(NestingTest, OnlyTheSelectedTabShowsWhatLiesOnIt) {
  Window window(1, 0, nested_spec(), nullptr);
  EXPECT_EQ(window.control(kSheet).selection, 1);  // a sheet starts on its first tab
  EXPECT_TRUE(window.shown(kName));
  EXPECT_FALSE(window.shown(kMemo));
  EXPECT_FALSE(window.shown(kActive));
  EXPECT_TRUE(window.shown(kSecondTab));  // a tab's caption shows either way
  EXPECT_EQ(window.focus(), kSheet);
  // Asking for the focus on a control that isn't shown is answered with false, not with an
  // exception.
  EXPECT_FALSE(window.set_focus(kMemo));
  ASSERT_TRUE(window.set_focus(kName));

  window.select_tab(kSheet, 2);
  EXPECT_FALSE(window.shown(kName));
  EXPECT_TRUE(window.shown(kMemo));
  EXPECT_TRUE(window.shown(kActive));
  EXPECT_NE(window.focus(), kName);  // the focus left the tab that went away
  EXPECT_TRUE(window.set_focus(kActive));
  // The sheet has two tabs, so 3 is out of range, and kName is an entry with no tabs to select.
  // The last check shows that the refused calls left tab 2 selected.
  EXPECT_THROW(window.select_tab(kSheet, 3), std::invalid_argument);
  EXPECT_THROW(window.select_tab(kName, 1), std::invalid_argument);
  EXPECT_EQ(window.control(kSheet).selection, 2);
}

// Disabling and hiding both pass down to the controls inside, but with different results: a
// disabled group leaves its check box visible and only unusable, while a hidden tab takes it off
// the screen. Either way it can't keep or get the focus.
TEST(NestingTest, HidingOrDisablingAGroupReachesWhatLiesInIt) {
  Window window(1, 0, nested_spec(), nullptr);
  window.select_tab(kSheet, 2);
  ASSERT_TRUE(window.set_focus(kActive));
  window.set_disabled(kGroup, true);
  EXPECT_FALSE(window.enabled(kActive));
  EXPECT_TRUE(window.shown(kActive));
  EXPECT_NE(window.focus(), kActive);
  // The group is enabled again first, so that the refused focus below can only come from the
  // hidden tab.
  window.set_disabled(kGroup, false);
  window.set_hidden(kSecondTab, true);
  EXPECT_FALSE(window.shown(kActive));
  EXPECT_FALSE(window.set_focus(kActive));
}

// The numbers 20 to 22 are free, as nested_spec uses 1 to 8, so no refusal here stems from a
// duplicate number.
TEST(NestingTest, TabsOutsideSheetsAndCyclesAreRefused) {
  Window window(1, 0, nested_spec(), nullptr);
  Control stray = make_control(20, ControlKind::tab, "Stray");
  EXPECT_THROW(window.add_control(stray), std::invalid_argument);
  // The direct parent must be a sheet. kGroup doesn't qualify, even though it lies within one
  // further up.
  stray.parent = kGroup;
  EXPECT_THROW(window.add_control(stray), std::invalid_argument);
  // This would close a ring: kSheet to kActive to kGroup to kSecondTab and back to kSheet.
  // Following the parents upwards would then never end.
  EXPECT_THROW(window.change_control(kSheet, [](Control& c) { c.parent = kActive; }),
               std::invalid_argument);
  Control sheet = make_control(21, ControlKind::sheet);
  sheet.selection = 1;  // no tabs yet
  EXPECT_THROW(window.add_control(sheet), std::invalid_argument);
  // Radios grouped by a number that is no control stay allowed.
  Control radio = make_control(22, ControlKind::radio, "One");
  radio.parent = 90;
  EXPECT_NO_THROW(window.add_control(radio));
  EXPECT_TRUE(window.shown(22));
}

TEST(ListRowsTest, CellsRoundTripAndRowsInViewFollowTheHeight) {
  const std::vector<std::string> cells = {"Acme Ltd", "", "Original"};
  // The empty middle cell must survive the round trip, or the cells after it would move one column
  // to the left.
  EXPECT_EQ(list_cells(list_row(cells)), cells);
  // An empty row reads as one empty cell, not as no cells.
  EXPECT_EQ(list_cells(""), std::vector<std::string>{""});
  Control list = make_control(3, ControlKind::list);
  list.position.height = 105;
  EXPECT_EQ(list_visible_rows(list), 10);
  list.columns = {{"Operator", 80, "@s35"}};
  EXPECT_EQ(list_visible_rows(list), 9);  // the header takes a row
  // Less than the height of one row, with a header besides, yet the count stays at one instead of
  // dropping to zero or below.
  list.position.height = 4;
  EXPECT_EQ(list_visible_rows(list), 1);
}

// The two positions are treated differently when the rows shrink from four to two. The first row
// in view moves back from 4 to 1, where both rows can be seen, while a selection of 4 is cleared
// to 0 and not moved to the last row.
TEST(ListRowsTest, FewerRowsKeepTheRowsInViewWithinThem) {
  WindowSpec spec;
  Control list = make_control(3, ControlKind::list);
  list.items = {"a", "b", "c", "d"};
  list.first_row = 4;
  list.selection = 4;
  spec.controls = {list};
  Window window(1, 0, spec, nullptr);
  window.set_items(3, {"x", "y"});
  EXPECT_EQ(window.control(3).first_row, 1);
  EXPECT_EQ(window.control(3).selection, 0);
  // Rows count from 1, so with no rows left the first row is 0.
  window.set_items(3, {});
  EXPECT_EQ(window.control(3).first_row, 0);
}

// In "BC" the caret at 3 stands after the text. Once the text is empty that place is 1, and the
// selection end falls to 0, which means no selection. Left alone, both values would break the
// limits that check_control keeps.
TEST(CheckControlTest, AShorterTextBringsTheCaretBack) {
  WindowSpec spec;
  Control entry = make_control(3, ControlKind::entry, "BC");
  entry.cursor = 3;
  entry.select_end = 2;
  spec.controls = {entry};
  Window window(1, 0, spec, nullptr);
  window.set_text(3, "");
  EXPECT_EQ(window.control(3).cursor, 1);
  EXPECT_EQ(window.control(3).select_end, 0);
}

TEST(UseNameTest, MatchesWithoutQueryMarkAndLetterCase) {
  struct Case {
    const char* use;
    const char* name;
    bool matches;
  };
  // A leading query mark is dropped on either side before comparing, and the whole name must
  // match, not just its start. An empty name matches nothing, even a control whose use is empty
  // too, so controls without a use can't be found by accident.
  const std::vector<Case> cases = {
      {"USR:USERNAME", "USR:USERNAME", true}, {"USR:USERNAME", "usr:username", true},
      {"?L:SUBMISSIONNUM", "L:SUBMISSIONNUM", true}, {"L:X", "?l:x", true},
      {"USR:USERNAME", "USR:USER", false},    {"", "", false},
      {"?", "", false},
  };
  for (const Case& c : cases) {
    Control control = make_control(1, ControlKind::entry);
    control.use = c.use;
    EXPECT_EQ(use_matches(control, c.name), c.matches) << c.use << " / " << c.name;
  }
  WindowSpec spec;
  Control a = make_control(4, ControlKind::entry);
  a.use = "?PYR:SLIPCITY";
  spec.controls = {make_control(3, ControlKind::entry), a};
  // The result is the control's number, 4, and not its index in the vector, 1. Zero means that no
  // control has the name.
  EXPECT_EQ(find_use(spec.controls, "pyr:slipcity"), 4);
  EXPECT_EQ(find_use(spec.controls, "PYR:SLIPPROV"), 0);
}

// Modifiers are bits above the key's own code: Shift adds 0x100, Ctrl 0x200 and Alt 0x400. Ctrl+Up
// is thus 0x200 + 0x26 = 0x226, and Ctrl+Quote is 0x200 + 0xDE = 734.
TEST(KeyCodesTest, NamesReadBackToTheirCodes) {
  struct Case {
    const char* name;
    int code;
  };
  const std::vector<Case> cases = {
      {"Enter", 13},          {"Escape", 27},           {"F1", 0x70},
      {"F12", 123},           {"PageDown", 0x22},       {"Ctrl+Up", 0x226},
      {"Alt+Down", 0x428},    {"Ctrl+V", 0x256},        {"Shift+Tab", 0x109},
      {"Ctrl+Quote", 734},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(key::parse_name(c.name), c.code) << c.name;
    EXPECT_EQ(key::name(c.code), c.name);
  }
  // Parsing ignores letter case, while the quote key is known by its word and not by its
  // character.
  EXPECT_EQ(key::parse_name("pageup"), key::kPageUp);
  EXPECT_EQ(key::parse_name("ctrl+'"), std::nullopt);
  for (const char* bad : {"", "F0", "F13", "Ctrl+", "Hyper+A", "Enterr"}) {
    EXPECT_EQ(key::parse_name(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(key::for_character('b'), 'B');
  // Letter keys carry the code of the capital, so a lower-case letter is the bare key and a
  // capital needs the Shift bit.
  EXPECT_EQ(key::for_character('B'), 'B' | key::kShift);
  EXPECT_EQ(key::for_character(' '), key::kSpace);
}

TEST(TextEditingTest, KeysAndCharactersWorkOnTheCaretAndSelection) {
  struct Case {
    const char* what;
    TextEdit before;
    int key;  // 0: type the character below
    char c;
    TextEdit after;
  };
  // The fields are text, cursor and select_end. A cursor of 0 stands for the end of the text, so
  // typing 'c' into "B" gives "Bc" with the cursor at 3. The selection runs from the cursor
  // through select_end, with 0 for none: in {"ABC", 2, 3} it is "BC", and backspace leaves "A"
  // with the cursor at 2.
  const std::vector<Case> cases = {
      {"type at the end", {"B", 0, 0}, 0, 'c', {"Bc", 3, 0}},
      {"type over the selection", {"BC", 2, 2}, 0, 'x', {"Bx", 3, 0}},
      {"type in the middle", {"AC", 2, 0}, 0, 'B', {"ABC", 3, 0}},
      {"backspace", {"ABC", 3, 0}, key::kBackspace, 0, {"AC", 2, 0}},
      {"backspace at the start", {"AB", 1, 0}, key::kBackspace, 0, {"AB", 1, 0}},
      {"backspace removes the selection", {"ABC", 2, 3}, key::kBackspace, 0, {"A", 2, 0}},
      {"delete", {"ABC", 1, 0}, key::kDelete, 0, {"BC", 1, 0}},
      {"delete at the end", {"AB", 3, 0}, key::kDelete, 0, {"AB", 3, 0}},
      {"home", {"AB", 0, 0}, key::kHome, 0, {"AB", 1, 0}},
      {"end", {"AB", 1, 0}, key::kEnd, 0, {"AB", 3, 0}},
      {"left at the start", {"AB", 1, 0}, key::kLeft, 0, {"AB", 1, 0}},
      {"right at the end", {"AB", 3, 0}, key::kRight, 0, {"AB", 3, 0}},
  };
  for (const Case& c : cases) {
    // edit_with_key returns an optional that is dereferenced here, so the table may hold only keys
    // it handles. Other keys belong in a separate check such as the last one.
    const TextEdit after = c.key == 0 ? type_character(c.before, c.c) : *edit_with_key(c.before, c.key);
    EXPECT_EQ(after, c.after) << c.what << ": " << after.text << " " << after.cursor;
  }
  // The third argument limits the length: "AB" is already full at 2, so 'C' is dropped, yet the
  // cursor 0 still becomes the explicit position 3.
  EXPECT_EQ(type_character({"AB", 0, 0}, 'C', 2), (TextEdit{"AB", 3, 0}));
  EXPECT_EQ(edit_with_key({"AB", 0, 0}, key::function_key(5)), std::nullopt);
}

}  // namespace
}  // namespace brenvik::runtime
