/*
 * Each function builds a fresh report on the stack, runs it through the shared listing frame and
 * passes the response back.
 */
#include "filing/filing_reports.h"

namespace brenvik::filing {

std::uint8_t RevCanRptInternal(runtime::WindowSystem& system) {
  InternalReport report;
  return printing::RunListingReport(system, report);
}

std::uint8_t RevCanRptTransmittal(runtime::WindowSystem& system) {
  TransmittalReport report;
  return printing::RunListingReport(system, report);
}

}  // namespace brenvik::filing
