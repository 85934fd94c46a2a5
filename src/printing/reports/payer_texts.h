#pragma once
// The texts the listing reports make from a payer record: the heading of a
// payer's pages, its tax year and data type, its filing method. Texts are
// Windows-1252, English or French as G:Language asks.

#include <string>
#include <string_view>

#include "dictionary/record_view.h"

namespace brenvik::printing::reports {

// "Original", "Amended" (code "2") or "Cancelled" (code "3"), in French
// "Original", "Modifié", "Annulé".
std::string data_type_word(std::string_view code, bool french);

struct PayerHeadings {
  std::string heading;    // "ID - Name", or the name alone without an identifier
  std::string tax_year;   // "Tax year - 2015"
  std::string data_type;  // "Data Type - Original"
};
PayerHeadings payer_headings(const dictionary::RecordView& payer, bool french);

// The filing method's two texts: "Paper" up to method 2, "Internet" above;
// done "No" for an odd method, "Yes" for an even one. A method that is no
// digit reads as 0 (paper, done).
struct FilingTexts {
  std::string filing;
  std::string done;
};
FilingTexts filing_texts(std::string_view method, bool french);

// The payer's two slip-name lines joined by one blank.
std::string payer_name(const dictionary::RecordView& payer);

}  // namespace brenvik::printing::reports
