#pragma once
// The system's file-open dialog as the drivers' dialogs show it: the
// runtime's file dialog, started in the folder of the file named, over the
// driver's filter. The process never changes its working directory, so the
// dialog is told where to start and nothing is set back afterwards.

#include <string>
#include <string_view>

#include "drivers/base/dev_dialogs.h"
#include "runtime/window_system.h"

namespace brenvik::drivers {

// A driver's filter ("Text Files (*.txt,*.doc)|*.TXT;*.DOC|All Files (*.*)|*.*":
// description and patterns in turn) in the front end's form ("Text Files
// (*.TXT *.DOC);;All Files (*)"): a description keeps its text without its
// own list of patterns, "*.*" is every file. An empty filter is every file.
std::string front_end_filter(std::string_view driver_filter);

// The folder the named file lies in, as a full path ("\" or "/" between
// folders; a name without a folder lies in the working directory); empty for
// no name.
std::string folder_of(std::string_view file);

// The dialog (titled `title`, in the folder of `file`): 0 and the file
// chosen, or 37 when it was cancelled.
FileDialogAnswer show_file_open_dialog(runtime::WindowSystem& system, const std::string& title,
                                       std::string_view filter, std::string_view file);

}  // namespace brenvik::drivers
