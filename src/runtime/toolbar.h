#pragma once
// The frame's toolbar: buttons by control number. A press reaches the
// frame's thread as an accepted event; the frame hands it on to the thread
// of the active child window (window_frame.h).

#include <string>
#include <vector>

namespace brenvik::runtime {

struct ToolbarButton {
  int number = 0;  // positive
  std::string icon{};
  std::string tip{};
  bool hidden = false;
  bool disabled = false;

  friend bool operator==(const ToolbarButton&, const ToolbarButton&) = default;
};

// The buttons in display order. Not locked: the frame guards it.
class Toolbar {
 public:
  // Throws std::invalid_argument for a number that is not positive or is used.
  void add(ToolbarButton button);
  const ToolbarButton* find(int number) const;
  // Throws std::out_of_range for an unknown number.
  ToolbarButton& at(int number);
  const std::vector<ToolbarButton>& buttons() const { return buttons_; }

 private:
  std::vector<ToolbarButton> buttons_;
};

}  // namespace brenvik::runtime
