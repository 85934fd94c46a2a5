#pragma once
// The folder the program was started from, where the files shipped with it
// (locale files, lookup tables, help pages) lie beside the executable.

#include <string>
#include <string_view>

namespace brenvik::platform {

// The executable's directory, ending in "/" (from /proc/self/exe); the start
// directory when the system cannot tell. A value set below wins.
std::string program_dir();

// Sets the folder of shipped files (tests point it at their own copies); an
// empty value goes back to the executable's directory.
void set_program_dir(std::string_view dir);

}  // namespace brenvik::platform
