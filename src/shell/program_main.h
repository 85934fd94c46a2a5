#pragma once
// ProgramMain: the program's entry procedure, run on its first thread. It
// names the help file, sets up the error reporter (English messages, boxes
// through the window model) and the settings file, makes the thread's
// dictionary, sets the lookup flags, switches the desktop's full-window
// dragging off for the run when it is on, runs the main frame until it
// closes, closes every procedure thread, and then puts back what it changed.

#include <string>

#include "platform/desktop_settings.h"
#include "runtime/window_system.h"
#include "shell/main_frame.h"

namespace brenvik::shell {

struct ProgramSetup {
  MainOptions main;
  // Null: the process's port.
  platform::DesktopSettings* desktop = nullptr;
  std::string settings_file = "./Brenvik15.INI";
};

void ProgramMain(runtime::WindowSystem& system, const ProgramSetup& setup);

// The procedures the program holds, by the names the menu gives them.
ProcedureTable program_procedures(runtime::WindowSystem& system);

}  // namespace brenvik::shell
