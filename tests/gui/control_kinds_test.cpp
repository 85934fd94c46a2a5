// Every control kind of the model on screen: sheets and tabs, lists with
// columns and paging, spins, texts, progress bars, colours, the default and
// Escape buttons, keys and keystrokes, tab order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QGroupBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <cstdlib>

#include "gui/dialog_units.h"
#include "gui/window_view.h"
#include "gui_fixture.h"
#include "runtime/key_codes.h"

namespace brenvik::gui::testing {
namespace {

using runtime::Control;
using runtime::ControlKind;
using runtime::Event;
namespace ev = runtime::window_event;
namespace key = runtime::key;

// Control numbers shared by the form and the tests. They start at 1 because 0 has other uses: at()
// takes parent 0 for a control that lies in no other, and a window's own event such as kSized
// carries control 0.
enum : int {
  kSheet = 1, kName, kMisc, kCode, kCity, kNotes, kList, kPaged, kCopies, kDone, kOk, kCancel,
  kLanguagePrompt, kLanguage, kContact, kUseDefault, kType, kOriginal, kAmended, kCodePrompt,
};

// Positions count from the window's corner, not the parent's: the check box at 176,46 lies inside
// its group, which starts at 170,36. A tab is given an empty position.
Control at(int number, ControlKind kind, std::string text, runtime::ControlPosition where, int parent = 0) {
  Control c = runtime::make_control(number, kind, std::move(text));
  c.position = where;
  c.parent = parent;
  return c;
}

// Builds a fresh form for each test. Controls are copied into spec.controls at the end, so a
// property has to be set on the local control before that list is written; setting it afterwards
// would not reach the form.
runtime::WindowSpec kinds_spec() {
  runtime::WindowSpec spec = window_spec("Update the Payer File", runtime::WindowKind::child);
  Control code = at(kCode, ControlKind::entry, "", {60, 20, 30, 10}, kName);
  // With key_events on, each typed character arrives as kNewSelection with the character as data.
  // Keys in alert_keys arrive as kAlertKey instead.
  code.key_events = true;
  code.alert_keys = {key::kUp};
  code.use = "L:SLIPPROV";
  Control city = at(kCity, ControlKind::entry, "Victoria", {60, 34, 80, 10}, kName);
  city.read_only = true;
  // Red is the high byte: 0xE1 is 225, so the screen is expected to show QColor(225, 255, 255).
  city.background = 0xE1FFFF;  // pale cyan
  Control notes = at(kNotes, ControlKind::text, "one\ntwo", {10, 20, 150, 40}, kMisc);
  Control list = at(kList, ControlKind::list, "", {10, 50, 150, 50}, kName);
  // Widths are in dialog units. An item's cells are separated by a TAB, so "Brick Co\t3" fills
  // both columns, and the @n6 picture makes the second one right-aligned.
  list.columns = {{"Payer name", 90, "@s35"}, {"Number", 40, "@n6"}};
  list.items = {"Acme\t12", "Brick Co\t3", "Cedar\t7", "Dune\t1", "Elm\t40", "Fir\t2"};
  // Selections in the model count from 1 and Qt's rows from 0, so 2 is "Brick Co", top-level item
  // 1.
  list.selection = 2;
  list.first_row = 1;
  Control paged = at(kPaged, ControlKind::list, "", {170, 50, 80, 50}, kName);
  paged.columns = {{"Operator", 60, "@s35"}};
  paged.items = {"ANN", "BOB"};
  // The rows of a paged list are just the page in view. Its position comes from thumb, shown on a
  // separate bar running to 100, and not from the number of items.
  paged.paged = true;
  paged.thumb = 40;
  Control copies = at(kCopies, ControlKind::spin, "2", {170, 20, 40, 12}, kName);
  copies.range_low = 1;
  copies.range_high = 9;
  Control done = at(kDone, ControlKind::progress, "", {10, 110, 100, 10});
  done.progress = 30;
  Control ok = at(kOk, ControlKind::button, "&OK", {150, 110, 40, 14});
  ok.default_button = true;
  Control cancel = at(kCancel, ControlKind::button, "Cancel", {200, 110, 40, 14});
  cancel.escape_button = true;
  Control language = at(kLanguage, ControlKind::combo, "", {200, 20, 50, 12}, kMisc);
  language.items = {"English", "French"};
  language.selection = 2;
  Control original = at(kOriginal, ControlKind::radio, "Original", {176, 70, 70, 10}, kType);
  original.checked = true;
  // Parents form the chain sheet, tab, control, and a control shows only while its tab is
  // selected. The progress bar and the two buttons have no parent, so they stay in view on both
  // tabs.
  spec.controls = {at(kSheet, ControlKind::sheet, "", {4, 4, 260, 102}),
                   at(kName, ControlKind::tab, "  &Name", {}, kSheet),
                   at(kMisc, ControlKind::tab, "  &Misc", {}, kSheet),
                   at(kCodePrompt, ControlKind::label, "Prov/State", {10, 21, 45, 10}, kName),
                   code, city, list, paged, copies, notes,
                   at(kLanguagePrompt, ControlKind::label, "Language", {170, 21, 30, 10}, kMisc),
                   language,
                   at(kContact, ControlKind::group, "&Contact", {170, 36, 90, 24}, kMisc),
                   at(kUseDefault, ControlKind::check, "Use default name?", {176, 46, 80, 10}, kContact),
                   at(kType, ControlKind::option, "Type", {170, 62, 90, 32}, kMisc),
                   original,
                   at(kAmended, ControlKind::radio, "Amended", {176, 80, 70, 10}, kType),
                   done, ok, cancel};
  return spec;
}

// Completes the province code from the first letter typed, as a lookup does.
runtime::Handled complete(const Event& e, runtime::WindowLoop& loop) {
  // The data is the capital 'B' even though the test types a small b. Other letters and other
  // controls pass through untouched.
  if (e.code == ev::kNewSelection && e.control == kCode && e.data == 'B') {
    loop.window().change_control(kCode, [](Control& c) {
      c.text = "BC";
      // Cursor and select_end count from 1 and the end is included, so 2 and 2 select just the
      // "C". Qt shows this as cursor position 1 with "C" selected, and the next letter typed would
      // replace the completed part.
      c.cursor = 2;
      c.select_end = 2;
    });
  }
  return runtime::Handled::kContinue;
}

class ControlKindsTest : public GuiTest {
 protected:
  // Waits for the front end to build the control's widget, then checks its Qt class. The checks
  // are EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value;
  // after a failed check the caller gets null.
  template <class W>
  W* widget(const ModelThread& t, int control) {
    EXPECT_TRUE(pump_until([&] { return front_end->control_widget(t.window(), control) != nullptr; }));
    auto* w = dynamic_cast<W*>(front_end->control_widget(t.window(), control));
    EXPECT_NE(w, nullptr) << "control " << control;
    return w;
  }
  // Delivers a key press, without a release, straight to the widget before returning, whether or
  // not it has the focus. A letter needs its text too, since a line edit inserts the event's text
  // and not the key code.
  static void press(QWidget* w, int qt_key, const QString& text = {}, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, qt_key, m, text);
    QApplication::sendEvent(w, &down);
  }
};

TEST_F(ControlKindsTest, EachKindShowsItsProperties) {
  // Declared before the form so that it outlives it: locals are destroyed in reverse order.
  ModelThread frame(system, window_spec("T4E - 2015", runtime::WindowKind::frame));
  ModelThread form(system, kinds_spec());
  auto* sheet = widget<QTabWidget>(form, kSheet);
  ASSERT_EQ(sheet->count(), 2);
  EXPECT_EQ(sheet->tabText(0), QStringLiteral("  &Name"));
  EXPECT_EQ(sheet->currentIndex(), 0);
  auto* notes = widget<QPlainTextEdit>(form, kNotes);
  EXPECT_EQ(notes->toPlainText(), QStringLiteral("one\ntwo"));
  // isHidden asks about the widget's own state, so the answer does not depend on whether the
  // window around it is on screen.
  EXPECT_TRUE(notes->isHidden());  // on the tab not selected
  EXPECT_FALSE(widget<QLineEdit>(form, kCode)->isHidden());

  auto* list = widget<QTreeWidget>(form, kList);
  EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Payer name"));
  EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Number"));
  // Dialog units scale with the window's font, so the expected pixels are worked out from the font
  // in use and not written as numbers.
  const DialogUnits units = DialogUnits::for_font(front_end->window_widget(form.window())->font());
  EXPECT_EQ(list->columnWidth(0), units.to_pixels_x(90));
  ASSERT_EQ(list->topLevelItemCount(), 6);
  EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("Brick Co"));
  EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("3"));
  // Tested as a bit because the alignment value can hold vertical flags as well.
  EXPECT_TRUE(list->topLevelItem(1)->textAlignment(1) & Qt::AlignRight);  // a number column
  EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 1);

  auto* paged = widget<QTreeWidget>(form, kPaged);
  EXPECT_EQ(paged->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QScrollBar* own = nullptr;
  // The paged list's bar is not reachable by control number. It is found as a sibling of the list
  // whose maximum is 100, which tells it from the scroll bars inside other widgets.
  for (QScrollBar* bar : front_end->window_widget(form.window())->findChildren<QScrollBar*>()) {
    if (bar->parentWidget() == paged->parentWidget() && bar->maximum() == 100) own = bar;
  }
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->value(), 40);

  auto* copies = widget<QSpinBox>(form, kCopies);
  EXPECT_EQ(copies->value(), 2);
  EXPECT_EQ(copies->maximum(), 9);
  EXPECT_EQ(widget<QProgressBar>(form, kDone)->value(), 30);
  auto* city = widget<QLineEdit>(form, kCity);
  EXPECT_TRUE(city->isReadOnly());
  EXPECT_EQ(city->palette().color(QPalette::Base), QColor(225, 255, 255));
  EXPECT_TRUE(widget<QPushButton>(form, kOk)->isDefault());

  // Red marking of a failed field, and the tab the program chose.
  form.model()->set_colours(kCode, std::nullopt, 0xFF0000);
  // Tab 2 in the model is index 1 in Qt. The colour is set before the tab because only the tab
  // change is waited for; the colour and visibility checks after it rely on that wait.
  form.model()->select_tab(kSheet, 2);
  EXPECT_TRUE(pump_until([&] { return sheet->currentIndex() == 1; }));
  EXPECT_EQ(widget<QLineEdit>(form, kCode)->palette().color(QPalette::Base), QColor(255, 0, 0));
  EXPECT_FALSE(notes->isHidden());
  EXPECT_TRUE(widget<QLineEdit>(form, kCode)->isHidden());
  // A disabled group disables what lies in it.
  auto* use_default = widget<QCheckBox>(form, kUseDefault);
  EXPECT_TRUE(use_default->isEnabled());
  form.model()->set_disabled(kContact, true);
  EXPECT_TRUE(pump_until([&] { return !use_default->isEnabled(); }));
  EXPECT_FALSE(widget<QGroupBox>(form, kContact)->isEnabled());
  // Everything changed above was changed by the program, and such changes must not come back to
  // the thread as the user's events.
  EXPECT_TRUE(form.events().empty());
}

// One form is used from start to end and the steps build on each other: the row chosen first is
// where the Down key starts, and the province completed by the handler is what Enter later
// accepts. Reordering them changes the expected numbers.
TEST_F(ControlKindsTest, UserWorkOnTheNewKindsReachesTheThread) {
  ModelThread frame(system, window_spec("T4E - 2015", runtime::WindowKind::frame));
  ModelThread form(system, kinds_spec(), complete);
  auto* sheet = widget<QTabWidget>(form, kSheet);
  auto* list = widget<QTreeWidget>(form, kList);
  list->setCurrentItem(list->topLevelItem(4));
  // The event is waited for before the model is read, since the choice has to reach the form's
  // thread first. Row index 4 becomes selection 5, with data 0 because no key made the choice.
  EXPECT_TRUE(form.wait_for({ev::kNewSelection, kList, 0}));
  EXPECT_EQ(form.model()->control(kList).selection, 5);
  // Emits the signal itself, so this covers what the front end does on a double click and not Qt's
  // mouse handling.
  emit list->itemDoubleClicked(list->topLevelItem(4), 0);
  EXPECT_TRUE(form.wait_for({ev::kAccepted, kList, key::kMouseLeft2}));

  // The moving keys of a list are the model's.
  list->setFocus();
  // Keys are sent only once the model knows of the focus. This is an ASSERT because the key checks
  // below mean nothing without it.
  ASSERT_TRUE(pump_until([&] { return form.model()->focus() == kList; }));
  press(list, Qt::Key_Down);
  // The event carries the key that moved the selection. The model goes from 5 to 6 first and the
  // screen follows, hence the second wait, for index 5.
  EXPECT_TRUE(form.wait_for({ev::kNewSelection, kList, key::kDown}));
  EXPECT_EQ(form.model()->control(kList).selection, 6);
  EXPECT_TRUE(pump_until([&] { return list->indexOfTopLevelItem(list->currentItem()) == 5; }));

  // A right click the program alerted is its own (its popup menu).
  form.model()->alert_control(kList, key::kMouseRight);
  ASSERT_TRUE(pump_until([&] { return front_end->window_view(form.window()) != nullptr; }));
  // Nothing on screen shows that the alert has arrived, so the event loop is turned a few times
  // before the click.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  // Sent to the viewport, because that is the part of a Qt scroll area that receives mouse input
  // over the rows.
  QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(5, 5), list->viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(list->viewport(), &right);
  EXPECT_TRUE(form.wait_for({ev::kAlertKey, kList, key::kMouseRight}));

  // A paged list's scroll bar and keys beyond its rows go to the program.
  QScrollBar* own = nullptr;
  for (QScrollBar* bar : front_end->window_widget(form.window())->findChildren<QScrollBar*>()) {
    if (bar->maximum() == 100 && bar->pageStep() == 10) own = bar;
  }
  ASSERT_NE(own, nullptr);
  own->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_TRUE(form.wait_for({ev::kPageDown, kPaged, 0}));

  auto* copies = widget<QSpinBox>(form, kCopies);
  copies->stepBy(1);
  EXPECT_TRUE(form.wait_for({ev::kNewSelection, kCopies, 0}));
  // The model keeps a spin's value as text: one step from "2" gives "3", inside the range 1 to 9.
  EXPECT_EQ(form.model()->control(kCopies).text, "3");

  // Each keystroke of the province entry, completed by the program.
  auto* code = widget<QLineEdit>(form, kCode);
  code->setFocus();
  ASSERT_TRUE(pump_until([&] { return form.model()->focus() == kCode; }));
  press(code, Qt::Key_B, QStringLiteral("b"));
  EXPECT_TRUE(form.wait_for({ev::kNewSelection, kCode, 'B'}));
  // The letter goes to the program and "BC" comes back from it, so the cursor and selection can be
  // checked only after this wait.
  EXPECT_TRUE(pump_until([&] { return code->text() == QStringLiteral("BC"); }));
  EXPECT_EQ(code->cursorPosition(), 1);
  EXPECT_EQ(code->selectedText(), QStringLiteral("C"));
  press(code, Qt::Key_Up);  // alerted by the entry
  EXPECT_TRUE(form.wait_for({ev::kAlertKey, kCode, key::kUp}));

  // Enter presses the default button, once the entry is completed; Escape the Escape button.
  press(code, Qt::Key_Return);
  EXPECT_TRUE(form.wait_for({ev::kAccepted, kCode, 0}));
  EXPECT_TRUE(form.wait_for({ev::kAccepted, kOk, key::kEnter}));
  press(code, Qt::Key_Escape);
  EXPECT_TRUE(form.wait_for({ev::kAccepted, kCancel, key::kEscape}));

  // Choosing the other tab.
  sheet->setCurrentIndex(1);
  EXPECT_TRUE(form.wait_for({ev::kNewSelection, kSheet, 0}));
  EXPECT_EQ(form.model()->control(kSheet).selection, 2);
  auto* notes = widget<QPlainTextEdit>(form, kNotes);
  // A hidden widget cannot take the focus, so the notes must be showing before setFocus is called.
  EXPECT_TRUE(pump_until([&] { return !notes->isHidden(); }));
  notes->setFocus();
  ASSERT_TRUE(pump_until([&] { return form.model()->focus() == kNotes; }));
  notes->setPlainText(QStringLiteral("three"));
  // Moving the focus away is what completes the text: until then "three" is only in the widget,
  // and afterwards the thread gets kAccepted and the model holds it.
  widget<QPushButton>(form, kOk)->setFocus();
  EXPECT_TRUE(form.wait_for({ev::kAccepted, kNotes, 0}));
  EXPECT_EQ(form.model()->control(kNotes).text, "three");
}

TEST_F(ControlKindsTest, TabFollowsTheModelsOrder) {
  ModelThread frame(system, window_spec("T4E - 2015", runtime::WindowKind::frame));
  ModelThread form(system, kinds_spec());
  QWidget* code = widget<QLineEdit>(form, kCode);
  code->setFocus();
  ASSERT_TRUE(pump_until([&] { return form.model()->focus() == kCode; }));
  // The read-only city is still a stop, while the label before the code is not. Each key goes to
  // whichever widget has the focus at that moment, so the focus must have arrived before the next
  // turn.
  for (int next : {kCity, kList, kPaged, kCopies}) {
    press(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(pump_until([&] { return form.model()->focus() == next; })) << next;
  }
  EXPECT_TRUE(form.wait_for({ev::kSelected, kCopies, 0}));
}

TEST_F(ControlKindsTest, AResizableWindowTellsItsThreadOfTheUsersSize) {
  ModelThread frame(system, window_spec("T4E - 2015", runtime::WindowKind::frame));
  runtime::WindowSpec spec = window_spec("Browse the Payers", runtime::WindowKind::dialog);
  spec.resizable = true;
  spec.size = {300, 160};
  spec.controls.push_back(at(1, ControlKind::button, "Close", {10, 10, 40, 14}));
  ModelThread browse(system, spec);
  ASSERT_TRUE(pump_until([&] { return front_end->window_widget(browse.window()) != nullptr; }));
  QWidget* shown = front_end->window_widget(browse.window());
  const DialogUnits units = DialogUnits::for_font(shown->font());
  EXPECT_EQ(shown->size(), QSize(units.to_pixels_x(300), units.to_pixels_y(160)));
  // That no event comes cannot be waited for, so the loop is turned ten times to give a stray one
  // the chance to show up.
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(browse.events().empty());  // the first layout is not the user's

  shown->resize(units.to_pixels_x(400), units.to_pixels_y(200));
  EXPECT_TRUE(browse.wait_for({ev::kSized, 0, 0}));
  // The pixels of the new size are turned back into dialog units, and must give exactly 400 by 200
  // again.
  EXPECT_EQ(browse.model()->size(), (runtime::WindowSize{400, 200}));
  // The program's size reaches the screen, and is not taken for the user's.
  browse.model()->set_size({320, 170});
  EXPECT_TRUE(pump_until([&] { return shown->size() == QSize(units.to_pixels_x(320), units.to_pixels_y(170)); }));
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  // Looks at unseen events only, since the kSized of the user's own resize has already been
  // received.
  EXPECT_TRUE(browse.unseen().empty());
}

TEST_F(ControlKindsTest, TheDesktopsClipboardIsTheModels) {
  QApplication::clipboard()->setText(QString::fromUtf8("Qu\u00e9bec"));
  // The model's text has one byte per character, so the é that is two bytes in UTF-8 becomes E9.
  // The literal is split because b, e and c are hex digits and would otherwise be read as part of
  // the escape.
  EXPECT_TRUE(pump_until([&] { return system.clipboard_text() == "Qu\xE9" "bec"; }));
  system.set_clipboard_text("BC");
  EXPECT_TRUE(pump_until([&] { return QApplication::clipboard()->text() == QStringLiteral("BC"); }));
}

// With BRENVIK_GUI_SHOTS set to a folder, the form is saved there as a
// picture, to look at.
TEST_F(ControlKindsTest, PictureOfTheForm) {
  const char* folder = std::getenv("BRENVIK_GUI_SHOTS");
  if (folder == nullptr) GTEST_SKIP() << "BRENVIK_GUI_SHOTS not set";
  ModelThread frame(system, window_spec("T4E - 2015", runtime::WindowKind::frame));
  ModelThread form(system, kinds_spec());
  ASSERT_TRUE(pump_until([&] { return front_end->control_widget(form.window(), kOk) != nullptr; }));
  form.model()->set_colours(kCode, std::nullopt, 0xFF0000);
  form.model()->set_text(kCode, "ZZ");
  QWidget* shown = front_end->window_widget(form.window());
  pump_until([] { return true; });
  // The colour and text are not waited for one by one; these turns let them reach the screen
  // before the picture is taken.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  // The folder must exist already: save does not create it and answers false, which fails the
  // test.
  EXPECT_TRUE(shown->grab().save(QString::fromUtf8(folder) + "/control_kinds_name.png"));
  form.model()->select_tab(kSheet, 2);
  EXPECT_TRUE(pump_until([&] { return dynamic_cast<QTabWidget*>(front_end->control_widget(form.window(), kSheet))->currentIndex() == 1; }));
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(shown->grab().save(QString::fromUtf8(folder) + "/control_kinds_misc.png"));
}

}  // namespace
}  // namespace brenvik::gui::testing
