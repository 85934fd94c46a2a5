/*
 * Checks the lists of operations and types that a driver offers, and the text answers to property
 * questions about them. The fixture makes the table driver's lists from a sorted handler table,
 * while the later tests call CapabilityLists::build with small inputs. The central rule is that an
 * operation is offered exactly when it is handled; the order argument decides the sequence and can
 * neither add nor remove a code.
 */
#include "drivers/base/capabilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <vector>

namespace brenvik::drivers {
namespace {

using runtime::TypeCode;

// The cast is unchecked, so this can also make values with no enumerator behind them, such as 0,
// -1 or 280 for the rejection test.
std::vector<DriverOpcode> ops(std::initializer_list<int> codes) {
  std::vector<DriverOpcode> out;
  for (int c : codes) out.push_back(static_cast<DriverOpcode>(c));
  return out;
}

// The table driver's handler table as a dispatcher would hold it: indexed by
// code, so in ascending order, with CLEAR and COUNTRECORDS among the rest.
class TableDriverLists : public ::testing::Test {
 protected:
  static std::vector<DriverOpcode> handled_ascending() {
    std::vector<int> codes{1,  4,  2,  5,  3,  6,  52, 14, 7,  8,  9,  10, 11, 12, 57, 13, 29,
                           15, 16, 17, 72, 86, 18, 19, 20, 21, 22, 23, 24, 65, 25, 26, 27, 28,
                           61, 62, 31, 30, 54, 32, 33, 66, 67, 36, 37, 38, 63, 64, 40, 60, 41,
                           42, 43, 44, 47, 45, 46, 71, 85, 48, 49, 56, 50, 58, 34, 75, 76, 77,
                           78, 79, 98, 99, 102, 82, 95};
    // The codes are typed in the expected output order, so sorting is what makes the test mean
    // something: 1, 4, 2, 5 goes in as 1, 2, 3, 4 and the builder has to restore the order itself.
    std::sort(codes.begin(), codes.end());
    std::vector<DriverOpcode> out;
    for (int c : codes) out.push_back(static_cast<DriverOpcode>(c));
    return out;
  }
  CapabilityLists lists = table_driver_capabilities(handled_ascending());
};

TEST_F(TableDriverLists, PublishedOrderThenClearAndCountRecords) {
  const std::vector<std::uint8_t> expected_ops{
      1,  4,  2,  5,  3,  6,  52, 14, 7,  8,  9,  10, 11, 12, 57, 13, 29, 15, 16,
      17, 72, 86, 18, 19, 20, 21, 22, 23, 24, 65, 25, 26, 27, 28, 61, 62, 31, 30,
      54, 32, 33, 66, 67, 36, 37, 38, 63, 64, 40, 60, 41, 42, 43, 44, 47, 45, 46,
      71, 85, 48, 49, 56, 50, 58, 34, 75, 76, 77, 78, 79, 98, 99, 102, 82, 95};
  // Not ascending: 27 comes before 22 and 24, so the types keep a given order too.
  const std::vector<std::uint8_t> expected_types{1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                                                 18, 19, 20, 21, 27, 22, 24};
  EXPECT_EQ(lists.operations(), expected_ops);
  EXPECT_EQ(lists.types(), expected_types);

  // Each list is preceded by its count: 1 + 75 + 1 + 17 = 94 bytes in all. The braces matter here,
  // as parentheses would make 75 zero bytes.
  std::vector<std::uint8_t> bytes{75};
  bytes.insert(bytes.end(), expected_ops.begin(), expected_ops.end());
  bytes.push_back(17);
  bytes.insert(bytes.end(), expected_types.begin(), expected_types.end());
  EXPECT_EQ(lists.bytes(), bytes);
}

TEST_F(TableDriverLists, PropertyAnswers) {
  // Two kinds of refusal are kept apart: "0" answers a known property for a code that is not
  // offered, while nullopt means the property is not answered here at all. Malformed or oversized
  // property numbers belong to the second kind.
  struct Case {
    std::string_view property;
    std::int32_t index;
    std::optional<std::string> answer;
  };
  for (const Case& c : std::vector<Case>{
           {"29512", 24, "1"},     // NEXT
           {"29512", 82, "1"},     // CLEAR: handled, so offered
           {"29512", 95, "1"},     // COUNTRECORDS likewise
           {"29512", 102, "1"},    // FREESTATE, the last listed
           {"29512", 35, "0"},     // STARTRAN: no handler
           {"29512", 39, "0"},     // ENDTRAN
           {"29512", 0, "0"},
           {"29512", -1, "0"},
           {"29512", 256 + 24, "0"},  // not NEXT in disguise
           {"29512", INT_MIN, "0"},
           {"29513", 18, "1"},     // STRING
           {"29513", 27, "1"},     // BLOB
           {"29513", 11, "0"},     // PDECIMAL
           {"29513", 24, "1"},     // ARRAY
           {"29513", 25, "0"},
           {" 29512 ", 1, "1"},    // blanks around the number
           {"29512", 29, "1"},
           {"29514", 24, std::nullopt},   // not ours
           {"7348", 24, std::nullopt},    // the hex form is not a property number
           {"29512x", 24, std::nullopt},
           {"-29512", 24, std::nullopt},
           {"", 24, std::nullopt},
           {"295120000000", 24, std::nullopt},
       }) {
    // The index is a full 32-bit value, and 280 cut to a byte would be 24. It has to be compared
    // before any narrowing, and negative values must not reach a table.
    EXPECT_EQ(capability_property(lists, c.property, c.index), c.answer)
        << "'" << c.property << "' index " << c.index;
  }
}

TEST(CapabilityLists, OfferedIsExactlyHandled) {
  struct Case {
    std::string what;
    std::vector<DriverOpcode> handled;
    std::vector<DriverOpcode> order;
    std::vector<std::uint8_t> expected;
  };
  // In the extras case, 95, 1, 82 and 24 are handled and the order names 24 and 1. Those two come
  // first as ordered, then the leftovers are sorted, giving 24, 1, 82, 95.
  for (const Case& c : std::vector<Case>{
           {"no order: ascending", ops({30, 1, 24}), {}, {1, 24, 30}},
           {"order followed", ops({30, 1, 24}), ops({24, 30, 1}), {24, 30, 1}},
           {"unhandled codes of the order dropped", ops({1, 24}), ops({24, 35, 1, 39}), {24, 1}},
           {"extras after the order, ascending", ops({95, 1, 82, 24}), ops({24, 1}),
            {24, 1, 82, 95}},
           {"order repeating a code", ops({1, 24}), ops({24, 24, 1}), {24, 1}},
           {"nothing handled", {}, ops({1, 2}), {}},
       }) {
    const CapabilityLists lists = CapabilityLists::build(c.handled, {}, c.order);
    EXPECT_EQ(lists.operations(), c.expected) << c.what;
    // Runs past both ends of the valid codes, so offers() is shown to refuse everything unhandled
    // and not just to accept what is listed.
    for (int code = 0; code <= 110; ++code) {
      const bool handled =
          std::find(c.handled.begin(), c.handled.end(), static_cast<DriverOpcode>(code)) !=
          c.handled.end();
      EXPECT_EQ(lists.offers(code), handled) << c.what << ", code " << code;
    }
  }
}

TEST(CapabilityLists, RejectsCodesThatCannotBeListed) {
  const std::vector<TypeCode> no_types;
  // A code handled twice is an error, whereas a code repeated in the order argument is merely
  // skipped, as the test above shows.
  EXPECT_THROW(CapabilityLists::build(ops({24, 24}), no_types), std::invalid_argument);
  EXPECT_THROW(CapabilityLists::build(ops({0}), no_types), std::invalid_argument);
  EXPECT_THROW(CapabilityLists::build(ops({109}), no_types), std::invalid_argument);
  EXPECT_THROW(CapabilityLists::build(ops({-1}), no_types), std::invalid_argument);
  // 280 would pass as 24 if it were narrowed first, so the range check has to see the full value.
  EXPECT_THROW(CapabilityLists::build(ops({24 + 256}), no_types), std::invalid_argument);
  EXPECT_THROW(CapabilityLists::build({}, std::vector<TypeCode>{TypeCode::String, TypeCode::String}),
               std::invalid_argument);
  EXPECT_THROW(CapabilityLists::build({}, std::vector<TypeCode>{TypeCode::End}),
               std::invalid_argument);
  EXPECT_THROW(CapabilityLists::build({}, std::vector<TypeCode>{static_cast<TypeCode>(32)}),
               std::invalid_argument);
  // The highest values still accepted, operation 108 and type Sized31; the cases above use 109 and
  // 32, one step beyond each.
  EXPECT_NO_THROW(CapabilityLists::build(ops({108}), std::vector<TypeCode>{TypeCode::Sized31}));
}

}  // namespace
}  // namespace brenvik::drivers
