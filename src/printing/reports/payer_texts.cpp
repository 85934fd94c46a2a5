/*
 * Turns raw payer fields into the words printed on the listing reports and keeps no state, so the
 * caller must have the right payer in the record buffer first.
 */
#include "printing/reports/payer_texts.h"

#include <cctype>

namespace brenvik::printing::reports {

std::string data_type_word(std::string_view code, bool french) {
  if (code == "2") return french ? "Modifi\xE9" : "Amended";
  if (code == "3") return french ? "Annul\xE9" : "Cancelled";
  return "Original";
}

PayerHeadings payer_headings(const dictionary::RecordView& payer, bool french) {
  PayerHeadings out;
  const std::string id = payer.text("USER_ID");
  const std::string name = payer.text("SLIPNAME_01");
  out.heading = id.find_first_not_of(' ') == std::string::npos ? name : id + " - " + name;
  // The literal is split because a hex escape takes every hex digit that follows, and the "e"
  // would be read as part of it.
  out.tax_year = (french ? "Ann\xE9" "e d'imposition - " : "Tax year - ") + payer.text("YEAR");
  out.data_type = (french ? "Donn\xE9" "es - " : "Data Type - ") + data_type_word(payer.text("DATAORGAMCXL"), french);
  return out;
}

FilingTexts filing_texts(std::string_view method, bool french) {
  const char c = method.empty() ? '0' : method.front();
  // Only the first character counts: "3" gives Internet and No, "2" gives Paper and Yes.
  const int number = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : 0;
  FilingTexts out;
  out.filing = number > 2 ? "Internet" : (french ? "Papier" : "Paper");
  if (number % 2 == 1)
    out.done = french ? "Non" : "No";
  else
    out.done = french ? "Oui" : "Yes";
  return out;
}

std::string payer_name(const dictionary::RecordView& payer) {
  return payer.text("SLIPNAME_01") + " " + payer.text("SLIPNAME_02");
}

}  // namespace brenvik::printing::reports
