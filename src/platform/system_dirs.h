#pragma once
// The two directories that stand in for the Windows ones the program relies
// on: the settings directory (the "Windows directory", where settings files
// named without a folder live) and the start directory (the working directory
// the process started in; the process never changes directory, so relative
// names are resolved against it).

#include <string>
#include <string_view>
#include <system_error>

namespace brenvik::platform {

// The settings directory, ending in "/": $BRENVIK_SYSDIR when set and not
// empty (a relative value is taken against the start directory), else
// $XDG_CONFIG_HOME/brenvik when that is an absolute path, else
// $HOME/.config/brenvik (the password database's home when HOME is unset).
// Read from the environment on every call; never creates anything. Empty only
// when no home directory can be found at all.
std::string settings_dir();

// Creates the settings directory and any missing parents, each with mode 0700,
// as a first write needs. An existing directory is left as it is.
std::error_code ensure_settings_dir();

// mkdir -p: creates `path` and its missing parents with `mode` (subject to the
// umask). Succeeds when the directory already exists.
std::error_code create_directories(std::string_view path, unsigned mode);

// The start directory, ending in "/": the working directory captured at the
// first call (or the one set below). "./" if the working directory cannot be
// read.
std::string start_dir();

// Sets the start directory (a relative value is taken against the working
// directory; a missing trailing "/" is added). An empty value forgets it, so
// the next start_dir() captures the working directory again.
void set_start_dir(std::string_view dir);

}  // namespace brenvik::platform
