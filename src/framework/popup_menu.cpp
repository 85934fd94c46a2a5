/*
 * Builds a menu from two parallel vectors, one holding what is shown and one what each entry does,
 * and runs the action at the chosen position.
 */
#include "framework/popup_menu.h"

namespace brenvik::framework {

void PopupMenu::AddItem(std::string text, std::function<void()> action, bool disabled) {
  items_.push_back({std::move(text), disabled, false});
  actions_.push_back(std::move(action));
}

void PopupMenu::AddSeparator() {
  // The empty action keeps both vectors the same length, so positions still match after a
  // separator.
  items_.push_back({"", false, true});
  actions_.push_back(nullptr);
}

int PopupMenu::Ask(runtime::WindowSystem& system) {
  runtime::PopupMenuRequest request;
  request.items = items_;
  const int choice = runtime::popup_menu(system, std::move(request));
  // Choice 3 runs actions_[2]. Testing the function itself matters because calling an empty
  // std::function throws.
  if (choice >= 1 && choice <= static_cast<int>(actions_.size()) && actions_[static_cast<std::size_t>(choice - 1)])
    actions_[static_cast<std::size_t>(choice - 1)]();
  return choice;
}

}  // namespace brenvik::framework
