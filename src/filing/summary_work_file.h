#pragma once
// The summary work file "RCSumsT4E" read back: one entry per payer filed by
// the last run, as the filing reports print them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "filing/filing_result.h"
#include "filing/record_slots.h"
#include "runtime/decimal.h"

namespace brenvik::filing {

struct FiledSummary {
  std::string payer_user_id;  // PYR:USER_ID
  std::string remittance;     // "123456789RP0001"
  std::string name;           // SLIPNAME_01
  std::string year;
  std::uint32_t slips = 0;
  // Totals of boxes 14, 15, 17, 20, 21, 22, 23 and 24, in this order.
  static constexpr std::array<int, 8> kBoxes{14, 15, 17, 20, 21, 22, 23, 24};
  std::array<runtime::Decimal, 8> totals{};
};

// One record of the work file (its buffer as read); false when it is no
// summary or its digits are not digits.
bool summary_from_record(ConstImage record, FiledSummary& out);

// Reads the work file through the binary driver; a record that is not a
// summary, or digits that are not digits, fail the read.
FilingResult read_summary_work_file(std::vector<FiledSummary>& out, std::uint8_t language = 0);

}  // namespace brenvik::filing
