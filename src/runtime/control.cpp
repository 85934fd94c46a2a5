#include "runtime/control.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "runtime/picture.h"

namespace brenvik::runtime {

Control make_control(int number, ControlKind kind, std::string text) {
  Control c;
  c.number = number;
  c.kind = kind;
  c.text = std::move(text);
  return c;
}

bool takes_focus(const Control& control) {
  switch (control.kind) {
    case ControlKind::button:
    case ControlKind::entry:
    case ControlKind::check:
    case ControlKind::radio:
    case ControlKind::list:
    case ControlKind::combo:
      return !control.hidden && !control.disabled && !control.skip;
    default:
      return false;
  }
}

void check_control(const Control& control) {
  const std::string name = "control " + std::to_string(control.number);
  if (control.number == 0) throw std::invalid_argument("control number 0 is not a control");
  if (!control.picture.empty() && !Picture::parse(control.picture)) {
    throw std::invalid_argument(name + ": unknown picture \"" + control.picture + "\"");
  }
  if (control.selection < 0 || control.selection > static_cast<int>(control.items.size())) {
    throw std::invalid_argument(name + ": selection " + std::to_string(control.selection) +
                                " outside its " + std::to_string(control.items.size()) + " items");
  }
}

}  // namespace brenvik::runtime
