/*
 * Settles how copies are made: asks whether the printer makes them itself, and raises a requested
 * count below 1 to 1.
 */
#include "framework/report_copies.h"

#include <algorithm>

namespace brenvik::framework {

int CopiesSupported(runtime::WindowSystem& system, const runtime::report::PrinterSettings& printer,
                    int property) {
  if (property != kPropertyCopies) return 0;
  return runtime::report::printer_makes_copies(system, printer.device) ? 1 : 0;
}

int HandleCopies(runtime::report::PageQueue& /*queue*/, int copies) {
  return std::max(1, copies);
}

}  // namespace brenvik::framework
