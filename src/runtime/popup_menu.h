#pragma once
// Popup menus: a list of items shown where the pointer is, blocking the
// asking thread like a message box until the user chose one or dismissed it
// (every window of the asking thread is blocked meanwhile).

#include <string>
#include <vector>

namespace brenvik::runtime {

class WindowSystem;

struct PopupItem {
  std::string text;  // with its '&' mnemonic
  bool disabled = false;
  bool separator = false;  // a line between items; never chosen
  friend bool operator==(const PopupItem&, const PopupItem&) = default;
};

struct PopupMenuRequest {
  std::vector<PopupItem> items;
  int thread = 0;  // filled in by popup_menu: the asking thread
};

// The item chosen, counted from 1 over every item (separators included); 0
// when the menu was dismissed, with no front end attached, or when the front
// end answers something that cannot be chosen (a separator, a disabled item,
// a number beyond the items). Throws std::invalid_argument for a menu with
// nothing to choose.
int popup_menu(WindowSystem& system, PopupMenuRequest request);

// Whether item `choice` (from 1) of the request can be chosen.
bool popup_choosable(const PopupMenuRequest& request, int choice);

}  // namespace brenvik::runtime
