#pragma once
// The progress window of a filing pass: "Processing Records", the
// percentage done ("37% Completed") and Cancel. The pass runs on a worker
// thread of its own (with its own file objects) while the window's loop runs
// on the calling thread, so Cancel is answered while the pass works: the
// pass's next Advance answers false and it stops before its next record.
// The window closes when the pass has ended, cancelled or not, so nothing
// the pass wrote is left half done behind a closed window.

#include <functional>

#include "filing/filing_progress.h"
#include "runtime/window_system.h"

namespace brenvik::filing {

// Runs `pass` to its end; answers whether the operator pressed Cancel.
bool RunWithProgress(runtime::WindowSystem& system, const std::function<void(FilingProgress&)>& pass);

}  // namespace brenvik::filing
