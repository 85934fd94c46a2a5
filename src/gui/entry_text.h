#pragma once
// What an entry shows while the user edits it and how much it takes: a
// completed entry shows its value in its picture (separators and places,
// the pattern's marks), editing shows the plain value, and typing or
// pasting stops at what the field holds.

#include <string>

#include "runtime/control.h"

namespace brenvik::gui {

// The plain value of a screen text shown through `picture`: a number
// without separators and with its places, a pattern's digits, a text as it
// stands. Text that is no value of the picture is left as it stands.
std::string plain_for_editing(const std::string& picture, const std::string& screen_text);

// The characters an entry takes while edited (0: no limit): its own
// maximum, else its picture's (a pattern: its digits).
int editing_length(const runtime::Control& entry);
// ... and while it shows its value in its picture.
int shown_length(const runtime::Control& entry);

// Whether the entry is edited as a plain value (a number or a pattern).
bool edited_plain(const runtime::Control& entry);

}  // namespace brenvik::gui
