// Brenvik15: the main thread runs only the Qt event loop; the program runs
// on its own threads and talks to the screen through the window model.

#include "gui/application.h"
#include "runtime/window_system.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  brenvik::runtime::WindowSystem system;
  return brenvik::gui::run_application(argc, argv, system, [](brenvik::runtime::WindowSystem& s) {
    return brenvik::shell::run_program(s);
  });
}
