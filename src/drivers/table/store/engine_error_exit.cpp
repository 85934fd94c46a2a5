/*
 * Keeps one file name per thread and consults it only when a report has no message text, so a name
 * must be noted on the faulting thread before the fault to affect the wording.
 */
#include "drivers/table/store/engine_error_exit.h"

namespace brenvik::table {
namespace {

// Each thread's string starts empty, and noting an empty name counts as none opened.
std::string& opened_in_this_thread() {
  thread_local std::string name;
  return name;
}

}  // namespace

void note_table_file_opened(std::string name) { opened_in_this_thread() = std::move(name); }

const std::string& last_table_file_opened() { return opened_in_this_thread(); }

void forget_table_files_opened() { opened_in_this_thread().clear(); }

FileErrorReport file_error_report(int status, std::string_view message_text) {
  FileErrorReport report;
  report.status = status;
  report.code = std::to_string(status);
  if (!message_text.empty()) {
    // substr stops at the end of shorter text: 300 characters become 219, while 40 stay 40.
    report.text = std::string(message_text.substr(0, kFileErrorTextLimit));
  } else if (!opened_in_this_thread().empty()) {
    report.text = "Possible data corruption in file";
  } else {
    report.text = "Brisquet File Driver Error";
  }
  return report;
}

}  // namespace brenvik::table
