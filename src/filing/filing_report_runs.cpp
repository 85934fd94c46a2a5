/*
 * Builds each filing report for the given return name and runs it through the shared listing
 * frame, passing the frame's response back.
 */
#include "filing/filing_reports.h"

namespace brenvik::filing {

std::uint8_t RevCanRptInternal(runtime::WindowSystem& system, const std::string& return_name) {
  InternalReport report(return_name);
  return printing::RunListingReport(system, report);
}

std::uint8_t RevCanRptTransmittal(runtime::WindowSystem& system, const std::string& return_name) {
  TransmittalReport report(return_name);
  return printing::RunListingReport(system, report);
}

}  // namespace brenvik::filing
