/*
 * Checks the two-way link between program variables and the controls of a window: display writes a
 * variable to its control, and update reads the control back into the variable. A test builds a
 * window with one control, binds a local variable to it, changes one side and looks at the other.
 * The variable is bound by reference, so it must stay alive as long as the binding is used. The
 * picture sets what fits, and an update that fails reports why and leaves the variable as it was.
 */
#include "runtime/display.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brenvik::runtime {
namespace {

// The control has number 1, which the tests use throughout. The three items matter for the list
// tests, where they make 1 to 3 the valid choices.
std::shared_ptr<Window> window_with(ControlKind kind, const std::string& picture) {
  WindowSpec spec;
  Control c;
  c.number = 1;
  c.kind = kind;
  c.picture = picture;
  c.items = {"a", "b", "c"};
  spec.controls = {c};
  return std::make_shared<Window>(1, 0, spec, nullptr);
}

// Meant for literals that are known to parse, since the optional is dereferenced without a check.
Decimal dec(const char* text) { return *Decimal::parse(text); }

struct NumberUpdate {
  const char* picture;
  const char* screen;
  UpdateError error;
  const char* after;  // the variable afterwards (it starts at 5.00)
};

TEST(DisplayUpdateTest, ScreenTextReachesADecimalOnlyWhenItIsANumberThatFits) {
  // The width counts the grouping commas as well as the digits. 1234567890.12 would show as
  // 1,234,567,890.12, which is 16 positions and too many for @n12.2. Blank text counts as zero,
  // and 12.340 is accepted because dropping its last zero loses nothing.
  const std::vector<NumberUpdate> cases = {
      {"@n12.2", "12a", UpdateError::not_a_number, "5.00"},
      {"@n12.2", "1,234.5", UpdateError::none, "1234.50"},
      {"@n12.2", "   ", UpdateError::none, "0.00"},
      {"@n12.2", "1234567890.12", UpdateError::overflow, "5.00"},
      {"@n12.2", "12.345", UpdateError::overflow, "5.00"},  // more places than shown
      {"@n12.2", "12.340", UpdateError::none, "12.34"},
      {"@n6", "99999", UpdateError::none, "99999"},
      {"@n5", "99999", UpdateError::overflow, "5.00"},  // "99,999" needs six positions
      {"", "17.25", UpdateError::none, "17.25"},
      {"", "x", UpdateError::not_a_number, "5.00"},
  };
  for (const NumberUpdate& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + " \"" + c.screen + "\"");
    // Window, variable and binding are made anew per row, so a value stored by one case can't make
    // the next one pass.
    auto window = window_with(ControlKind::entry, c.picture);
    Decimal variable = dec("5.00");
    DisplayBinding binding(window);
    binding.bind(1, variable);
    window->set_text(1, c.screen);
    const UpdateResult result = binding.update(1);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(variable, dec(c.after));
    EXPECT_EQ(window->control(1).text, c.screen);  // update never rewrites the screen
  }
}

TEST(DisplayUpdateTest, TextAndWholeNumberVariables) {
  auto text_window = window_with(ControlKind::entry, "@s5");
  std::string name = "old";
  DisplayBinding text_binding(text_window);
  text_binding.bind(1, name);
  text_window->set_text(1, "abcdef");
  EXPECT_EQ(text_binding.update(1).error, UpdateError::overflow);
  EXPECT_EQ(name, "old");
  // Trailing blanks are dropped before the text is stored. The six characters of "abcdef" above
  // are refused whole, not cut to five.
  text_window->set_text(1, "abc  ");
  EXPECT_TRUE(text_binding.update(1).ok());
  EXPECT_EQ(name, "abc");

  auto number_window = window_with(ControlKind::entry, "@n6.2");
  std::int64_t count = 7;
  DisplayBinding number_binding(number_window);
  number_binding.bind(1, count);
  number_window->set_text(1, "1.50");  // a fraction cannot go into a whole number
  EXPECT_EQ(number_binding.update(1).error, UpdateError::overflow);
  EXPECT_EQ(count, 7);
  number_window->set_text(1, "12.00");
  EXPECT_TRUE(number_binding.update(1).ok());
  EXPECT_EQ(count, 12);
}

TEST(DisplayShowTest, VariablesShowThroughThePicture) {
  auto window = window_with(ControlKind::entry, "@n12.2");
  Decimal amount = dec("1234.5");
  DisplayBinding binding(window);
  binding.bind(1, amount);
  EXPECT_TRUE(binding.display(1));
  // The text is padded on the left to the full 12 positions: four blanks and the eight characters
  // of 1,234.50.
  EXPECT_EQ(window->control(1).text, "    1,234.50");

  amount = dec("123456789012");  // too wide: shown as marks, reported
  EXPECT_FALSE(binding.display(1));
  EXPECT_EQ(window->control(1).text.find_first_not_of('#'), std::string::npos);
}

TEST(DisplayShowTest, ChecksAndListsCarryTheirValue) {
  auto check = window_with(ControlKind::check, "");
  std::int64_t flag = 1;
  DisplayBinding check_binding(check);
  check_binding.bind(1, flag);
  check_binding.display_all();
  EXPECT_TRUE(check->control(1).checked);
  check->set_checked(1, false);
  EXPECT_TRUE(check_binding.update_all().ok());
  EXPECT_EQ(flag, 0);

  // For a list the variable holds the number of the chosen row, counted from 1, with 0 on the
  // control for no choice.
  auto list = window_with(ControlKind::list, "");
  Decimal chosen = dec("2");
  DisplayBinding list_binding(list);
  list_binding.bind(1, chosen);
  EXPECT_TRUE(list_binding.display(1));
  EXPECT_EQ(list->control(1).selection, 2);
  chosen = dec("9");  // no such item: nothing selected, reported
  EXPECT_FALSE(list_binding.display(1));
  EXPECT_EQ(list->control(1).selection, 0);
  // The failed display left 9 in the variable, so the 3 found afterwards must come from this
  // selection.
  list->set_selection(1, 3);
  EXPECT_TRUE(list_binding.update(1).ok());
  EXPECT_EQ(chosen, dec("3"));
}

TEST(DisplayBindingTest, BindingMistakesAreReported) {
  auto window = window_with(ControlKind::entry, "");
  Decimal a;
  std::string b;
  DisplayBinding binding(window);
  // The window has no control 2, and that shows when binding, not at the first display.
  EXPECT_THROW(binding.bind(2, a), std::out_of_range);
  binding.bind(1, a);
  // A control takes one variable. The second bind throws instead of replacing the first.
  EXPECT_THROW(binding.bind(1, b), std::invalid_argument);
  DisplayBinding empty(window);
  // The two directions report a missing binding differently: update returns an error in its
  // result, while display throws.
  EXPECT_EQ(empty.update(1).error, UpdateError::unbound);
  EXPECT_THROW(empty.display(1), std::out_of_range);
}

}  // namespace
}  // namespace brenvik::runtime
