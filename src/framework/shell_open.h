#pragma once
// ShellOpen: gives a web address or a mail address to the desktop. Trailing
// blanks are dropped; only texts that start with "https:", "http:" or
// "mailto:" are opened (letter case not counting), so a text that names a
// program or a command is never run. A text longer than 255 characters is
// refused, never cut. A refusal or a failure of the desktop is shown; the
// answer says whether the text was handed over.
//
// ShellOpenFile opens a file the program itself names (a page it wrote, a
// help page it ships): an existing regular file, given by its full path.

#include <string_view>

namespace brenvik::framework {

bool ShellOpen(std::string_view text);
bool ShellOpenFile(std::string_view path);

}  // namespace brenvik::framework
