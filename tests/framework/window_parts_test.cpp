// The smaller framework parts: the fuzzy matcher's scores, a popup menu's
// chosen action, and the resizer's proportions.

#include <gtest/gtest.h>

#include "framework/fuzzy_matcher.h"
#include "framework/popup_menu.h"
#include "framework/window_controller.h"
#include "framework/window_resizer.h"
#include "runtime/scripted_front_end.h"
#include "runtime/threads.h"
#include "runtime/window_event.h"

namespace brenvik::framework {
namespace {

TEST(FuzzyMatcherTest, ScoresByOrderAndClosenessWithItsOptions) {
  FuzzyMatcher m;
  m.SetOption(FuzzyMatcher::kNoCase, true);
  struct Case {
    const char* query;
    const char* text;
    int low;
    int high;
  };
  // Only a full match (100) and no match (0) are fixed; the other rows give a range. "sth" matches
  // because its letters occur in order with gaps, while "htims" has the right letters in the wrong
  // order and scores 0.
  const std::vector<Case> cases = {
      {"smith", "Smith", 100, 100},       {"smi", "Smith", 60, 99},   {"sth", "Smith", 1, 80},
      {"xyz", "Smith", 0, 0},             {"", "Smith", 0, 0},        {"htims", "Smith", 0, 0},
  };
  for (const Case& c : cases) {
    const int score = m.Match(c.query, c.text);
    EXPECT_GE(score, c.low) << c.query;
    EXPECT_LE(score, c.high) << c.query;
  }
  EXPECT_GT(m.Match("smi", "Smith"), m.Match("sth", "Smith"));  // closer together scores higher
  m.SetOption(FuzzyMatcher::kNoCase, false);
  // With case respected, the small "s" finds no partner in "Smith", so the whole query fails.
  EXPECT_EQ(m.Match("smith", "Smith"), 0);
  m.SetOption(FuzzyMatcher::kWordOnly, true);
  EXPECT_GT(m.Match("Wid", "Acme Widgets"), 0);
  EXPECT_EQ(m.Match("idg", "Acme Widgets"), 0);  // not the beginning of a word
}

class Sized final : public WindowController {
 public:
  // The resizer member is fully built before this body runs, so it can be registered here, ahead
  // of SetUp and the window.
  explicit Sized(runtime::WindowSystem& system) : WindowController(system, "Sized") { AddPart(resizer); }
  HandlerResult SetUp() override {
    WindowController::SetUp();
    runtime::WindowSpec spec;
    spec.resizable = true;
    spec.size = {200, 100};
    runtime::Control list = runtime::make_control(1, runtime::ControlKind::list);
    list.position = {10, 10, 180, 60};
    runtime::Control button = runtime::make_control(2, runtime::ControlKind::button, "OK");
    button.position = {150, 80, 40, 14};
    spec.controls = {list, button};
    OpenWindow(spec);
    return HandlerResult::kGoOn;
  }
  WindowResizer resizer;
};

// The window doubles from 200 by 100 to 400 by 200. The list doubles in position and size, from
// 10, 10, 180, 60 to 20, 20, 360, 120. The button moves from 150, 80 to 300, 160 but stays 40 by
// 14.
TEST(WindowResizerTest, ControlsKeepTheirProportionsButtonsTheirSize) {
  runtime::WindowSystem system;
  auto ui = runtime::ScriptedFrontEnd::attach_to(system);
  const int thread = runtime::start_thread([&] { Sized(system).Run(); });
  const int window = ui->window_of(thread);
  ASSERT_TRUE(system.set_user_size(window, {400, 200}));
  // The resizer works on the window's own thread, so the positions are read only after that thread
  // is idle.
  ui->wait_idle(thread);
  EXPECT_EQ(ui->control(window, 1).position, (runtime::ControlPosition{20, 20, 360, 120}));
  EXPECT_EQ(ui->control(window, 2).position, (runtime::ControlPosition{300, 160, 40, 14}));
  ui->request_close(window);
  runtime::join_thread(thread);
}

TEST(PopupMenuTest, TheChosenItemsActionRunsAndDismissingRunsNone) {
  runtime::WindowSystem system;
  auto ui = runtime::ScriptedFrontEnd::attach_to(system);
  std::vector<std::string> ran;
  PopupMenu menu;
  menu.AddItem("&Tag", [&] { ran.push_back("tag"); });
  menu.AddSeparator();
  menu.AddItem("&Untag", [&] { ran.push_back("untag"); });
  // The separator counts as a position: Tag is 1, the separator 2 and Untag 3. The answer is set
  // beforehand because Ask returns the choice.
  ui->answer_popup_menu(3);
  EXPECT_EQ(menu.Ask(system), 3);
  ui->answer_popup_menu(0);
  EXPECT_EQ(menu.Ask(system), 0);
  // One entry after two calls shows that the dismissed menu, answered with 0, ran no action.
  EXPECT_EQ(ran, std::vector<std::string>{"untag"});
}

}  // namespace
}  // namespace brenvik::framework
