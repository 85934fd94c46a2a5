// Entries on the Qt front end: typing and pasting stop at what the field
// holds, a completed value shows in its picture while editing shows the
// plain value, a letter the files cannot hold is refused with a message,
// numbers stand on the right, and a read-only field stays legible.

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>

#include "gui/colour_contrast.h"
#include "gui/entry_text.h"
#include "gui/letter_refusal.h"
#include "gui_fixture.h"

namespace brenvik::gui::testing {
namespace {

using runtime::Control;
using runtime::ControlKind;
using runtime::Event;
namespace ev = runtime::window_event;

Control entry(int number, std::string picture, std::string text, int y) {
  Control c = runtime::make_control(number, ControlKind::entry, std::move(text));
  c.picture = std::move(picture);
  c.position = {50, y, 80, 12};
  return c;
}

runtime::WindowSpec entries_spec() {
  runtime::WindowSpec spec = window_spec("Entries", runtime::WindowKind::dialog);
  Control label = runtime::make_control(1, ControlKind::label, "&Name:");
  label.position = {4, 4, 40, 10};
  spec.controls.push_back(label);
  spec.controls.push_back(entry(2, "@s5", "", 4));
  spec.controls.push_back(entry(3, "@n12.2", "   12,345.60", 20));
  spec.controls.push_back(entry(4, "@P(###) ###-####PB", "(604) 555-1234", 36));
  spec.controls.push_back(entry(5, "@s30", "", 52));
  Control memo = runtime::make_control(6, ControlKind::text, "kept");
  memo.position = {50, 68, 80, 30};
  spec.controls.push_back(memo);
  return spec;
}

class EntryEditing : public GuiTest {
 protected:
  QLineEdit* edit(const ModelThread& t, int control) {
    EXPECT_TRUE(pump_until([&] { return front_end->control_widget(t.window(), control) != nullptr; }));
    return qobject_cast<QLineEdit*>(front_end->control_widget(t.window(), control));
  }
  std::string model_text(const ModelThread& t, int control) { return t.model()->control(control).text; }
  void focus(QWidget* w) {
    w->activateWindow();
    w->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(pump_until([&] { return w->hasFocus(); }));
  }
};

TEST_F(EntryEditing, TypingAndPastingStopAtWhatTheFieldHolds) {
  ModelThread frame(system, window_spec("T4E - 2015", runtime::WindowKind::frame));
  ModelThread form(system, entries_spec());
  QLineEdit* five = edit(form, 2);
  ASSERT_NE(five, nullptr);
  front_end->window_widget(form.window())->show();
  focus(five);
  QTest::keyClicks(five, "abcdefgh");
  EXPECT_EQ(five->text(), QStringLiteral("abcde"));
  five->clear();
  QApplication::clipboard()->setText(QStringLiteral("123456789"));
  five->paste();
  EXPECT_EQ(five->text(), QStringLiteral("12345"));
  QTest::keyClick(five, Qt::Key_Tab);
  ASSERT_TRUE(form.wait_for(Event{ev::kAccepted, 2, 0}));
  EXPECT_EQ(model_text(form, 2), "12345");
  // A pattern takes its digits while edited: the telephone's ten.
  QLineEdit* phone = edit(form, 4);
  focus(phone);
  phone->selectAll();
  QTest::keyClicks(phone, "60455512349999");
  EXPECT_EQ(phone->text(), QStringLiteral("6045551234"));
}

TEST_F(EntryEditing, EditingShowsThePlainValueAndTheCompletedEntryItsPicture) {
  ModelThread frame(system, window_spec("T4E - 2015", runtime::WindowKind::frame));
  // The program formats what it took, as a form does after reading it back.
  ModelThread form(system, entries_spec(), [](const Event& e, runtime::WindowLoop& loop) {
    if (e.code == ev::kAccepted && e.control == 3) {
      const std::string typed = loop.window().control(3).text;
      loop.window().set_text(3, typed == "5" ? "        5.00" : typed);
    }
    return runtime::Handled::kContinue;
  });
  QLineEdit* amount = edit(form, 3);
  ASSERT_NE(amount, nullptr);
  front_end->window_widget(form.window())->show();
  EXPECT_EQ(amount->text(), QStringLiteral("   12,345.60"));
  EXPECT_TRUE(amount->alignment() & Qt::AlignRight);  // numbers stand on the right
  focus(amount);
  EXPECT_EQ(amount->text(), QStringLiteral("12345.60"));
  // Left unchanged: nothing is sent, the picture shows again.
  QTest::keyClick(amount, Qt::Key_Tab);
  ASSERT_TRUE(pump_until([&] { return !amount->hasFocus(); }));
  EXPECT_EQ(amount->text(), QStringLiteral("   12,345.60"));
  EXPECT_EQ(model_text(form, 3), "   12,345.60");
  focus(amount);
  amount->selectAll();
  QTest::keyClicks(amount, "5");
  QTest::keyClick(amount, Qt::Key_Tab);
  ASSERT_TRUE(form.wait_for(Event{ev::kAccepted, 3, 0}));
  ASSERT_TRUE(pump_until([&] { return amount->text() == QStringLiteral("        5.00"); })) << amount->text().toStdString();
  // The telephone edits as its digits.
  QLineEdit* phone = edit(form, 4);
  focus(phone);
  EXPECT_EQ(phone->text(), QStringLiteral("6045551234"));
}

TEST_F(EntryEditing, ALetterWithoutAWindows1252FormIsRefusedWithAMessageThatShowsIt) {
  ModelThread frame(system, window_spec("T4E - 2015", runtime::WindowKind::frame));
  ModelThread form(system, entries_spec());
  QLineEdit* name = edit(form, 5);
  ASSERT_NE(name, nullptr);
  front_end->window_widget(form.window())->show();
  focus(name);
  // Typed as a keyboard with the letter sends it.
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("Ł"));
  QApplication::sendEvent(name, &letter);
  QTest::keyClicks(name, "ukasz");
  // Only what Windows-1252 holds stays; a box shows the letter.
  EXPECT_EQ(name->text(), QStringLiteral("ukasz"));
  QMessageBox* box = nullptr;
  ASSERT_TRUE(pump_until([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QStringLiteral("letter_refusal") && w->isVisible()) box = qobject_cast<QMessageBox*>(w);
    return box != nullptr;
  }));
  EXPECT_TRUE(box->text().contains(QString::fromUtf8("\"Ł\""))) << box->text().toStdString();
  box->accept();
  QTest::keyClick(name, Qt::Key_Tab);
  ASSERT_TRUE(form.wait_for(Event{ev::kAccepted, 5, 0}));
  EXPECT_EQ(model_text(form, 5), "ukasz");  // never "?ukasz"
  // A text of several lines is refused when it is left, and shows what it held.
  auto* memo = qobject_cast<QPlainTextEdit*>(front_end->control_widget(form.window(), 6));
  ASSERT_NE(memo, nullptr);
  focus(memo);
  memo->insertPlainText(QString::fromUtf8(" Łódź"));
  focus(name);
  ASSERT_TRUE(pump_until([&] { return memo->toPlainText() == QStringLiteral("kept"); })) << memo->toPlainText().toStdString();
  EXPECT_EQ(model_text(form, 6), "kept");
  // Letters of Windows-1252 are the files' own.
  EXPECT_TRUE(letters_without_code(QString::fromUtf8("Françoise Côté €")).isEmpty());
  EXPECT_EQ(letters_without_code(QString::fromUtf8("Łódź Łuk")), QString::fromUtf8("Łź"));
}

TEST_F(EntryEditing, PlainValuesOfEachPicture) {
  struct Case {
    const char* picture;
    const char* shown;
    const char* plain;
  };
  const Case cases[] = {
      {"@n12.2", "   12,345.67", "12345.67"},
      {"@n12.2", "       -5.50", "-5.50"},
      {"@n-12.2", "-1,000.00", "-1000.00"},
      {"@n12.2B", "            ", ""},
      {"@P###-###-###PB", "046-454-286", "046454286"},
      {"@P#########RP####P", "123456782RP0001", "1234567820001"},
      {"@s20", "  left as it is", "  left as it is"},
      {"@n12.2", "not a number", "not a number"},
  };
  for (const Case& c : cases) EXPECT_EQ(plain_for_editing(c.picture, c.shown), c.plain) << c.picture << " " << c.shown;
}

TEST_F(EntryEditing, ReadOnlyAndDisabledTextsReadOnTheirColours) {
  ModelThread frame(system, window_spec("T4E - 2015", runtime::WindowKind::frame));
  runtime::WindowSpec spec = entries_spec();
  spec.controls[4].read_only = true;
  spec.controls[4].disabled = true;
  spec.controls[4].background = 0x80FFFF;  // the program's pale cyan
  spec.controls[4].text = "Derived, Name";
  ModelThread form(system, spec);
  QLineEdit* derived = edit(form, 5);
  ASSERT_NE(derived, nullptr);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const QPalette& p = derived->palette();
    EXPECT_GE(contrast_ratio(p.color(group, QPalette::Text), p.color(group, QPalette::Base)), kLegibleContrast)
        << "colour group " << group;
  }
  // A coloured field is there to be read: its text is not the pale disabled one.
  EXPECT_EQ(derived->palette().color(QPalette::Disabled, QPalette::Text),
            derived->palette().color(QPalette::Active, QPalette::Text));
  // Qt's own grey on cyan reads at less than 2:1.
  EXPECT_LT(contrast_ratio(QColor(190, 190, 190), QColor(0x80, 0xFF, 0xFF)), kLegibleContrast);
  EXPECT_GE(contrast_ratio(legible_on(QColor(190, 190, 190), QColor(0x80, 0xFF, 0xFF)), QColor(0x80, 0xFF, 0xFF)),
            kLegibleContrast);
}

}  // namespace
}  // namespace brenvik::gui::testing
