#pragma once
// The process's start: the Qt application on this (the main) thread, the
// front end attached to the window system, and the program on a thread of
// its own. This thread then runs only the Qt event loop, until the program
// returns.

#include <functional>

#include "runtime/window_system.h"

namespace brenvik::gui {

// Answers the program's result (1 when it threw). `argc` and `argv` go to
// Qt, which keeps references to them.
//
// Two hooks for checks from outside, read from the environment:
//   BRENVIK_GUI_SNAPSHOT=file.png  once the frame shows, saves a picture of
//     it: of the whole screen on a real display (X11), of the frame's
//     widgets otherwise.
//   BRENVIK_GUI_EXIT_AFTER_MS=n    n ms after the frame shows (and after the
//     picture, if asked), chooses the model's Exit item, again every 200 ms
//     until the frame closes; message boxes up meanwhile answer their
//     default button.
int run_application(int& argc, char** argv, runtime::WindowSystem& system,
                    const std::function<int(runtime::WindowSystem&)>& program);

}  // namespace brenvik::gui
