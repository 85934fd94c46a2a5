#pragma once
// RevCanInternetFiling: the internet filing of the tax year, from the
// Internet menu, on a thread of its own. In turn, each ending the run when
// it does not complete: the file-name window, the payer tag list of the
// filing job (the current payer tagged first), the interim return and the
// XML return under the progress window, then the two filing reports.
//
// A step that refuses (a field to fill, a number too wide, no current
// operator for a payer that takes the operator's contact), fails or is
// cancelled says so in a message box naming what to change; nothing of the
// return is left behind and no report prints.

#include "filing/internet_filing.h"
#include "runtime/message_box.h"
#include "runtime/window_system.h"

namespace brenvik::filing {

void RevCanInternetFiling(runtime::WindowSystem& system);

// The box that tells the operator why the run ended (for a result that is
// not written): the reason, then each detail on a line of its own (the
// first twenty, and how many more).
runtime::MessageBoxRequest filing_result_box(const FilingResult& result, std::uint8_t language);

}  // namespace brenvik::filing
