/*
 * Looks up a job by its code in a small fixed table and gives its name in the language asked for.
 * job_name goes through find_job, so both agree on which codes are known.
 */
#include "records/job_codes.h"

#include <array>

namespace brenvik::records {
namespace {

// A hex escape swallows every hex digit after it, so a literal is split where the next letter is
// one, as in "Donn\xE9" "es"; before a letter such as "r" or "t" no split is needed.
constexpr std::array<JobCode, 8> kJobs{{
    {job::kTransferData, "Transfer Data", "Transfert des Donn\xE9" "es"},
    {job::kAuditReport, "Audit Report - T4E", "Rapport V\xE9rification - T4E"},
    {job::kRecipientList, "Recipient List", "Liste des B\xE9n\xE9" "ficiaires"},
    {job::kReconciliation, "Reconciliation Report", "Rapport R\xE9" "conciliation"},
    {job::kInternetFile, "Make RevCan T4E Diskette", "Faire Disquette RevCan T4E"},
    {job::kPayerLabels, "Mailing Labels", "\xC9tiquettes d'adresse"},
    {job::kT4ESlips, "T4E Slips", "Feuillets T4E"},
    {job::kRecipientLabels, "Mailing Labels", "\xC9tiquettes d'adresse"},
}};

}  // namespace

std::optional<JobCode> find_job(std::int16_t code) {
  for (const JobCode& j : kJobs)
    if (j.code == code) return j;
  return std::nullopt;
}

// The view points at literal text, so it outlives the local copy of the entry.
std::string_view job_name(std::int16_t code, std::uint8_t language) {
  const std::optional<JobCode> j = find_job(code);
  if (!j) return {};
  // Any language but 1 gives English.
  return language == 1 ? j->french : j->english;
}

}  // namespace brenvik::records
