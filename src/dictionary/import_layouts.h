#pragma once
// The two import files: a fixed-column text file and a payroll product's
// comma-separated export. Every field is text.

#include "dictionary/field_pictures.h"
#include "dictionary/record_declaration.h"

namespace brenvik::dictionary::layouts {

inline constexpr std::array kVolqSpecialFields{
    String("SURNAMEGIVEN", 0, 30),
    String("ADDR_01", 30, 38),
    String("CITY", 68, 20),
    String("PROV", 88, 6),
    String("PCODE", 94, 12),
    String("SIN_1", 106, 15),
    String("T4E_17_EMPLOYMENTBENEFITS", 121, 15, pictures::Amount15),
    String("T4E_22_INCOMETAX", 136, 15, pictures::Amount15),
};

inline constexpr RecordLayout kVolqSpecialLayout{kVolqSpecialFields, {}, {}, 151};
static_assert(check_layout(kVolqSpecialLayout));

// The export's nine columns, in column order.
inline constexpr std::array kWickgateFields{
    String("SIN_1", 0, 9),
    String("SURNAME_1", 9, 30),
    String("GIVEN_1", 39, 20),
    String("ADDR_01", 59, 30),
    String("CITY", 89, 26),
    String("PROV", 115, 6),
    String("PCODE", 121, 12),
    String("T4E_17_EMPLOYMENTBENEFITS", 133, 20),
    String("T4E_20_TUITIONTAXABLE", 153, 20),
};

inline constexpr RecordLayout kWickgateLayout{kWickgateFields, {}, {}, 173};
static_assert(check_layout(kWickgateLayout));

}  // namespace brenvik::dictionary::layouts
