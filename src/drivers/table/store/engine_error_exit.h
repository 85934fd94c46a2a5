#pragma once
// The engine's single error exit, as the driver entry sees it. Inside the
// engine a failed check raises an EngineFault (raise_engine_fault); the entry
// runs every operation at a recovery point (run_at_recovery_point) which
// catches the fault and turns it into the operation's answer, "File System
// Error", plus the file-error code and text the runtime shows.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "drivers/table/store/engine_fault.h"
#include "runtime/error_codes.h"

namespace brenvik::table {

// The runtime's message text is cut to this many characters for the report.
inline constexpr std::size_t kFileErrorTextLimit = 219;

// Remembers, for the current thread, the table file it opened last (what makes
// a later fault read as possible data corruption).
void note_table_file_opened(std::string name);
// Empty while the current thread has opened no table file.
const std::string& last_table_file_opened();
// Back to "no table file opened" for the current thread (a thread's end).
void forget_table_files_opened();

struct FileErrorReport {
  int status = 0;     // the engine status
  std::string code;   // the status as decimal text: the runtime's file-error code
  std::string text;   // the runtime's file-error text
};

// The report for `status`: `message_text` (the runtime's message 4101 when
// it has one, cut to kFileErrorTextLimit characters); without it, "Possible
// data corruption in file" once this thread opened a table file, else
// "Brisquet File Driver Error".
FileErrorReport file_error_report(int status, std::string_view message_text = {});

struct EngineOutcome {
  int answer = 0;                        // 0, or runtime::kFileSystemError after a fault
  std::optional<FileErrorReport> fault;  // set after a fault
};

// Runs `operation` (which answers an int error code) and catches an engine
// fault raised inside it. Only EngineFault is caught: anything else is a bug
// and goes on up.
template <class Operation>
EngineOutcome run_at_recovery_point(Operation&& operation, std::string_view message_text = {}) {
  try {
    return {std::forward<Operation>(operation)(), std::nullopt};
  } catch (const EngineFault& fault) {
    return {runtime::kFileSystemError, file_error_report(fault.status(), message_text)};
  }
}

}  // namespace brenvik::table
