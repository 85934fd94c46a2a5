/*
 * Keeps the buttons in a vector in the order they were added and searches it from the front; the
 * pointers and references handed out may dangle after the next add.
 */
#include "runtime/toolbar.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace brenvik::runtime {

void Toolbar::add(ToolbarButton button) {
  const std::string name = "toolbar button " + std::to_string(button.number);
  if (button.number <= 0) throw std::invalid_argument(name + ": numbers are positive");
  // Unique numbers let find and at stop at the first match.
  if (find(button.number) != nullptr) throw std::invalid_argument(name + " defined twice");
  buttons_.push_back(std::move(button));
}

const ToolbarButton* Toolbar::find(int number) const {
  for (const ToolbarButton& b : buttons_) {
    if (b.number == number) return &b;
  }
  return nullptr;
}

ToolbarButton& Toolbar::at(int number) {
  for (ToolbarButton& b : buttons_) {
    if (b.number == number) return b;
  }
  throw std::out_of_range("no toolbar button " + std::to_string(number));
}

}  // namespace brenvik::runtime
