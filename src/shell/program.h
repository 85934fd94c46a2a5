#pragma once
// The program's entry point as the executable sees it.

#include "runtime/window_system.h"

namespace brenvik::shell {

// Runs the program's main procedure on a runtime thread of its own (thread 1
// when nothing else was started first) and blocks the caller until the main
// frame has closed and every procedure thread has ended; answers 0, or 1
// when the main procedure ended by an exception (a fatal message). Call it
// from a thread the runtime did not start (not the front end's GUI thread:
// the front end must keep serving the window system while this waits).
// `splash`: the splash window opens with the frame (a script driver leaves
// it out: its timer and the operator browse it may start would stand before
// every script).
int run_program(runtime::WindowSystem& system, bool splash = true);

}  // namespace brenvik::shell
