#pragma once
// The report copies library: how the copies of a report whose pages were
// collected in a page queue are made.
//
// Copies are made exactly once, when the queue is printed: by the printer
// when it makes copies itself (the job carries the count), otherwise by
// print_pages, which hands a printer that makes none every set of pages.
// So the queue is never multiplied here; doing so as well would square the
// copies (3 asked, 9 printed).

#include "runtime/report/page_queue.h"
#include "runtime/report/print_requests.h"

namespace brenvik::runtime {
class WindowSystem;
}

namespace brenvik::framework {

// The printer property asked about: its copy count.
inline constexpr int kPropertyCopies = 31493;

// 1 when `printer` makes the copies of a job itself for `property`
// (kPropertyCopies), 0 otherwise (also for any other property).
int CopiesSupported(runtime::WindowSystem& system, const runtime::report::PrinterSettings& printer,
                    int property);

// Makes the queue ready to print in `copies` copies and answers the copy
// count the print job is to carry (at least 1). Printing the queue with that
// count yields exactly `copies` copies of the report. The page-of-pages texts
// need nothing here: the queue writes them as each page is read, with the
// count of a single copy.
int HandleCopies(runtime::report::PageQueue& queue, int copies);

}  // namespace brenvik::framework
