#pragma once
// The data directory's windows: GetDataPath (File > Datapath), which shows
// the directory of the payer and employee tables and lets the user choose
// another, and CreateNewDir, which makes a new one.
//
// A directory is taken only when it exists and can be written (else a box
// says why and nothing changes), and only when it holds the payer table or
// the user says to use it all the same. Taking another directory sets the
// globals of the data directory, makes no payer current and stores the
// directory in Norve.ini; threads that have their tables open keep them.
// The folder dialog starts in the folder shown; the working directory is
// never changed.

#include <string>

#include "runtime/window_system.h"

namespace brenvik::shell {

namespace data_path_control {
inline constexpr int kPrompt = 2;
inline constexpr int kDirectory = 3;
inline constexpr int kOk = 4;
inline constexpr int kSelect = 5;
inline constexpr int kCreate = 6;  // defined hidden and disabled
inline constexpr int kCancel = 7;
}  // namespace data_path_control

namespace new_dir_control {
inline constexpr int kPath = 1;
inline constexpr int kDoIt = 2;
inline constexpr int kCancel = 3;
}  // namespace new_dir_control

void GetDataPath(runtime::WindowSystem& system);

// The directory created (ending in "/"), or `path` as given when the user
// cancels. Only an absolute path is taken; every missing level is made.
std::string CreateNewDir(runtime::WindowSystem& system, const std::string& path);

}  // namespace brenvik::shell
