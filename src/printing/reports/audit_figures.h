#pragma once
// The figures of one payer's audit: the box totals of its recipients marked
// for printing, the summary lines made of them, and the balance with its
// label and box; the payer's address block as the summary shows it.

#include <array>
#include <cstdint>
#include <string>

#include "dictionary/record_view.h"
#include "runtime/decimal.h"

namespace brenvik::printing::reports {

struct AuditFigures {
  runtime::Decimal box14, box15, box17, box20, box22, box26;
  runtime::Decimal line27;  // nothing adds to it: the employer's share is not kept
  runtime::Decimal line19;  // the employer's EI premiums: the box-17 total
  runtime::Decimal line80;  // total deductions reported
  runtime::Decimal balance;
  std::int32_t slips = 0;
  std::uint32_t usa_addresses = 0;

  AuditFigures();
  // Adds one recipient (the Employee record) and works the lines out again
  // against the payer's remittances.
  void add(const dictionary::RecordView& employee, const runtime::Decimal& remittance);
};

// The balance line: "Difference" without a box between -1.99 and 1.99,
// "BALANCE DUE" with box 86 above, "REFUND DUE" with box 84 below.
struct BalanceTexts {
  std::string label;
  std::string box;
};
BalanceTexts balance_texts(const runtime::Decimal& balance, bool french);

using AddressBlock = std::array<std::string, 6>;

// Blank lines removed working upwards: each blank line takes the lines below
// it up one place, the last line becoming blank.
AddressBlock without_blank_lines(AddressBlock lines);

// The payer's slip name and address as six lines; `country` is the
// description of the payer's country, used for an address outside Canada
// and the United States (province "ZZ").
AddressBlock payer_address(const dictionary::RecordView& payer, const std::string& country);

}  // namespace brenvik::printing::reports
