#pragma once
// The small text rules of the script language: how a control's or menu's
// text is compared with what a script names, and how lines are split.

#include <string>
#include <string_view>
#include <vector>

namespace brenvik::brvscript {

// The text without its '&' mnemonic marks ("&&" stays one '&').
std::string without_mnemonic(std::string_view text);
// Whether a script's name names a screen text: mnemonics, blanks around it
// and letter case aside.
bool names(std::string_view screen_text, std::string_view name);
std::string trimmed(std::string_view text);
// Words separated by blanks.
std::vector<std::string> words(std::string_view text);
// The text as a message line shows it: line breaks as '|'.
std::string one_line(std::string_view text);

}  // namespace brenvik::brvscript
