// The payer and recipient forms on the Qt front end: Tab walks the controls
// that take input in the window's order (never a prompt or a caption), and
// a refused value puts the focus on its entry, on its tab, with a message
// that names the field by its prompt.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <sstream>
#include <string>
#include <vector>

#include "program_session.h"
#include "records/employee_script.h"

namespace brenvik::gui::testing {
namespace {

using runtime::Control;
using runtime::ControlKind;

const Control* by_use(const runtime::WindowSnapshot& s, const std::string& use) {
  for (const Control& c : s.controls)
    if (runtime::use_matches(c, use)) return &c;
  return nullptr;
}

// The controls Tab reaches from the first one, in the order it reaches them.
std::vector<int> qt_tab_walk(DrawnWindow& drawn) {
  std::vector<int> walk;
  QWidget* start = nullptr;
  for (QWidget* w = drawn.content().nextInFocusChain(); w != &drawn.content(); w = w->nextInFocusChain()) {
    if ((w->focusPolicy() & Qt::TabFocus) == 0 || !w->isVisibleTo(&drawn.content()) || !w->isEnabled()) continue;
    const int control = drawn.view().control_of(w);
    if (control == 0) continue;
    if (start == nullptr) start = w;
    if (walk.empty() || walk.back() != control) walk.push_back(control);
  }
  return walk;
}

// The controls of the shown tab that can take the focus, in window order.
std::vector<int> model_order(const runtime::WindowSnapshot& s) {
  std::vector<int> order;
  for (const Control& c : s.controls) {
    if (runtime::control_can_focus(s.controls, c.number)) order.push_back(c.number);
  }
  return order;
}

class FormFocus : public records::testing::EmployeeScript {};

TEST_F(FormFocus, TabWalksThePayerAndRecipientFormsInWindowOrderOnEveryTab) {
  std::ostringstream out;
  ProgramSession session(out);
  ASSERT_TRUE(session.started());
  for (const char* browse : {"menu Browse/Payers", "menu Browse/T4E Employees"}) {
    ASSERT_TRUE(session.run(browse));
    ASSERT_TRUE(session.run("toolbar 9")) << out.str();
    const int form = session.windows().back();
    const runtime::WindowSnapshot s = session.system().snapshot(form);
    for (const auto& [tab, variant] : every_tab(s)) {
      DrawnWindow drawn(session.system(), form, variant);
      const std::vector<int> walk = qt_tab_walk(drawn);
      EXPECT_EQ(walk, model_order(variant)) << s.title << " " << tab;
      for (int control : walk) {
        const Control* c = nullptr;
        for (const Control& k : variant.controls)
          if (k.number == control) c = &k;
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(runtime::focusable_kind(c->kind)) << s.title << " " << tab << ": control " << control;
      }
    }
    ASSERT_TRUE(session.run("key Escape"));
    ASSERT_TRUE(session.run("key Escape"));
  }
}

struct Refusal {
  const char* browse;
  std::vector<std::string> lines;  // after the form opened
  const char* field;               // the refused entry's use variable
  const char* message;             // what the box says
};

TEST_F(FormFocus, ARefusedValuePutsTheFocusOnItsEntryOnItsTabAndTheMessageNamesItsPrompt) {
  const std::string surname(31, 'S');
  const std::vector<Refusal> cases = {
      {"menu Browse/Payers",
       {"set PYR:SLIPNAME_01 Acme", "tab Misc", "set PYR:CONTACTPHONE 123456789012", "tab Name", "press OK"},
       "PYR:CONTACTPHONE",
       "message \"Value Refused\" \"The value of \"Telephone & extension\" does not fit its field.\"\n"},
      {"menu Browse/T4E Employees",
       {"set EMP:SURNAME_1 " + surname, "tab T4E", "press OK"},
       "EMP:SURNAME_1",
       "message \"Value Refused\" \"The value of \"Surname\" does not fit its field.\"\n"},
  };
  for (const Refusal& c : cases) {
    std::ostringstream out;
    ProgramSession session(out);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.run(c.browse));
    ASSERT_TRUE(session.run("toolbar 9"));
    const int form = session.windows().back();
    for (const std::string& line : c.lines) session.run(line);
    const runtime::WindowSnapshot s = session.system().snapshot(form);
    const Control* refused = by_use(s, c.field);
    ASSERT_NE(refused, nullptr) << c.field;
    EXPECT_EQ(s.focus, refused->number) << c.field;
    EXPECT_TRUE(runtime::control_shown(s.controls, refused->number)) << c.field << ": its tab is not the one shown";
    // Said on its completion and again on OK; the form stays open, nothing stored.
    const std::string said = out.str();
    std::size_t times = 0;
    for (std::size_t at = said.find(c.message); at != std::string::npos; at = said.find(c.message, at + 1)) ++times;
    EXPECT_EQ(times, 2u) << said;
    EXPECT_EQ(session.windows().back(), form);
  }
}

}  // namespace
}  // namespace brenvik::gui::testing
