// Popup menus on screen: a QMenu of the model's items where the pointer is;
// the item triggered is the answer, a menu closed without one answers 0.

#include <QApplication>
#include <QMenu>
#include <future>

#include "gui_fixture.h"
#include "runtime/popup_menu.h"

namespace brenvik::gui::testing {
namespace {

using namespace runtime;

// Asks for a popup menu on a worker thread and answers it from the test thread through the visible
// QMenu. ask returns a future for a fixed list of four items; the tests pump until shown_menu
// finds the menu, trigger an action or just hide it, and pump until the future is ready.
QMenu* shown_menu() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* m = qobject_cast<QMenu*>(w); m != nullptr && m->isVisible()) return m;
  }
  return nullptr;
}

class PopupMenuTest : public GuiTest {
 protected:
  std::future<int> ask() {
    PopupMenuRequest request;
    // After the text come a disabled and a separator flag, as the checks on &Delete and the second
    // item show.
    request.items = {{"&Insert"}, {"", false, true}, {"&Change"}, {"&Delete", true}};
    return std::async(std::launch::async, [this, request] { return popup_menu(system, request); });
  }
  static bool ready(std::future<int>& f) { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
};

TEST_F(PopupMenuTest, TheItemTriggeredIsTheAnswer) {
  auto answer = ask();
  ASSERT_TRUE(pump_until([] { return shown_menu() != nullptr; }));
  const QList<QAction*> actions = shown_menu()->actions();
  ASSERT_EQ(actions.size(), 4);
  EXPECT_TRUE(actions[1]->isSeparator());
  EXPECT_EQ(actions[2]->text(), QStringLiteral("&Change"));
  EXPECT_FALSE(actions[3]->isEnabled());
  actions[2]->trigger();
  // trigger() does not close the menu as a click would, so the test hides it; the choice already
  // made must survive that.
  shown_menu()->hide();
  ASSERT_TRUE(pump_until([&] { return ready(answer); }));
  // Answers count from 1 and include the separator, so &Change, at index 2, answers 3.
  EXPECT_EQ(answer.get(), 3);
}

TEST_F(PopupMenuTest, ClosedWithoutAChoiceAnswersNothing) {
  auto answer = ask();
  ASSERT_TRUE(pump_until([] { return shown_menu() != nullptr; }));
  shown_menu()->hide();
  ASSERT_TRUE(pump_until([&] { return ready(answer); }));
  EXPECT_EQ(answer.get(), 0);
}

}  // namespace
}  // namespace brenvik::gui::testing
