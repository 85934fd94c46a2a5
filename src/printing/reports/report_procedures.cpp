/*
 * Runs each report as a local object of its procedure, after the operator's steps it needs; a step
 * that yields nothing ends the procedure before the report is built.
 */
#include "printing/reports/report_procedures.h"

#include "printing/listing_frame.h"
#include "printing/reports/audit_report.h"
#include "printing/reports/employee_list_report.h"
#include "printing/reports/payer_status_report.h"
#include "printing/reports/recon_report.h"
#include "printing/reports/select_recon_items.h"
#include "records/job_codes.h"
#include "records/tag_payers.h"

namespace brenvik::printing::reports {

void RptPayerStatus(runtime::WindowSystem& system) {
  PayerStatusReport report;
  RunListingReport(system, report);
}

void RptEmployeeList(runtime::WindowSystem& system, std::uint8_t start_mode) {
  if (records::TagPayers(system, records::job::kRecipientList, true) == 0) return;
  EmployeeListReport report(start_mode);
  RunListingReport(system, report);
}

void RptRecon(runtime::WindowSystem& system, std::uint8_t start_mode) {
  // ReconReport filters the tags by this same job code; with another code here it would not find
  // the payers just tagged.
  if (records::TagPayers(system, records::job::kReconciliation, true) == 0) return;
  ReconChoice choice{};
  // choice is filled only when the dialog answers 1; otherwise it is still all zeros, which would
  // list no recipient.
  if (SelectReconItems(system, &choice) != 1) return;
  ReconReport report(start_mode, choice);
  RunListingReport(system, report);
}

void RptAuditT4E(runtime::WindowSystem& system) {
  AuditReport report;
  RunListingReport(system, report);
}

void PrintAuditT4E(runtime::WindowSystem& system, std::uint8_t start_mode) {
  // A start mode other than 1 does nothing, not even the tagging.
  if (start_mode != 1) return;
  if (records::TagPayers(system, records::job::kAuditReport, true) == 0) return;
  RptAuditT4E(system);
}

}  // namespace brenvik::printing::reports
