#pragma once
// The progress window of a listing report (162 by 64 dialog units) and the
// texts it shows while the report reads.

#include <string>

#include "runtime/window.h"

namespace brenvik::printing {

enum ListingProgressControl : int {
  kProgressBar = 1,
  kProgressBigText = 2,  // a large bold text, left blank
  kProgressUserLine = 3,
  kProgressText = 4,
  kProgressCancel = 5,
};

// Escape presses Cancel.
runtime::WindowSpec ListingProgressSpec(const std::string& title, const std::string& user_line,
                                        const std::string& progress_text);

// The whole percentage of `read` out of `to_read`, 0 to 100; 0 while there
// is nothing to read (an empty file never divides by zero).
int PercentRead(long read, long to_read);

// "  7% Completed": the percentage three digits wide, then the text.
std::string PercentText(int percent, const std::string& text);
// "42  Records Read".
std::string RecordsText(long read, const std::string& text);

}  // namespace brenvik::printing
