/*
 * Sums one payer's audit and words the result. AuditFigures takes recipients one at a time and
 * brings its derived lines up to date after each, so they can be read at any point. balance_texts
 * then turns the balance into a label and box, and payer_address passes its six lines through
 * without_blank_lines to close the gaps.
 */
#include "printing/reports/audit_figures.h"

namespace brenvik::printing::reports {

using runtime::Decimal;

AuditFigures::AuditFigures()
    : box14(Decimal::from_cents(0)),
      box15(box14),
      box17(box14),
      box20(box14),
      box22(box14),
      box26(box14),
      line27(box14),
      line19(box14),
      line80(box14),
      balance(box14) {}

// Box totals accumulate, but the lines and balance are recomputed from them, so each call takes
// the payer's full remittance, not a share of it.
void AuditFigures::add(const dictionary::RecordView& e, const Decimal& remittance) {
  ++slips;
  if (e.text("COUNTRY_CODE") == "USA") ++usa_addresses;
  box14 = box14 + e.decimal("T4E_14_TOTALBENEFITSPAID");
  box20 = box20 + e.decimal("T4E_20_TUITIONTAXABLE");
  box26 = box26 + e.decimal("T4E_26_OVERPAYMENTREPAID");
  box15 = box15 + e.decimal("T4E_15_REGULARBENEFITS");
  box17 = box17 + e.decimal("T4E_17_EMPLOYMENTBENEFITS");
  box22 = box22 + e.decimal("T4E_22_INCOMETAX");
  line19 = box17;
  line80 = box15 + line27 + box17 + line19 + box22;
  balance = line80 - remittance;
}

// Both comparisons are strict: 1.99 and -1.99 still give "Difference", while 2.00 gives box 86.
BalanceTexts balance_texts(const Decimal& balance, bool french) {
  if (balance > Decimal::from_cents(199)) return {french ? "Solde \xE0 payer" : "BALANCE DUE", "86"};
  if (balance < Decimal::from_cents(-199)) return {french ? "Paiement en trop" : "REFUND DUE", "84"};
  return {french ? "Diff\xE9rence" : "Difference", ""};
}

AddressBlock without_blank_lines(AddressBlock lines) {
  auto blank = [](const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; };
  // Starts at the last line but one; going upwards, the lines moved have already been closed up.
  // A, blank, B, blank, C, D becomes A, B, C, D and two blanks.
  for (std::size_t line = lines.size() - 1; line-- > 0;) {
    if (!blank(lines[line])) continue;
    for (std::size_t below = line; below + 1 < lines.size(); ++below) lines[below] = lines[below + 1];
    lines.back().clear();
  }
  return lines;
}

AddressBlock payer_address(const dictionary::RecordView& p, const std::string& country) {
  AddressBlock lines{p.text("SLIPNAME_01"), p.text("SLIPNAME_02"), p.text("SLIPADDR_01"), p.text("SLIPADDR_02")};
  if (p.text("SLIPPROV") != "ZZ") {
    lines[4] = p.text("SLIPCITY") + ",  " + p.text("SLIPPROV");
    lines[5] = p.text("SLIPPCODE");
  } else {
    lines[4] = p.text("SLIPCITY") + "   " + p.text("SLIPPCODE");
    lines[5] = country;
  }
  return without_blank_lines(lines);
}

}  // namespace brenvik::printing::reports
