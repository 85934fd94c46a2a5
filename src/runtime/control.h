#pragma once
// One control of a window and its properties. Positions and sizes are in
// dialog units; colours are 0xRRGGBB, absent meaning the system colour.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brenvik::runtime {

enum class ControlKind { button, entry, label, check, radio, option, list, combo, group, region, image };

struct ControlFont {
  std::string face{};  // empty: the window's font
  int points = 0;
  bool bold = false;
  bool italic = false;
  friend bool operator==(const ControlFont&, const ControlFont&) = default;
};

struct ControlPosition {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const ControlPosition&, const ControlPosition&) = default;
};

struct Control {
  int number = 0;  // never 0; menu items use negative numbers, controls positive
  ControlKind kind = ControlKind::label;
  std::string text{};  // the screen text (an entry's contents, a button's caption)
  std::string tip{};
  bool hidden = false;
  bool disabled = false;
  bool read_only = false;
  bool skip = false;  // left out of the tab order
  std::optional<std::uint32_t> foreground{};
  std::optional<std::uint32_t> background{};
  ControlFont font{};
  ControlPosition position{};
  std::string picture{};           // empty: shown as it stands
  std::vector<std::string> items{};// list and combo contents
  int selection = 0;               // 1-based; 0 when nothing is selected
  bool checked = false;            // check box ticked, radio chosen
  int parent = 0;                  // the option group of a radio, else 0

  friend bool operator==(const Control&, const Control&) = default;
};

// A control with the given number, kind and text and every other property
// at its default.
Control make_control(int number, ControlKind kind, std::string text = {});

// Whether the control can hold the focus: a kind the user works with, shown,
// enabled and not skipped.
bool takes_focus(const Control& control);

// Throws std::invalid_argument when the properties contradict each other:
// number 0, a picture this runtime cannot read, a selection outside the items.
void check_control(const Control& control);

}  // namespace brenvik::runtime
