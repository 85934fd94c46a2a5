#pragma once
// The slip run: after the slips are selected and the copies chosen, prints
// the copies asked in the order recipient (two to a page), government, payer,
// office, extra (three to a page).
//
//   before    every selected slip is checked: a slip whose values do not fit
//             their boxes would print cut or as '#' marks, so the run lists
//             those recipients and prints nothing;
//   preview   only the first copy printed is previewed (when the "Global"
//             setting "PreviewFormsT4E" asks for previews); leaving that
//             preview without printing, or cancelling a copy's progress,
//             ends the run;
//   after     when selected entries had lost their recipient or payer, the
//             run says how many slips were not printed.
//
// The preview and cancel flags are the run's own: two runs on two threads
// never see each other's.

#include <cstdint>
#include <string>

#include "printing/form_frame.h"
#include "printing/select_printer.h"

namespace brenvik::runtime {
class WindowSystem;
}

namespace brenvik::printing::slips {

inline constexpr const char* kSlipSection = kT4ESlipsSection;
inline constexpr int kPlainPaper = 2;

// The copies and printer chosen, as the copy dialog stores them in section
// "T4E slips" of Norve.ini.
struct SlipCopies {
  bool government = false;
  bool recipient = false;
  bool payer = false;
  bool office = false;
  bool extra = false;
  int form_type = 0;
  std::int32_t paper_tray = 265;
  std::string printer;
};

// Reads the section; `default_printer` when it names none.
SlipCopies ReadSlipCopies(const std::string& default_printer);

struct SlipRunResult {
  int copies_printed = 0;  // copies whose print job went through
  bool stopped = false;    // a copy was cancelled or its preview left unprinted
  bool refused = false;    // slips that do not fit were found: nothing printed
  long skipped = 0;        // selected entries without recipient or payer (per copy)
};

// Prints the copies asked for the `tagged` slips of the operator's print
// sequence (form type 2 only; any other prints nothing).
SlipRunResult PrintSlipCopies(runtime::WindowSystem& system, const SlipCopies& copies, std::int32_t tagged);

}  // namespace brenvik::printing::slips
