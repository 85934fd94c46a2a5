#pragma once
// PopupMenu: a menu of items, each with what it does, shown where the
// pointer is; the chosen item's action runs on the asking thread.

#include <functional>
#include <string>
#include <vector>

#include "runtime/popup_menu.h"

namespace brenvik::runtime {
class WindowSystem;
}

namespace brenvik::framework {

class PopupMenu {
 public:
  void AddItem(std::string text, std::function<void()> action, bool disabled = false);
  void AddSeparator();
  // Shows the menu; answers the item chosen (from 1, separators counted) after
  // its action ran, 0 when the menu was dismissed.
  int Ask(runtime::WindowSystem& system);

 private:
  std::vector<runtime::PopupItem> items_;
  std::vector<std::function<void()>> actions_;
};

}  // namespace brenvik::framework
