#pragma once
// What a step of the filing run answers: done, or why not. A refusal names
// what the operator must change (the reason) and, where there are several,
// each record concerned (the details), so that a window can show them; a
// refused, cancelled or failed step leaves no file of its own behind.

#include <cstdint>
#include <string>
#include <vector>

namespace brenvik::filing {

enum class FilingStatus : std::uint8_t {
  written,         // the step's files are complete
  nothing_to_file, // no tagged payer had a slip to file
  refused,         // the data would give a return the agency refuses; nothing written
  cancelled,       // the operator stopped the pass; nothing left behind
  failed,          // a file could not be opened, read or written; nothing left behind
};

struct FilingResult {
  FilingStatus status = FilingStatus::written;
  std::string reason;                // empty when written
  std::vector<std::string> details;  // one line per record or field concerned

  bool ok() const { return status == FilingStatus::written; }
  static FilingResult refusal(std::string reason, std::vector<std::string> details = {}) {
    return {FilingStatus::refused, std::move(reason), std::move(details)};
  }
  static FilingResult failure(std::string reason) { return {FilingStatus::failed, std::move(reason), {}}; }
};

// "written", "refused", ...: for logs and test traces.
const char* status_name(FilingStatus status);

}  // namespace brenvik::filing
