#pragma once
// The texts of the listing frame's progress window, questions and notes,
// read at the start of every run from the section "DISPLAY STRINGS 2.0" of
// the report's settings file; each key missing there keeps its default.
// In a text, "|" is a line break; in a button set it separates the buttons.

#include <string>

namespace brenvik::printing {

inline constexpr const char* kDisplayStringsSection = "DISPLAY STRINGS 2.0";

struct ListingTexts {
  std::string progress_title_preview = "Generating Report";
  std::string progress_title_print = "Printing Report";
  std::string percent_text = "% Completed";
  std::string records_text = "Records Read";
  std::string user_line;
  std::string cancel_sure_title = "Question";
  std::string cancel_sure_text = "Are you sure you want to CANCEL this Report?";
  std::string partial_title = "Question";
  std::string partial_text = "Report Cancellation Requested!||Preview Report generated so far?";
  std::string nothing_to_preview_title = "NOTE...";
  std::string nothing_to_preview_text = "Nothing to Preview.";
  std::string nothing_to_print_title = "NOTE...";
  std::string nothing_to_print_text = "Nothing to Print.";
  // The button sets; the window model's message boxes show their own
  // captions, so these are read for the settings file's sake only.
  std::string buttons_yes_no = "&Yes|&No";
  std::string buttons_yes_no_ignore = "&Yes|&No|&Ignore";
  std::string buttons_ok = "&Ok";
};

// The texts of `settings_file` (a settings-file name as get_ini takes it),
// `user_line` being the report's default of the progress window's user line.
ListingTexts ReadListingTexts(const std::string& settings_file, const std::string& user_line);

// A text as a message box shows it: each "|" a line break.
std::string MessageText(std::string text);

}  // namespace brenvik::printing
