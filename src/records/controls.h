/*
 * Builds ready-placed controls so that window code states only what differs from one to the next.
 * Each helper makes a control of its kind and passes it through `placed`, which sets position and
 * parent; the single-line kinds also fix their height here.
 */
#pragma once
// Shorthands for the controls of the program's windows, in dialog units.

#include <string>

#include "framework/record_form.h"
#include "runtime/control.h"

namespace brenvik::records {

// Takes the control by value and returns the changed copy, so a caller must use the result.
inline runtime::Control placed(runtime::Control c, int x, int y, int width, int height, int parent = 0) {
  c.position = {x, y, width, height};
  c.parent = parent;
  return c;
}

// Labels are 10 high against 12 for an entry, so the two differ slightly at the same y.
inline runtime::Control prompt(int number, std::string text, int x, int y, int width, int parent = 0) {
  return placed(runtime::make_control(number, runtime::ControlKind::label, std::move(text)), x, y, width, 10, parent);
}

inline runtime::Control entry(int number, std::string use, std::string picture, int x, int y, int width,
                              int parent = 0) {
  runtime::Control c = placed(runtime::make_control(number, runtime::ControlKind::entry), x, y, width, 12, parent);
  c.use = std::move(use);
  c.picture = std::move(picture);
  return c;
}

// A field the user reads but does not type in: read-only, pale cyan, out of the tab order.
inline runtime::Control display(int number, std::string use, std::string picture, int x, int y, int width,
                                int parent = 0) {
  // Starts from `entry`, so a change to its height or fields reaches the read-only controls too.
  runtime::Control c = entry(number, std::move(use), std::move(picture), x, y, width, parent);
  c.read_only = true;
  c.skip = true;
  c.background = framework::kReadOnlyColour;
  return c;
}

// Takes no parent, as with `group` and `list`: the control keeps parent 0 unless the caller sets
// it afterwards.
inline runtime::Control button(int number, std::string text, int x, int y, int width = 45) {
  return placed(runtime::make_control(number, runtime::ControlKind::button, std::move(text)), x, y, width, 14);
}

inline runtime::Control group(int number, std::string text, int x, int y, int width, int height) {
  return placed(runtime::make_control(number, runtime::ControlKind::group, std::move(text)), x, y, width, height);
}

inline runtime::Control list(int number, int x, int y, int width, int height) {
  return placed(runtime::make_control(number, runtime::ControlKind::list), x, y, width, height);
}

}  // namespace brenvik::records
