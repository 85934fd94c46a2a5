#pragma once
// A bound variable and a control's screen text, through the control's
// picture: "display" formats the value, "update" reads the text back.

#include <string>
#include <string_view>

#include "framework/bound_field.h"

namespace brenvik::framework {

enum class UpdateRefusal {
  none,
  not_a_number,  // the text is no number of the picture
  too_wide,      // the value does not fit the picture or the variable
};

// The value through `picture` (empty: shown as it stands; a text without its
// trailing blanks). `overflow` is set
// when the value does not fit: the text then shows the picture's marks.
std::string format_for_screen(const BoundField& field, std::string_view picture, bool* overflow = nullptr);
// Writes the screen text back into the field; the field is untouched on a refusal.
UpdateRefusal update_from_screen(BoundField& field, std::string_view picture, std::string_view text);

}  // namespace brenvik::framework
