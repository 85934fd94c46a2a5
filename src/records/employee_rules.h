#pragma once
// The derived fields and the slip rules of one employee record (a T4E
// recipient), over the record buffer as a RecordView of the employee layout.
//
//   sort name  surname, ", ", given name, " ", initial (trailing blanks of
//              each part dropped); blank when that gives fewer than two
//              characters. Cut to the field's 45 characters: it is only the
//              key of the name order.
//   box 14     box 15 + 17 + 18 + 33 + 36, box 30 = box 26 + 27.
//   print flag 1 when any of boxes 14, 15, 17, 20, 21, 23, 22, 18, 26 is above
//              zero; boxes 24, 27, 30, 33 and 36 alone print no slip.
//   the slip's "Other information" area has six places for the boxes 18,
//              24, 26, 27, 30, 33 and 36 above zero.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dictionary/record_view.h"

namespace brenvik::records {

inline constexpr int kOtherInformationPlaces = 6;

std::string employee_sort_name(std::string_view surname, std::string_view given, std::string_view initial);

// A derived box whose sum does not fit its field.
struct DerivedOverflow {
  std::string field;  // the layout's name, e.g. "T4E_14_TOTALBENEFITSPAID"
};

// Computes box 14 and box 30 and stores both, or neither when one does not
// fit (answered as the field that does not).
std::optional<DerivedOverflow> derive_employee_boxes(const dictionary::RecordView& employee);
// The sort name into NAME_01, NAME_02 blank.
void derive_employee_names(const dictionary::RecordView& employee);
std::uint8_t employee_print_flag(const dictionary::RecordView& employee);
// How many boxes of the "Other information" area are above zero.
int other_information_count(const dictionary::RecordView& employee);

// The five lines of the browse's name-and-address panel.
std::array<std::string, 5> employee_panel_lines(const dictionary::RecordView& employee);

// The name messages give a field: "EMP:T4E_07_RepaymentRate" style is the
// file's own; derived names use the prefix and the layout's name.
std::string employee_field_label(std::string_view field);
// "-99999.99 .. 99999.99": the values a DECIMAL field of the layout holds.
std::string decimal_range_text(const dictionary::RecordView& employee, std::string_view field);

}  // namespace brenvik::records
