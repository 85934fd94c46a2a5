// Key values sort as the fields' values do: walked through each key's
// cursor, the records come out in value order whatever order they were
// added in.

#include <gtest/gtest.h>

#include "drivers/table/records/key_value.h"
#include "records_fixture.h"

namespace brenvik::table {
namespace {

using testing_support::RecordsFixture;
namespace keys = testing_support::keys;

// The values for one record, in the order user_.fill() takes them. A case varies the field its key
// is built on; the id identifies the record in the walk.
struct Row {
  std::int32_t id;
  std::string name;
  double amount;
  std::string price;
};

// The walked list holds ids, not positions in the added list, so the ids within a case must differ
// for the result to be unambiguous.
struct OrderCase {
  const char* what;
  std::size_t key;
  std::vector<Row> added;             // in this order
  std::vector<std::int32_t> walked;   // ids in key order
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.what; }

class KeyOrder : public RecordsFixture, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(KeyOrder, WalksInValueOrder) {
  const OrderCase& c = GetParam();
  for (const Row& r : c.added) {
    user_.fill(r.id, r.name, r.amount, r.price);
    ASSERT_EQ(user_.add(), 0) << r.id;
  }
  EXPECT_EQ(ids_in_key_order(c.key), c.walked);
  // Backward gives the reverse.
  set_position(user_.block(), position_mode::kKeyStart, &user_.key(c.key), 0);
  // Each id goes in at the front, which turns the backward walk round: 1, 0, -1 becomes -1, 0, 1
  // and can be compared with the same list as the forward walk.
  std::vector<std::int32_t> back;
  while (user_.previous() == 0) back.insert(back.begin(), user_.id());
  EXPECT_EQ(back, c.walked);
}

// The added order differs from the expected one, so insertion order alone cannot pass, except
// among equal keys: 30, 10, 20 share a name and must keep the order they were added in, not id
// order. The decimals -10.00, -2.00, 0.00, 3.00 give 4, 2, 3, 1. The byte C9 must sort between
// echo and Fox, although its raw value lies above the ASCII letters. The lowest long is written as
// a subtraction because 2147483648 does not fit a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Fields, KeyOrder,
    ::testing::Values(
        OrderCase{"long", keys::kById, {{1, "a", 0, "0"}, {-1, "b", 0, "0"}, {0, "c", 0, "0"}}, {-1, 0, 1}},
        OrderCase{"long extremes",
                  keys::kById,
                  {{2147483647, "a", 0, "0"}, {-2147483647 - 1, "b", 0, "0"}, {-2, "c", 0, "0"}},
                  {-2147483647 - 1, -2, 2147483647}},
        OrderCase{"real",
                  keys::kByAmount,
                  {{1, "a", 3.0, "0"}, {2, "b", -1.0, "0"}, {3, "c", 0.0, "0"}, {4, "d", -2.5, "0"}},
                  {4, 2, 3, 1}},
        OrderCase{"decimal",
                  keys::kByPrice,
                  {{1, "a", 0, "3.00"}, {2, "b", 0, "-2.00"}, {3, "c", 0, "0.00"}, {4, "d", 0, "-10.00"}},
                  {4, 2, 3, 1}},
        OrderCase{"descending string",
                  keys::kByNameDown,
                  {{1, "Alpha", 0, "0"}, {2, "Bravo", 0, "0"}, {3, "Charlie", 0, "0"}},
                  {3, 2, 1}},
        OrderCase{"no-case string, accents beside their letter",
                  keys::kByName,
                  {{1, "bravo", 0, "0"}, {2, "ALPHA", 0, "0"}, {3, "\xC9tude", 0, "0"}, {4, "echo", 0, "0"},
                   {5, "Fox", 0, "0"}},
                  {2, 1, 4, 3, 5}},
        OrderCase{"duplicates by record number",
                  keys::kByName,
                  {{30, "same", 0, "0"}, {10, "same", 0, "0"}, {20, "same", 0, "0"}, {5, "other", 0, "0"}},
                  {5, 30, 10, 20}}),
    [](const auto& info) {
      std::string n = info.param.what;
      // Test names may hold only letters, digits and underscores, so "long extremes" becomes
      // long_extremes. Two descriptions that differ only in punctuation would collide.
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// A NOCASE key finds a value whatever its case: both cases build one value.
TEST_F(RecordsFixture, NoCaseKeyMakesOneValueOfBothCases) {
  // Nothing is added to the file here: the keys are built straight from the record buffer.
  user_.fill(1, "MiXeD");
  const Bytes upper = build_key_value(user_.state(), user_.key(keys::kByName),
                                      ByteView(user_.block().record, user_.block().record_length));
  user_.set_name("mixed");
  const Bytes lower = build_key_value(user_.state(), user_.key(keys::kByName),
                                      ByteView(user_.block().record, user_.block().record_length));
  EXPECT_EQ(upper, lower);
  // The case-keeping key tells them apart.
  const Bytes kept_lower = build_key_value(user_.state(), user_.key(keys::kNameCase),
                                           ByteView(user_.block().record, user_.block().record_length));
  // Overwrites the buffer that kept_lower was built from, so that value has to be taken first.
  user_.set_name("MIXED");
  const Bytes kept_upper = build_key_value(user_.state(), user_.key(keys::kNameCase),
                                           ByteView(user_.block().record, user_.block().record_length));
  EXPECT_NE(kept_lower, kept_upper);
  EXPECT_LT(kept_upper, kept_lower);  // upper case first, next to its lower case
}

}  // namespace
}  // namespace brenvik::table
