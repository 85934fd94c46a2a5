/*
 * Holds the menu items in one flat vector, linked to their enclosing menus by number and searched
 * linearly. Adding an item checks its number and its parent against the items already there, and
 * the selectable test later climbs those parent links.
 */
#include "runtime/menu.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace brenvik::runtime {

void Menu::add(MenuItem item) {
  const std::string name = "menu item " + std::to_string(item.number);
  if (item.number >= 0) throw std::invalid_argument(name + ": menu numbers are negative");
  if (find(item.number) != nullptr) throw std::invalid_argument(name + " defined twice");
  // The new item is not stored yet, so it cannot name itself as parent, and links made here point
  // to earlier items.
  if (item.parent != 0) {
    const MenuItem* parent = find(item.parent);
    if (parent == nullptr ||
        (parent->kind != MenuItemKind::menu && parent->kind != MenuItemKind::submenu)) {
      throw std::invalid_argument(name + ": parent " + std::to_string(item.parent) +
                                  " is not a menu defined before it");
    }
  }
  items_.push_back(std::move(item));
}

const MenuItem* Menu::find(int number) const {
  for (const MenuItem& item : items_) {
    if (item.number == number) return &item;
  }
  return nullptr;
}

MenuItem& Menu::at(int number) {
  for (MenuItem& item : items_) {
    if (item.number == number) return item;
  }
  throw std::out_of_range("no menu item " + std::to_string(number));
}

bool Menu::selectable(int number) const {
  const MenuItem* item = find(number);
  if (item == nullptr || item->kind != MenuItemKind::command) return false;
  // Climbs from the command to the menu bar, where parent 0 ends the loop; one hidden or disabled
  // level is enough to refuse.
  for (; item != nullptr; item = item->parent != 0 ? find(item->parent) : nullptr) {
    if (item->hidden || item->disabled) return false;
  }
  return true;
}

}  // namespace brenvik::runtime
