/*
 * Opens a report's file, creating a missing one or rebuilding invalid keys on the user's consent,
 * and ends the program after a message when the file cannot be had. OpenReportFile tries first and
 * may pass a missing file to CreateReportFile; both open through open_once. The thread's error
 * state carries each step's result: it is cleared before a step and read by the message after it,
 * so nothing in between may disturb it.
 */
#include "framework/report_file.h"

#include <string>

#include "framework/error_reporter.h"
#include "framework/program_end.h"
#include "platform/path_text.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"
#include "runtime/thread_context.h"

namespace brenvik::framework {
namespace {

// With `shared` set, this replaces whatever mode the caller passed.
constexpr std::int32_t kSharedMode = 0x42;

runtime::ErrorState& errors() { return runtime::current_thread_context().errors(); }

// The runtime's description of the last error and its code; for an error of
// the driver itself, the driver's own text and code.
std::string error_text() {
  const runtime::ErrorState& e = errors();
  // A driver error without a text of its own falls through to the runtime's description, so the
  // message still says something.
  if (e.error_code() == runtime::kFileSystemError && !e.file_error_text().empty())
    return e.file_error_text() + " (" + e.file_error_code() + ")";
  return e.error_text() + " (" + std::to_string(e.error_code()) + ")";
}

// The file's name as the messages show it (text, not the system's bytes).
std::string name_of(runtime::FileControlBlock& file) {
  // The messages join error_text() and name_of() in one expression, and C++ does not fix which
  // runs first. Whatever the calls below do to the error state must therefore be undone, or the
  // message could show the wrong error.
  const runtime::ErrorState saved = errors().save();
  std::string name = runtime::file_name(file);
  if (name.empty()) name = runtime::make_cstring(file.file_name, file.file_name_length).value_or("");
  errors().restore(saved);
  return platform::path_text(name);
}

unsigned warn(std::string title, std::string text, runtime::MessageIcon icon = runtime::MessageIcon::exclamation,
              unsigned buttons = runtime::kButtonOk, unsigned default_button = runtime::kButtonOk) {
  runtime::MessageBoxRequest box;
  box.title = std::move(title);
  box.text = std::move(text);
  box.icon = icon;
  box.buttons = buttons;
  box.default_button = default_button;
  return error_reporter().Show(std::move(box));
}

// Switch cases that finish with this call carry no break: EndProgram does not come back, so
// control cannot run into the next case.
[[noreturn]] void warn_and_end(std::string title, std::string text, std::string end_text) {
  warn(std::move(title), std::move(text));
  EndProgram(std::move(end_text));
}

int open_once(runtime::FileControlBlock& file, std::int32_t mode) {
  errors().clear_error();
  runtime::file_open(file, mode);
  const int rc = errors().error_code();
  // A file that is open already counts as a success. The error is cleared too, because
  // OpenReportFile looks at the error state as well as the returned code.
  if (rc == runtime::kFileAlreadyOpen) {
    errors().clear_error();
    return 0;
  }
  return rc;
}

}  // namespace

bool CreateReportFile(runtime::FileControlBlock& file, bool, bool, std::int32_t mode, bool shared) {
  if (shared) mode = kSharedMode;
  // The create and the open are one step where the driver can: a file that
  // another station made meanwhile is opened, never replaced.
  if (open_once(file, mode | runtime::kOpenCreateWhenMissing) == 0) return true;
  // Still "not found" after an open that may create means the driver did not create the file in
  // that step; only then is the separate create below tried. Any other error ends the program.
  if (errors().error_code() != runtime::kFileNotFound) {
    warn_and_end("File Creation Error", "Error: (" + error_text() + ") creating " + name_of(file) +
                                            ".  Press OK to end this application.",
                 "File Creation Error!");
  }
  errors().clear_error();
  runtime::file_create(file);
  if (errors().error_code() != 0) {
    warn_and_end("File Creation Error", "Error: (" + error_text() + ") creating " + name_of(file) +
                                            ".  Press OK to end this application.",
                 "File Creation Error!");
  }
  // The file exists by now, so it is opened in the plain mode, without the create flag.
  if (open_once(file, mode) != 0) {
    warn_and_end("File Creation Error", "Error: (" + error_text() + ") opening created file:" + name_of(file) +
                                            ".  Press OK to end this application.",
                 "File Creation Error!");
  }
  return true;
}

void OpenReportFile(runtime::FileControlBlock& file, bool create_allowed, bool quiet, std::int32_t mode,
                    bool shared) {
  if (shared) mode = kSharedMode;
  int rc = open_once(file, mode);
  // A locked or refused file gets one more try after the driver command. open_once clears any
  // error the command left, and the switch judges the second result just as it would the first.
  if (rc == runtime::kFileAlreadyLocked || rc == runtime::kAccessDenied) {
    runtime::file_send(file, "Recover=10");
    rc = open_once(file, mode);
  }
  switch (rc) {
    case 0:
      return;
    case runtime::kFileNotFound:
      if (quiet) break;
      if (create_allowed) {
        // The answer needs no check: CreateReportFile either returns true or ends the program.
        CreateReportFile(file, create_allowed, quiet, mode, shared);
        return;
      }
      warn_and_end("File Creation Error", "Error: (" + error_text() + ") creating " + name_of(file) +
                                              ".  Press OK to end this application.",
                   "File Creation Error!");
    case runtime::kKeyFileMustBeRebuilt: {
      const unsigned answer =
          warn("Invalid Key", name_of(file) + " key file is invalid.  Do you want to rebuild the key?",
               runtime::MessageIcon::question, runtime::kButtonYes | runtime::kButtonNo, runtime::kButtonYes);
      // Anything but Yes ends the program, since the file cannot be opened with its keys invalid.
      if (answer != runtime::kButtonYes) EndProgram("Invalid Key!");
      errors().clear_error();
      runtime::file_build(file);
      if (errors().error_code() != 0) {
        warn_and_end("Key Rebuild Error", "Error: (" + error_text() + ") repairing key for " + name_of(file) +
                                              ".  Press OK to end this application.",
                     "Error Rebuilding Key!");
      }
      // This result is judged after the switch, not by it, so keys still invalid after a rebuild
      // end the program instead of asking the user again.
      rc = open_once(file, mode);
      break;
    }
    case runtime::kInvalidRecordDeclaration:
      warn_and_end("Invalid File", "Error: (" + error_text() + ") accessing " + name_of(file) +
                                       ".  Press OK to end this application.",
                   "Invalid File!");
    default:
      break;
  }
  // Only a rebuild followed by a good open gets here with success; an open that worked at once has
  // returned from the switch.
  if (errors().error_code() == 0 && rc == 0) return;
  warn("File Access Error", "File (" + name_of(file) + ") could not be opened.  Error: " + error_text() + ".");
  EndProgram("Disk Error");
}

}  // namespace brenvik::framework
