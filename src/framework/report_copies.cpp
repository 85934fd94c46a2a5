#include "framework/report_copies.h"

#include <algorithm>

namespace brenvik::framework {

int CopiesSupported(runtime::WindowSystem& system, const runtime::report::PrinterSettings& printer,
                    int property) {
  if (property != kPropertyCopies) return 0;
  return runtime::report::printer_makes_copies(system, printer.device) ? 1 : 0;
}

void AssignPageOfPages(runtime::report::PageQueue& queue) { queue.resolve_page_counts(); }

int HandleCopies(runtime::report::PageQueue& queue, int copies) {
  // The count of pages is the one of a single copy: known before any set is made.
  AssignPageOfPages(queue);
  return std::max(1, copies);
}

}  // namespace brenvik::framework
