#pragma once
// A whole run of brvscript: the program started on the headless window
// model as Brenvik15's main starts it, the script's lines done one by one,
// and the program closed at the end as File > Exit closes it (also after an
// error, so that nothing is left half done).

#include <functional>
#include <istream>
#include <ostream>

#include "runtime/report/scripted_printing.h"
#include "runtime/window_system.h"

namespace brenvik::brvscript {

using Program = std::function<int(runtime::WindowSystem&)>;

// Answers the exit status: 0, or 1 after the first command that could not
// be done, when the program did not start or end, or when it failed.
// Print jobs go to `print_jobs` when given (brvscript writes them as PDF
// files); otherwise they are only reported.
int run_script(std::istream& script, std::ostream& out, const Program& program,
               runtime::report::ScriptedPrinting::JobHandler print_jobs = {});

}  // namespace brenvik::brvscript
