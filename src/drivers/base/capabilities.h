#pragma once
// A driver's capability lists: the operations it offers and the field types
// it stores, as the registration record publishes them (a one-byte count and
// that many operation codes, then a one-byte count and that many type codes).
//
// The operation list is built from the driver's handler table, never written
// by hand: a code is offered exactly when it has a handler, so what the list
// says and what the entry dispatches cannot drift apart. The lists only
// answer GET_PROPERTY; dispatch never consults them.
//
// A driver may give a listing order (the order its published list has
// always had): handled codes appear in that order, handled codes the order
// leaves out follow in ascending order, and codes of the order without a
// handler are left out.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drivers/base/driver_opcode.h"
#include "runtime/field_description.h"

namespace brenvik::drivers {

// GET_PROPERTY at index 0 with the code to look up as the index argument:
// 29512 asks whether an operation is offered, 29513 whether a type is stored.
inline constexpr int kPropertyOffersOperation = 29512;
inline constexpr int kPropertyStoresType = 29513;

class CapabilityLists {
 public:
  // Throws std::invalid_argument for an operation code outside 1..108, a
  // type code outside 1..31, or a code given twice (two handlers for one
  // code, or a type listed twice).
  static CapabilityLists build(std::span<const DriverOpcode> handled,
                               std::span<const runtime::TypeCode> stored,
                               std::span<const DriverOpcode> listing_order = {});

  const std::vector<std::uint8_t>& operations() const { return operations_; }
  const std::vector<std::uint8_t>& types() const { return types_; }

  // Any int is a fair question; codes outside a byte are never offered.
  bool offers(int operation) const;
  bool stores(int type) const;

  // The published form: count, operation codes, count, type codes.
  std::vector<std::uint8_t> bytes() const;

 private:
  std::vector<std::uint8_t> operations_;
  std::vector<std::uint8_t> types_;
};

// The answer to GET_PROPERTY from the lists. `property` is the popped
// property string: the property number in decimal (blanks around it are
// ignored). 29512 and 29513 answer "1" or "0" for the code in `index`;
// every other property is declined (nullopt) for the next answerer.
std::optional<std::string> capability_property(const CapabilityLists& lists,
                                               std::string_view property, std::int32_t index);

// The table driver's published list: its 73 operations in their long-
// standing order, and the 17 types it stores. CLEAR and COUNTRECORDS have
// handlers too but are not in this order; built through it they follow the
// 73 as 82, 95.
inline constexpr std::array<DriverOpcode, 73> kTableDriverListingOrder = [] {
  constexpr std::array<int, 73> codes{
      1,  4,  2,  5,  3,  6,  52, 14, 7,  8,  9,  10, 11, 12, 57, 13, 29, 15, 16,
      17, 72, 86, 18, 19, 20, 21, 22, 23, 24, 65, 25, 26, 27, 28, 61, 62, 31, 30,
      54, 32, 33, 66, 67, 36, 37, 38, 63, 64, 40, 60, 41, 42, 43, 44, 47, 45, 46,
      71, 85, 48, 49, 56, 50, 58, 34, 75, 76, 77, 78, 79, 98, 99, 102};
  std::array<DriverOpcode, 73> ops{};
  for (std::size_t i = 0; i < codes.size(); ++i) ops[i] = static_cast<DriverOpcode>(codes[i]);
  return ops;
}();

inline constexpr std::array<runtime::TypeCode, 17> kTableDriverStoredTypes{
    runtime::TypeCode::Byte,    runtime::TypeCode::Short,   runtime::TypeCode::UShort,
    runtime::TypeCode::Date,    runtime::TypeCode::Time,    runtime::TypeCode::Long,
    runtime::TypeCode::ULong,   runtime::TypeCode::SReal,   runtime::TypeCode::Real,
    runtime::TypeCode::Decimal, runtime::TypeCode::String,  runtime::TypeCode::CString,
    runtime::TypeCode::PString, runtime::TypeCode::Memo,    runtime::TypeCode::Blob,
    runtime::TypeCode::Group,   runtime::TypeCode::Array,
};

// The table driver's lists from its handler table's codes.
CapabilityLists table_driver_capabilities(std::span<const DriverOpcode> handled);

}  // namespace brenvik::drivers
