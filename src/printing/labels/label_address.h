#pragma once
// The address block of a payer's or a recipient's label, six lines before
// blank lines are taken out (label_sheet.h places them).
//
// A Canadian address ends with "City,  PR" and the postal code below it; a
// foreign one (province "ZZ") with "City   CODE" and the country below it.
// A recipient's country line repeats the postal code, so that it is on the
// line the post reads last.

#include <cstdint>
#include <functional>
#include <string>

#include "printing/labels/label_sheet.h"

namespace brenvik::printing::labels {

// The country name of a Lookup entry; "" when there is none.
using CountryName = std::function<std::string(std::int64_t entry)>;

struct PayerAddress {
  std::string name_1, name_2, address_1, address_2, city, province, postal_code;
  std::int64_t country = 0;
};

struct RecipientAddress {
  std::string given, initial, surname, name_2, address_1, address_2, city, province, postal_code;
  std::int64_t country = 0;
};

AddressLines PayerLines(const PayerAddress& payer, const CountryName& country);
AddressLines RecipientLines(const RecipientAddress& recipient, const CountryName& country);

// Each line at most kLineLength characters, as the label prints it.
std::string LabelLine(std::string text);

}  // namespace brenvik::printing::labels
