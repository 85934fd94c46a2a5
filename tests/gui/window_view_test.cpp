// Child and dialog windows: a widget per control placed in dialog units,
// model changes reaching the widgets, and the user's work reaching the
// model and the owning thread.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

#include "gui/dialog_units.h"
#include "gui/frame_view.h"
#include "gui/window_view.h"
#include "gui_fixture.h"

namespace brenvik::gui::testing {
namespace {

using runtime::Control;
using runtime::ControlKind;
using runtime::Event;
namespace ev = runtime::window_event;

// The position is x, y, width and height in dialog units: {4, 100, 40, 14} starts 4 across and 100
// down and ends at 44 and 114.
Control placed(int number, ControlKind kind, std::string text, runtime::ControlPosition at) {
  Control c = runtime::make_control(number, kind, std::move(text));
  c.position = at;
  return c;
}

// Builds a form covering each control kind the tests use. The tests address controls by the
// numbers given here, and the order counts too: label 1 stands directly before entry 2 and so
// becomes its label, while label 11 comes last and has nothing to hand the focus to.
runtime::WindowSpec form_spec(runtime::WindowKind kind = runtime::WindowKind::child) {
  runtime::WindowSpec spec = window_spec("Payer", kind);
  spec.controls.push_back(placed(1, ControlKind::label, "&Name:", {4, 4, 40, 10}));
  spec.controls.push_back(placed(2, ControlKind::entry, "Acme", {50, 4, 80, 10}));
  spec.controls.push_back(placed(3, ControlKind::button, "&OK", {4, 100, 40, 14}));
  spec.controls.push_back(placed(4, ControlKind::check, "&Active", {4, 20, 60, 10}));
  spec.controls.push_back(placed(5, ControlKind::option, "Type", {4, 34, 120, 30}));
  Control radio1 = placed(6, ControlKind::radio, "&Original", {8, 44, 50, 10});
  // The parent ties both radios to option 5. Choosing one clears the other, and a press is
  // reported under the option's number.
  radio1.parent = 5;
  radio1.checked = true;
  Control radio2 = placed(7, ControlKind::radio, "&Amended", {60, 44, 50, 10});
  radio2.parent = 5;
  spec.controls.push_back(radio1);
  spec.controls.push_back(radio2);
  Control list = placed(8, ControlKind::list, "", {4, 66, 80, 30});
  // Model text is in Windows-1252, where E9 is é. The literal is split because a hex escape takes
  // in every hex digit that follows, and the next letter, e, is one.
  list.items = {"One", "Two", "Thr\xE9" "e"};
  spec.controls.push_back(list);
  Control combo = placed(9, ControlKind::combo, "", {90, 66, 60, 12});
  combo.items = {"BC", "QC"};
  spec.controls.push_back(combo);
  Control off = placed(10, ControlKind::button, "&Delete", {50, 100, 40, 14});
  // Disabled here and hidden below are set before the window opens, so the widgets must start out
  // that way rather than be changed later.
  off.disabled = true;
  spec.controls.push_back(off);
  Control hidden = placed(11, ControlKind::label, "Hidden &note", {100, 100, 40, 10});
  hidden.hidden = true;
  spec.controls.push_back(hidden);
  return spec;
}

class WindowViewTest : public GuiTest {
 protected:
  // Pumps until the control has a widget, then casts it to the class the test expects, so a
  // control shown as the wrong kind fails with its number. ASSERT macros cannot be used in a
  // function that returns a value, hence the EXPECTs.
  template <class W>
  W* widget(const ModelThread& t, int control) {
    W* w = nullptr;
    EXPECT_TRUE(pump_until([&] { return front_end->control_widget(t.window(), control) != nullptr; }));
    w = dynamic_cast<W*>(front_end->control_widget(t.window(), control));
    EXPECT_NE(w, nullptr) << "control " << control;
    return w;
  }
};

// Opens the frame first because the child is shown inside its MDI area, then compares each
// control's widget with the spec: class, text, state and place.
TEST_F(WindowViewTest, ChildShowsAWidgetPerControl) {
  ModelThread frame(system, window_spec("T4E - 2015", runtime::WindowKind::frame));
  ModelThread form(system, form_spec());
  ASSERT_TRUE(pump_until([&] { return front_end->window_widget(form.window()) != nullptr; }));
  auto* sub = dynamic_cast<QMdiSubWindow*>(front_end->window_widget(form.window()));
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(front_end->frame_view().mdi_area().subWindowList().contains(sub));
  EXPECT_EQ(sub->windowTitle(), QStringLiteral("Payer"));

  // A label before an entry keeps its mnemonic (it moves the focus there);
  // one with nothing to hand the focus to shows its text without it.
  auto* name = widget<QLabel>(form, 1);
  EXPECT_EQ(name->text(), QStringLiteral("&Name:"));
  EXPECT_EQ(name->buddy(), front_end->control_widget(form.window(), 2));
  EXPECT_EQ(widget<QLabel>(form, 11)->text(), QStringLiteral("Hidden note"));
  EXPECT_TRUE(widget<QLabel>(form, 11)->isHidden());
  EXPECT_EQ(widget<QLineEdit>(form, 2)->text(), QStringLiteral("Acme"));
  EXPECT_EQ(widget<QPushButton>(form, 3)->text(), QStringLiteral("&OK"));
  EXPECT_FALSE(widget<QPushButton>(form, 10)->isEnabled());
  EXPECT_EQ(widget<QCheckBox>(form, 4)->text(), QStringLiteral("&Active"));
  EXPECT_EQ(widget<QGroupBox>(form, 5)->title(), QStringLiteral("Type"));
  EXPECT_TRUE(widget<QRadioButton>(form, 6)->isChecked());
  EXPECT_FALSE(widget<QRadioButton>(form, 7)->isChecked());
  auto* list = widget<QListWidget>(form, 8);
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(2)->text(), QString::fromUtf8("Thrée"));
  // No selection in the spec must show as no current row, not as the first row.
  EXPECT_EQ(list->currentRow(), -1);
  EXPECT_EQ(widget<QComboBox>(form, 9)->count(), 2);

  // Placed in dialog units of the window's font.
  QWidget* content = sub->widget();
  // Measured from the content's own font, as the widgets' places depend on it; fixed pixel numbers
  // would fail on another font.
  const DialogUnits units = DialogUnits::for_font(content->font());
  EXPECT_EQ(widget<QLineEdit>(form, 2)->geometry(), units.to_pixels({50, 4, 80, 10}));
  EXPECT_EQ(widget<QPushButton>(form, 3)->geometry(), units.to_pixels({4, 100, 40, 14}));
  // 130 is the right edge of the entry (50 + 80) and 114 the bottom edge of the buttons (100 +
  // 14). These are lower bounds: the combo reaches 150 across, so the real minimum may be larger.
  EXPECT_GE(content->minimumWidth(), units.to_pixels_x(130));
  EXPECT_GE(content->minimumHeight(), units.to_pixels_y(114));
}

TEST_F(WindowViewTest, ModelChangesReachTheWidgets) {
  ModelThread frame(system, window_spec("T4E - 2015", runtime::WindowKind::frame));
  ModelThread form(system, form_spec());
  // Fetched before the changes and checked after them, so the view has to update these widgets in
  // place and not build new ones.
  auto* entry = widget<QLineEdit>(form, 2);
  auto* ok = widget<QPushButton>(form, 3);
  auto* list = widget<QListWidget>(form, 8);
  // A burst of changes: the widgets end on the last state, whatever was coalesced.
  for (int i = 0; i < 50; ++i) form.model()->set_text(2, "Caf\xE9 " + std::to_string(i));
  form.model()->set_text(3, "&Save");
  form.model()->set_disabled(3, true);
  form.model()->set_hidden(4, true);
  form.model()->choose_radio(7);
  form.model()->set_items(8, {"A", "B"});
  // Model selections count from 1 and Qt rows from 0, so 2 is row 1, the "B". It follows set_items
  // because it refers to the new list.
  form.model()->set_selection(8, 2);
  form.model()->set_title("Payer 2");
  EXPECT_TRUE(pump_until([&] { return entry->text() == QString::fromUtf8("Café 49"); }));
  // The title is the last change made, so once it shows, the earlier ones are checked without
  // waiting again.
  EXPECT_TRUE(pump_until([&] { return front_end->window_widget(form.window())->windowTitle() == "Payer 2"; }));
  EXPECT_EQ(ok->text(), QStringLiteral("&Save"));
  EXPECT_FALSE(ok->isEnabled());
  EXPECT_TRUE(widget<QCheckBox>(form, 4)->isHidden());
  EXPECT_FALSE(widget<QRadioButton>(form, 6)->isChecked());
  EXPECT_TRUE(widget<QRadioButton>(form, 7)->isChecked());
  EXPECT_EQ(list->count(), 2);
  EXPECT_EQ(list->currentRow(), 1);
  // The program's own changes post nothing to its thread.
  EXPECT_TRUE(form.events().empty());
}

TEST_F(WindowViewTest, UserActionsReachTheModelAndTheOwningThread) {
  ModelThread frame(system, window_spec("T4E - 2015", runtime::WindowKind::frame));
  ModelThread form(system, form_spec());
  // After `act`, the thread must receive `expected` and `holds` must be true of the model's
  // `control`. That number can differ from the event's: clicking radio 7 reports option 5, but
  // radio 7 is the one that becomes checked.
  struct Case {
    const char* what;
    std::function<void()> act;
    Event expected;
    std::function<bool(const Control&)> holds;
    int control;
  };
  // The cases share one form and run in order, so each starts from the state the last one left.
  // QLineEdit::setText does not raise editingFinished and setting a combo's index does not raise
  // activated, so those signals are emitted by hand to act as the user. Rows become selections
  // counted from 1: list row 2 gives 3, combo index 1 gives 2.
  const std::vector<Case> cases = {
      {"button", [&] { widget<QPushButton>(form, 3)->click(); }, {ev::kAccepted, 3, 0},
       [](const Control&) { return true; }, 3},
      {"entry",
       [&] {
         auto* entry = widget<QLineEdit>(form, 2);
         entry->setText(QString::fromUtf8("Zoë €"));  // the euro sign is in Windows-1252 too
         emit entry->editingFinished();
       },
       {ev::kAccepted, 2, 0}, [](const Control& c) { return c.text == "Zo\xEB \x80"; }, 2},
      {"entry beyond Windows-1252",
       [&] {
         auto* entry = widget<QLineEdit>(form, 2);
         // Only ó (F3) and d exist in Windows-1252, so the model gets a question mark for each of
         // the other two letters.
         entry->setText(QString::fromUtf8("Łódź"));
         emit entry->editingFinished();
       },
       {ev::kAccepted, 2, 0}, [](const Control& c) { return c.text == "?\xF3" "d?"; }, 2},
      {"check", [&] { widget<QCheckBox>(form, 4)->click(); }, {ev::kAccepted, 4, 0},
       [](const Control& c) { return c.checked; }, 4},
      {"radio", [&] { widget<QRadioButton>(form, 7)->click(); }, {ev::kAccepted, 5, 0},
       [](const Control& c) { return c.checked; }, 7},
      {"list", [&] { widget<QListWidget>(form, 8)->setCurrentRow(2); }, {ev::kNewSelection, 8, 0},
       [](const Control& c) { return c.selection == 3; }, 8},
      {"combo", [&] { emit widget<QComboBox>(form, 9)->activated(1); }, {ev::kAccepted, 9, 0},
       [](const Control& c) { return c.selection == 2; }, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    // The event is waited for before the model is read: by the time the thread hears of the
    // action, the model must already hold its result, as a handler will look there.
    EXPECT_TRUE(form.wait_for(c.expected));
    EXPECT_TRUE(c.holds(form.model()->control(c.control)));
  }
  EXPECT_FALSE(form.model()->control(6).checked);  // the model keeps one radio chosen
  // The entry shows what the model kept.
  EXPECT_TRUE(pump_until([&] { return widget<QLineEdit>(form, 2)->text() == QString::fromUtf8("?ód?"); }));
}

TEST_F(WindowViewTest, RefusedUserActionShowsTheModelAgain) {
  ModelThread frame(system, window_spec("T4E - 2015", runtime::WindowKind::frame));
  ModelThread form(system, form_spec());
  auto* check = widget<QCheckBox>(form, 4);
  // The model disabled it, and the screen has not caught up yet.
  form.model()->set_disabled(4, true);
  // Nothing has been pumped since the model changed, so the widget is still enabled and the click
  // ticks it on screen. The model refuses, and the widget has to be unticked again.
  check->click();
  EXPECT_FALSE(form.model()->control(4).checked);
  EXPECT_TRUE(pump_until([&] { return !check->isEnabled(); }));
  EXPECT_FALSE(check->isChecked());
  // The absence of an event cannot be waited for. The title serves as a marker: once it shows, the
  // refused click has had its time to be delivered.
  form.model()->set_title("marker");
  ASSERT_TRUE(pump_until([&] { return front_end->window_widget(form.window())->windowTitle() == "marker"; }));
  EXPECT_TRUE(form.events().empty());
}

TEST_F(WindowViewTest, ModalDialogBlocksOnlyItsOwnThreadsWindows) {
  ModelThread frame(system, window_spec("T4E - 2015", runtime::WindowKind::frame));
  runtime::WindowSpec dialog = window_spec("Confirm", runtime::WindowKind::dialog, true);
  dialog.controls.push_back(placed(1, ControlKind::button, "&Yes", {4, 4, 40, 14}));
  // Holds 0 until the dialog is open. It is written on the form's thread and polled here, hence
  // atomic.
  std::atomic<int> dialog_window{0};
  // OK on the form opens a modal dialog on the form's thread.
  ModelThread form(system, form_spec(), [&](const Event& e, runtime::WindowLoop&) {
    if (e.code == ev::kAccepted && e.control == 3) {
      runtime::WindowLoop nested(system, system.open_window(dialog));
      // Published before run(), which returns only when the dialog has closed; stored later, the
      // test could not find the dialog to close it.
      dialog_window = nested.window().id();
      nested.run();
    }
    return runtime::Handled::kContinue;
  });
  ModelThread other(system, form_spec());
  widget<QPushButton>(form, 3)->click();
  ASSERT_TRUE(pump_until([&] { return dialog_window != 0 && front_end->window_widget(dialog_window) != nullptr; }));
  QWidget* shown = front_end->window_widget(dialog_window);
  EXPECT_TRUE(shown->isWindow());
  EXPECT_EQ(shown->windowTitle(), QStringLiteral("Confirm"));

  // Blocking disables the content inside the sub-window, so that is the widget to watch, not the
  // sub-window itself.
  QWidget* form_content = dynamic_cast<QMdiSubWindow*>(front_end->window_widget(form.window()))->widget();
  EXPECT_TRUE(pump_until([&] { return !form_content->isEnabled(); }));
  QWidget* other_content = dynamic_cast<QMdiSubWindow*>(front_end->window_widget(other.window()))->widget();
  // Checked after the form has been seen disabled, when the block has taken effect; earlier it
  // would hold whether or not the other window was spared.
  EXPECT_TRUE(other_content->isEnabled());
  // Being enabled is not enough: the press must also reach the other thread while the dialog is
  // still open.
  widget<QPushButton>(other, 3)->click();
  EXPECT_TRUE(other.wait_for({ev::kAccepted, 3, 0}));

  // The dialog's close box asks its thread, which closes it; the form works again.
  shown->close();
  // From here on `shown` must not be used, since its window has gone. The nested loop then ends,
  // the form's handler returns and its content is enabled again.
  EXPECT_TRUE(pump_until([&] { return front_end->window_widget(dialog_window) == nullptr; }));
  EXPECT_TRUE(pump_until([&] { return form_content->isEnabled(); }));
}

TEST_F(WindowViewTest, ChildCloseBoxAsksItsThread) {
  ModelThread frame(system, window_spec("T4E - 2015", runtime::WindowKind::frame));
  ModelThread form(system, form_spec());
  ASSERT_TRUE(pump_until([&] { return front_end->window_widget(form.window()) != nullptr; }));
  // The close box only sends a request, with control number 0 because no control is involved. The
  // widget goes when the owning thread has closed its window, so both the event and the
  // disappearance are waited for.
  front_end->window_widget(form.window())->close();
  EXPECT_TRUE(form.wait_for({ev::kCloseRequest, 0, 0}));
  EXPECT_TRUE(pump_until([&] { return front_end->window_widget(form.window()) == nullptr; }));
  EXPECT_TRUE(front_end->frame_view().mdi_area().subWindowList().isEmpty());
}

TEST_F(WindowViewTest, ActiveChildFollowsTheUserAndTheToolbarFollowsIt) {
  ModelThread frame(system, window_spec("T4E - 2015", runtime::WindowKind::frame));
  ModelThread first(system, form_spec());
  ModelThread second(system, form_spec());
  ASSERT_TRUE(pump_until([&] {
    return front_end->window_widget(first.window()) != nullptr &&
           front_end->window_widget(second.window()) != nullptr;
  }));
  auto* sub = dynamic_cast<QMdiSubWindow*>(front_end->window_widget(first.window()));
  // Acts as the user picking the first window. The model learns of it through the event loop, so
  // the test pumps before relying on active_child().
  front_end->frame_view().mdi_area().setActiveSubWindow(sub);
  EXPECT_TRUE(pump_until([&] { return system.frame().active_child() == first.window(); }));
  // The button's number, 3001, becomes the control number of the event that a press sends to the
  // frame's thread.
  system.frame().add_toolbar_button({3001, "", "Insert"});
  // The frame's thread hands a toolbar press on, as the frame's handler does.
  system.frame().press_toolbar_button(3001);
  EXPECT_TRUE(frame.wait_for({ev::kAccepted, 3001, 0}));
  // The active child is looked up at this moment, so the press goes to the first window, and the
  // second one's event list must stay empty.
  EXPECT_TRUE(system.frame().hand_to_active_child({ev::kAccepted, 3001, 0}));
  EXPECT_TRUE(first.wait_for({ev::kAccepted, 3001, 0}));
  EXPECT_TRUE(second.events().empty());
}

}  // namespace
}  // namespace brenvik::gui::testing
