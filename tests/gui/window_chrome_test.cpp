// The frame around the program's windows: the program's own icon, dialogs
// and message boxes without minimise and maximise, prompts and captions
// out of the Tab chain, a paged list's scroll bar inside its frame, the
// Edit menu's standard keys shown, and texts wider than their place given
// room by the front end's one rule.

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include "gui/control_fit.h"
#include "gui/frame_view.h"
#include "gui/window_view.h"
#include "gui_fixture.h"
#include "runtime/key_codes.h"

namespace brenvik::gui::testing {
namespace {

using runtime::Control;
using runtime::ControlKind;

// Takes the control by value, so a fresh one from make_control can be placed in the same
// expression. A parent of 0 leaves it directly in the window.
Control at(Control c, runtime::ControlPosition p, int parent = 0) {
  c.position = p;
  c.parent = parent;
  return c;
}

class WindowChrome : public GuiTest {};

TEST_F(WindowChrome, DialogsCarryTheProgramsIconAndNoMinimiseOrMaximise) {
  ModelThread frame(system, window_spec("T4E - 2015", runtime::WindowKind::frame));
  ModelThread dialog(system, window_spec("Choose", runtime::WindowKind::dialog, true));
  ASSERT_TRUE(pump_until([&] { return front_end->window_widget(dialog.window()) != nullptr; }));
  QWidget* shell = front_end->window_widget(dialog.window());
  EXPECT_FALSE(shell->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(shell->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(shell->windowFlags() & Qt::WindowCloseButtonHint);
  // Not Qt's logo: the program's own drawing, on every window.
  EXPECT_FALSE(QApplication::windowIcon().isNull());
  // A QIcon keeps its cacheKey when it is copied, and icons built separately have different keys.
  // Equal keys therefore show that the dialog carries the application's very icon.
  EXPECT_EQ(shell->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
}

TEST_F(WindowChrome, PromptsAndCaptionsNeverTakeTheFocus) {
  ModelThread frame(system, window_spec("T4E - 2015", runtime::WindowKind::frame));
  runtime::WindowSpec spec = window_spec("Form", runtime::WindowKind::child);
  spec.controls.push_back(at(runtime::make_control(1, ControlKind::group, "&Slips"), {2, 2, 150, 60}));
  spec.controls.push_back(at(runtime::make_control(2, ControlKind::label, "&Prov"), {6, 14, 30, 10}, 1));
  spec.controls.push_back(at(runtime::make_control(3, ControlKind::entry), {40, 14, 30, 12}, 1));
  spec.controls.push_back(at(runtime::make_control(4, ControlKind::label, "Postal &Code"), {6, 30, 30, 10}, 1));
  spec.controls.push_back(at(runtime::make_control(5, ControlKind::entry), {40, 30, 30, 12}, 1));
  ModelThread form(system, spec);
  ASSERT_TRUE(pump_until([&] { return front_end->control_widget(form.window(), 5) != nullptr; }));
  for (int caption : {1, 2, 4}) EXPECT_EQ(front_end->control_widget(form.window(), caption)->focusPolicy(), Qt::NoFocus);
  // Qt::NoFocus shuts out Tab and mouse alike; Qt::StrongFocus admits both, so an entry that could
  // only be clicked into would fail here too.
  for (int input : {3, 5}) EXPECT_EQ(front_end->control_widget(form.window(), input)->focusPolicy(), Qt::StrongFocus);
  // Tab from Prov goes on to Postal Code.
  QWidget* next = front_end->control_widget(form.window(), 3)->nextInFocusChain();
  while (next->focusPolicy() == Qt::NoFocus) next = next->nextInFocusChain();
  // Qt's focus chain links every widget of the window, those that refuse the focus included, so
  // the loop has to step over label 4. The chain is a ring: if entry 5 refused the focus, the loop
  // would end on another widget, at the latest on entry 3 again.
  EXPECT_EQ(next, front_end->control_widget(form.window(), 5));
}

TEST_F(WindowChrome, APagedListsScrollBarStandsInsideItsFrame) {
  ModelThread frame(system, window_spec("T4E - 2015", runtime::WindowKind::frame));
  runtime::WindowSpec spec = window_spec("Browse", runtime::WindowKind::child);
  Control list = at(runtime::make_control(1, ControlKind::list), {4, 4, 200, 100});
  list.columns = {{"Name", 100, "@s20"}, {"Amount", 0, "@n12.2"}};
  list.items = {"Acme\t      1.00"};
  list.selection = 1;
  list.paged = true;
  spec.controls.push_back(list);
  ModelThread browse(system, spec);
  ASSERT_TRUE(pump_until([&] { return front_end->control_widget(browse.window(), 1) != nullptr; }));
  // For a paged list the control's widget is the tree alone; its parent is the frame, which holds
  // the scroll bar as the tree's sibling.
  auto* tree = qobject_cast<QTreeWidget*>(front_end->control_widget(browse.window(), 1));
  ASSERT_NE(tree, nullptr);
  auto* frame_widget = qobject_cast<QFrame*>(tree->parentWidget());
  ASSERT_NE(frame_widget, nullptr);
  // Only direct children are searched, because a QTreeWidget has scroll bars of its own deeper
  // down and a recursive search could return one of those.
  QScrollBar* bar = frame_widget->findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(bar, nullptr);
  // A child's geometry() is in its parent's coordinates, as is the frame's contentsRect(), so they
  // compare without mapping. contentsRect() leaves out the frame's border, so a bar drawn over the
  // border fails.
  EXPECT_TRUE(frame_widget->contentsRect().contains(bar->geometry()));
  EXPECT_TRUE(frame_widget->contentsRect().contains(tree->geometry()));
  EXPECT_FALSE(tree->geometry().intersects(bar->geometry()));
}

TEST_F(WindowChrome, ALeftClickOnAListThatAlertsItTellsTheRowAndColumn) {
  ModelThread frame(system, window_spec("T4E - 2015", runtime::WindowKind::frame));
  runtime::WindowSpec spec = window_spec("Tags", runtime::WindowKind::child);
  Control list = at(runtime::make_control(1, ControlKind::list), {4, 4, 200, 60});
  list.columns = {{"", 12, "@s1"}, {"Name", 0, "@s20"}};
  list.items = {"X\tAlpha", "\tBeta"};
  list.selection = 1;
  list.alert_keys = {runtime::key::kMouseLeft};
  spec.controls.push_back(list);
  ModelThread tags(system, spec);
  ASSERT_TRUE(pump_until([&] { return front_end->control_widget(tags.window(), 1) != nullptr; }));
  front_end->window_widget(tags.window())->show();
  auto* tree = qobject_cast<QTreeWidget*>(front_end->control_widget(tags.window(), 1));
  ASSERT_NE(tree, nullptr);
  // Qt counts rows and columns from 0, the model from 1: index(1, 0), the empty mark cell of Beta,
  // must come back as selection 2, column 1, and index(0, 1) further down as selection 1, column
  // 2. visualRect() answers in viewport coordinates, so the click goes to the viewport.
  const QRect mark = tree->visualRect(tree->model()->index(1, 0));
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, mark.center());
  // The row first, then the click, with the column it fell in.
  ASSERT_TRUE(tags.wait_for(runtime::Event{runtime::window_event::kNewSelection, 1, runtime::key::kMouseLeft}));
  ASSERT_TRUE(tags.wait_for(runtime::Event{runtime::window_event::kAlertKey, 1, runtime::key::kMouseLeft}));
  EXPECT_EQ(tags.model()->control(1).selection, 2);
  EXPECT_EQ(tags.model()->control(1).clicked_column, 1);
  const QRect name = tree->visualRect(tree->model()->index(0, 1));
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, name.center());
  // The alert follows the new selection, so waiting for the alert alone is enough before the model
  // is read; the selection must have gone from 2 back to 1.
  ASSERT_TRUE(tags.wait_for(runtime::Event{runtime::window_event::kAlertKey, 1, runtime::key::kMouseLeft}));
  EXPECT_EQ(tags.model()->control(1).selection, 1);
  EXPECT_EQ(tags.model()->control(1).clicked_column, 2);
}

TEST_F(WindowChrome, TheEditMenuShowsItsStandardKeys) {
  ModelThread frame_thread(system, window_spec("T4E - 2015", runtime::WindowKind::frame));
  std::vector<runtime::MenuItem> items;
  // Only the action ties an item to its key: no shortcut is set here, so the ones checked below
  // have to come from the front end.
  const auto item = [](int number, int parent, runtime::MenuItemKind kind, std::string text,
                       runtime::StandardAction action) {
    runtime::MenuItem m;
    m.number = number;
    m.parent = parent;
    m.kind = kind;
    m.text = std::move(text);
    m.action = action;
    return m;
  };
  items.push_back(item(-1, 0, runtime::MenuItemKind::menu, "&Edit", runtime::StandardAction::none));
  items.push_back(item(-2, -1, runtime::MenuItemKind::command, "Cu&t", runtime::StandardAction::cut));
  items.push_back(item(-3, -1, runtime::MenuItemKind::command, "&Copy", runtime::StandardAction::copy));
  items.push_back(item(-4, -1, runtime::MenuItemKind::command, "&Paste", runtime::StandardAction::paste));
  for (const runtime::MenuItem& m : items) system.frame().add_menu_item(m);
  // Item -4 is added last, and the checks below use the actions of -2 and -3 without testing them
  // for null, so the wait is for -4.
  ASSERT_TRUE(pump_until([&] { return front_end->frame_view().menu_action(-4) != nullptr; }));
  // QKeySequence's standard keys resolve to the platform's own binding, so the test does not
  // depend on Ctrl+X being the key for Cut.
  EXPECT_EQ(front_end->frame_view().menu_action(-2)->shortcut(), QKeySequence(QKeySequence::Cut));
  EXPECT_EQ(front_end->frame_view().menu_action(-3)->shortcut(), QKeySequence(QKeySequence::Copy));
  EXPECT_EQ(front_end->frame_view().menu_action(-4)->shortcut(), QKeySequence(QKeySequence::Paste));
}

TEST_F(WindowChrome, ATextWiderThanItsPlaceIsWidenedIntoFreeSpaceElseSetSmaller) {
  ModelThread frame(system, window_spec("T4E - 2015", runtime::WindowKind::frame));
  runtime::WindowSpec spec = window_spec("Boxes", runtime::WindowKind::child);
  spec.size = {200, 80};
  // The group reaches to 2 + 190 = 192. Label 2 is given 6 to 36 and nothing else stands at its
  // height, 14 to 24, so it can grow to the right and stay in the group.
  spec.controls.push_back(at(runtime::make_control(1, ControlKind::group, "Benefits"), {2, 2, 190, 70}));
  // Free space to its right: widened, at its own font.
  spec.controls.push_back(at(runtime::make_control(2, ControlKind::label, "33 Consolidated revenue"), {6, 14, 30, 10}, 1));
  // Its neighbour 2 units on: the font is made smaller instead.
  spec.controls.push_back(at(runtime::make_control(3, ControlKind::label, "Amended"), {6, 30, 26, 10}, 1));
  // Label 3 ends at 6 + 26 = 32 and this entry begins at 34 at the same height, so widening cannot
  // help there.
  spec.controls.push_back(at(runtime::make_control(4, ControlKind::entry), {34, 30, 40, 12}, 1));
  ModelThread form(system, spec);
  ASSERT_TRUE(pump_until([&] { return front_end->control_widget(form.window(), 4) != nullptr; }));
  QWidget* wide = front_end->control_widget(form.window(), 2);
  QWidget* tight = front_end->control_widget(form.window(), 3);
  QWidget* group = front_end->control_widget(form.window(), 1);
  EXPECT_GE(wide->width(), text_room(*wide, ControlKind::label).width());
  // The group's font serves as the measure: label 2 must equal it, label 3 must come out smaller.
  EXPECT_EQ(wide->font(), group->font());
  EXPECT_TRUE(group->geometry().contains(wide->geometry()));
  EXPECT_LE(tight->geometry().right(), front_end->control_widget(form.window(), 4)->geometry().left());
  // Shrinking must also be enough: the smaller text has to fit the label, not just stop short of
  // the entry.
  EXPECT_GE(tight->width(), text_room(*tight, ControlKind::label).width());
  EXPECT_LT(tight->font().pointSizeF(), group->font().pointSizeF());
  EXPECT_TRUE(front_end->window_view(form.window())->layout_faults().empty());
}

}  // namespace
}  // namespace brenvik::gui::testing
