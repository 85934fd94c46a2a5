#pragma once
// A path as the system gives it (a name from the file system, the working
// directory, a settings value that names a folder) is UTF-8 here, while the
// program's texts are Windows-1252 and the front end converts those to UTF-8
// at its edge. A path shown or printed is converted once, here, so that
// "Ébène" stays "Ébène" on the screen and on paper; files are always opened
// by the path as the system gave it.

#include <string>
#include <string_view>

namespace brenvik::platform {

// The Windows-1252 text of a system path: its UTF-8 converted, a letter the
// chart lacks shown as '?'. A name that is not UTF-8 at all is taken to be
// in the chart already and kept as it is.
std::string path_text(std::string_view system_path);

}  // namespace brenvik::platform
