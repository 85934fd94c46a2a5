#pragma once
// Opening a data file for a report procedure straight through the file
// statements, with a fixed recovery policy:
//   1. OPEN with the mode (read/write, deny none when shared).
//   2. Held by another opener (5, or 32 from a driver that says "locked"):
//      "Recover=10" is sent to the driver and the open is tried once more.
//   3. 0 or 52 (already open on this thread): done. 2 (missing): created
//      when allowed (CreateReportFile) unless quiet. 46 (keys must be
//      rebuilt): asks, rebuilds and opens again. 47: "Invalid File".
//   4. Any error left: "File Access Error", then the program ends with
//      "Disk Error".
// A failure never returns to the caller: after its warning the program
// ends (EndProgram), once every thread has closed its files.

#include <cstdint>

#include "runtime/file_control_block.h"

namespace brenvik::framework {

void OpenReportFile(runtime::FileControlBlock& file, bool create_allowed, bool quiet, std::int32_t mode,
                    bool shared);
// Creates the missing file and opens it; answers true when both succeeded
// (on failure it has warned and ends the program).
bool CreateReportFile(runtime::FileControlBlock& file, bool create_allowed, bool quiet, std::int32_t mode,
                      bool shared);

}  // namespace brenvik::framework
