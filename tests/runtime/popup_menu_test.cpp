// Popup menus through the scripted front end: the answer is the item chosen,
// and what cannot be chosen answers "dismissed".
#include "runtime/popup_menu.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "runtime/window_system.h"
#include "support/scripted_front_end.h"

namespace brenvik::runtime {
namespace {

PopupMenuRequest browse_menu() {
  PopupMenuRequest request;
  request.items = {{"&Insert"}, {"&Change"}, {"", false, true}, {"&Delete", true}};
  return request;
}

TEST(PopupMenuTest, TheChoiceIsTheAnswerAndWhatCannotBeChosenDismisses) {
  WindowSystem system;
  auto ui = fakes::ScriptedFrontEnd::attach_to(system);
  for (int choice : {2, 3, 4, 5, 0}) ui->answer_popup_menu(choice);
  EXPECT_EQ(popup_menu(system, browse_menu()), 2);
  EXPECT_EQ(popup_menu(system, browse_menu()), 0);  // the separator
  EXPECT_EQ(popup_menu(system, browse_menu()), 0);  // disabled
  EXPECT_EQ(popup_menu(system, browse_menu()), 0);  // beyond the items
  EXPECT_EQ(popup_menu(system, browse_menu()), 0);  // dismissed
  ASSERT_EQ(ui->popup_menus().size(), 5u);
  EXPECT_EQ(ui->popup_menus()[0].items[1].text, "&Change");
  EXPECT_NONFATAL_FAILURE(popup_menu(system, browse_menu()), "unexpected popup menu");
}

TEST(PopupMenuTest, AMenuWithNothingToChooseIsRefused) {
  WindowSystem system;
  PopupMenuRequest request;
  request.items = {{"&Delete", true}, {"", false, true}};
  EXPECT_THROW(popup_menu(system, request), std::invalid_argument);
  EXPECT_EQ(popup_menu(system, browse_menu()), 0);  // no front end
}

}  // namespace
}  // namespace brenvik::runtime
