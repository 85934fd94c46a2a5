/*
 * Works out what follows from the other fields of an employee record: the sort name, boxes 14 and
 * 30, the print flag, and the texts shown for the record. No state is kept between calls;
 * everything is read from, and stored through, the RecordView passed in, which writes the record
 * although it is const. The print flag reads the stored box 14 and the "Other information" count
 * the stored box 30, so derive_employee_boxes has to run before them once a part of either sum has
 * changed.
 */
#include "records/employee_rules.h"

#include <optional>

namespace brenvik::records {
namespace {

using runtime::Decimal;

// Only trailing blanks go; leading ones stay. Text of nothing but blanks becomes empty.
std::string clipped(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// Empty text counts as blank too.
bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

Decimal sum(const dictionary::RecordView& e, std::initializer_list<std::string_view> boxes) {
  Decimal total = Decimal::from_cents(0);
  for (std::string_view box : boxes) total = total + e.decimal(box);
  return total;
}

constexpr std::string_view kBox14 = "T4E_14_TOTALBENEFITSPAID";
constexpr std::string_view kBox30 = "T4E_30_TOTALREPAYMENT";

}  // namespace

std::string employee_sort_name(std::string_view surname, std::string_view given, std::string_view initial) {
  std::string name = clipped(surname) + ", " + clipped(given) + " " + std::string(initial);
  // With all three parts empty the joined text is ",  ", which clips to the single character ",",
  // so the key is left empty instead.
  if (clipped(name).size() < 2) return {};
  name = clipped(name);
  if (name.size() > 45) name.resize(45);
  return name;
}

void derive_employee_names(const dictionary::RecordView& e) {
  e.set_text("NAME_01", employee_sort_name(e.text("SURNAME_1"), e.text("GIVEN_1"), e.text("INITIAL_1")));
  e.set_text("NAME_02", "");
}

// Box 14 is written first and put back if box 30 is refused, so the caller sees both stored or
// neither.
std::optional<DerivedOverflow> derive_employee_boxes(const dictionary::RecordView& e) {
  const Decimal box14 = sum(e, {"T4E_15_REGULARBENEFITS", "T4E_17_EMPLOYMENTBENEFITS", "T4E_18_TAXEXEMPTBENEFITS",
                                "T4E_33_CONSOLIDATEDREVENUE", "T4E_36_QUEPARENTAL"});
  const Decimal box30 = sum(e, {"T4E_26_OVERPAYMENTREPAID", "T4E_27_REVERSAL_INCOMETAX"});
  // Both are tried on a copy first, so that a refusal leaves the record as it was.
  const Decimal old14 = e.decimal(kBox14);
  if (!e.set_decimal(kBox14, box14)) return DerivedOverflow{std::string(kBox14)};
  if (!e.set_decimal(kBox30, box30)) {
    // Box 14 already holds the new sum here; without this the record would keep a box 14 from a
    // failed call.
    e.set_decimal(kBox14, old14);
    return DerivedOverflow{std::string(kBox30)};
  }
  return std::nullopt;
}

std::uint8_t employee_print_flag(const dictionary::RecordView& e) {
  for (std::string_view box : {"T4E_14_TOTALBENEFITSPAID", "T4E_15_REGULARBENEFITS", "T4E_17_EMPLOYMENTBENEFITS",
                               "T4E_20_TUITIONTAXABLE", "T4E_21_TUITIONNONTAXABLE", "T4E_23_INCOMETAXQUE",
                               "T4E_22_INCOMETAX", "T4E_18_TAXEXEMPTBENEFITS", "T4E_26_OVERPAYMENTREPAID"}) {
    // Strictly above zero: a negative amount does not ask for a slip.
    if (e.decimal(box) > Decimal{}) return 1;
  }
  return 0;
}

// Seven boxes are tested for six places, so the answer can be 7, above kOtherInformationPlaces; it
// is not capped here.
int other_information_count(const dictionary::RecordView& e) {
  int count = 0;
  for (std::string_view box : {"T4E_18_TAXEXEMPTBENEFITS", "T4E_24_NONRESIDENTTAX", "T4E_26_OVERPAYMENTREPAID",
                               "T4E_27_REVERSAL_INCOMETAX", "T4E_30_TOTALREPAYMENT", "T4E_33_CONSOLIDATEDREVENUE",
                               "T4E_36_QUEPARENTAL"}) {
    if (e.decimal(box) > Decimal{}) ++count;
  }
  return count;
}

// Blank name and address fields leave no gap, as n moves on only when a line is filled. City,
// province and postal code share the line after the last one filled.
std::array<std::string, 5> employee_panel_lines(const dictionary::RecordView& e) {
  std::array<std::string, 5> lines;
  std::size_t n = 0;
  for (std::string_view field : {"NAME_01", "NAME_02", "ADDR_01", "ADDR_02"}) {
    const std::string value = e.text(field);
    if (!blank(value)) lines[n++] = value;
  }
  // At most four lines are filled above, so line n exists.
  if (!blank(e.text("CITY"))) lines[n] = e.text("CITY");
  // Province "ZZ" leaves out the postal code as well. Otherwise "Ottawa" with "ON" gives "Ottawa
  // ON  " and then the code.
  if (e.text("PROV") != "ZZ") lines[n] = clipped(lines[n]) + "  " + e.text("PROV") + "  " + e.text("PCODE");
  for (std::string& line : lines) {
    line = clipped(line);
    if (line.size() > 45) line.resize(45);
  }
  return lines;
}

std::string employee_field_label(std::string_view field) { return "EMP:" + std::string(field); }

std::string decimal_range_text(const dictionary::RecordView& e, std::string_view field) {
  const dictionary::FieldDecl& f = e.field(field);
  // A length of 4 bytes gives 2 * 4 - 1 = 7 digits. The loop then makes 10000000, and one less
  // with 2 places is 99999.99.
  const int digits = static_cast<int>(2 * f.length - 1);
  Decimal::Coefficient highest = 1;
  for (int i = 0; i < digits; ++i) highest *= 10;
  const Decimal top = Decimal::of(highest - 1, f.places);
  return top.negated().to_string() + " .. " + top.to_string();
}

}  // namespace brenvik::records
