/*
 * Composes the lines of a mailing label from a payer's or a recipient's address. Both builders
 * choose between a domestic and a foreign layout by the province, then cut each finished line to
 * the label's length.
 */
#include "printing/labels/label_address.h"

namespace brenvik::printing::labels {

namespace {

// The province value that selects the foreign layout.
constexpr const char* kForeign = "ZZ";

// Removes trailing spaces only, so padded fields can be joined or compared.
std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

}  // namespace

std::string LabelLine(std::string text) {
  if (text.size() > static_cast<std::size_t>(kLineLength)) text.resize(kLineLength);
  return text;
}

AddressLines PayerLines(const PayerAddress& p, const CountryName& country) {
  AddressLines lines{p.name_1, p.name_2, p.address_1, p.address_2, {}, {}};
  if (trimmed(p.province) != kForeign) {
    // A city of "Ottawa   " with province "ON" gives "Ottawa,  ON".
    lines[4] = trimmed(p.city) + ",  " + p.province;
    lines[5] = p.postal_code;
  } else {
    lines[4] = trimmed(p.city) + "   " + p.postal_code;
    // Without a lookup function the country line stays empty.
    lines[5] = country ? country(p.country) : std::string();
  }
  for (std::string& line : lines) line = LabelLine(std::move(line));
  return lines;
}

AddressLines RecipientLines(const RecipientAddress& r, const CountryName& country) {
  AddressLines lines{};
  // A blank initial is left out, so it adds no extra spaces between the names.
  lines[0] = blank(r.initial) ? trimmed(r.given) + " " + trimmed(r.surname)
                              : trimmed(r.given) + " " + r.initial + " " + r.surname;
  lines[1] = r.name_2;
  lines[2] = r.address_1;
  lines[3] = r.address_2;
  if (trimmed(r.province) != kForeign) {
    lines[4] = trimmed(r.city) + ",  " + r.province;
    lines[5] = r.postal_code;
  } else {
    lines[4] = trimmed(r.city) + "   " + r.postal_code;
    const std::string name = country ? trimmed(country(r.country)) : std::string();
    lines[5] = name.empty() ? r.postal_code : name + " " + r.postal_code;
  }
  // Cut after joining, so the composed lines are limited as well.
  for (std::string& line : lines) line = LabelLine(std::move(line));
  return lines;
}

}  // namespace brenvik::printing::labels
