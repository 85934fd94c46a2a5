#pragma once
// The frame's menu: items by (negative) number, each a menu, a submenu, a
// command or a separator. A command may carry a standard action that the
// front end performs itself; removing the action hands the item to the
// frame's thread as an accepted event instead.

#include <optional>
#include <string>
#include <vector>

namespace brenvik::runtime {

enum class MenuItemKind { menu, submenu, command, separator };

enum class StandardAction {
  none,
  print_setup,
  exit,  // closes the frame: the model turns it into a close request
  cut,
  copy,
  paste,
  tile,
  cascade,
  arrange_icons,
  help_index,
  help_search,
  help_on_help,
};

struct MenuItem {
  int number = 0;  // negative
  int parent = 0;  // the enclosing menu or submenu; 0 on the menu bar
  MenuItemKind kind = MenuItemKind::command;
  std::string text{};
  std::string tip{};
  bool hidden = false;
  bool disabled = false;
  StandardAction action = StandardAction::none;

  friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

// The items in definition order. Not locked: the frame guards it.
class Menu {
 public:
  // Throws std::invalid_argument for a number that is not negative, is used
  // already, or a parent that is not a menu or submenu defined before.
  void add(MenuItem item);
  const MenuItem* find(int number) const;
  // Throws std::out_of_range for an unknown number.
  MenuItem& at(int number);
  const std::vector<MenuItem>& items() const { return items_; }
  // Whether the user can choose it: a command, neither it nor an enclosing
  // menu hidden or disabled.
  bool selectable(int number) const;

 private:
  std::vector<MenuItem> items_;
};

}  // namespace brenvik::runtime
