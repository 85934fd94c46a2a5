#pragma once
// Display and update: the procedure thread's variables and the screen text
// of its window's controls. "Display" shows each bound variable through its
// control's picture; "update" reads the screen text back through the
// picture into the variable, and refuses (the variable untouched) text that
// is not a number of the picture or that does not fit it.
//
// Check boxes show a nonzero number (or non-blank text) as ticked and
// update to 1 or 0; lists and combos show and update the selection number.
// Bindings hold references: the variables must outlive the binding.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "runtime/decimal.h"
#include "runtime/window.h"

namespace brenvik::runtime {

enum class UpdateError {
  none,
  not_a_number,  // the screen text is not a number of the picture
  overflow,      // the value does not fit the picture (or the variable)
  unbound,       // no variable is bound to the control
};

struct UpdateResult {
  int control = 0;
  UpdateError error = UpdateError::none;
  bool ok() const { return error == UpdateError::none; }
};

class DisplayBinding {
 public:
  explicit DisplayBinding(std::shared_ptr<Window> window);

  // Throws std::out_of_range when the window has no such control and
  // std::invalid_argument when the control is bound already.
  void bind(int control, Decimal& variable);
  void bind(int control, std::string& variable);
  void bind(int control, std::int64_t& variable);

  // One control, or every bound control. Answers false when a value did not
  // fit its picture (the control then shows the picture's '#' marks).
  bool display(int control);
  bool display_all();

  // One control, or every bound control in binding order; update_all stops
  // at the first refusal and answers it (controls after it are not read).
  UpdateResult update(int control);
  UpdateResult update_all();

 private:
  using Variable = std::variant<Decimal*, std::string*, std::int64_t*>;
  struct Binding {
    int control;
    Variable variable;
  };
  void add(int control, Variable variable);
  const Binding* find(int control) const;

  std::shared_ptr<Window> window_;
  std::vector<Binding> bindings_;
};

}  // namespace brenvik::runtime
