#pragma once
// The two slip reports on the form frame: FormT4ESlip2upPlain prints the
// recipient copy two to a page, FormT4ESlip3UpPlain one of the other copies
// three to a page, each over the operator's print sequence of the slip job.
//
// Whether the copy is previewed is the run's own (`preview`), not a program
// global another thread could change meanwhile; so is what the user did with
// the preview (SlipCopyOutcome::preview_left).

#include <cstdint>

#include "printing/form_frame.h"

namespace brenvik::runtime {
class WindowSystem;
}

namespace brenvik::printing::slips {

struct SlipCopyOutcome {
  std::int32_t result = 2;    // 1 the pass completed, 2 cancelled
  bool preview_left = false;  // the preview was left without printing
  // ... with Escape or its close button: no later copy prints
  bool preview_cancelled = false;
  bool printed = false;       // a print job went through with pages
  long skipped = 0;           // print-sequence entries whose recipient or payer is gone
  long slips = 0;             // recipients whose slips printed
};

SlipCopyOutcome FormT4ESlip2upPlain(runtime::WindowSystem& system, const FormArguments& arguments, bool preview);
SlipCopyOutcome FormT4ESlip3UpPlain(runtime::WindowSystem& system, const FormArguments& arguments, bool preview);

}  // namespace brenvik::printing::slips
