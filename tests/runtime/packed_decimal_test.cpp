/*
 * Checks the byte images that packing writes and that unpacking accepts, then the little-endian
 * integers of a record. The layout cases pack into a buffer, compare its bytes and unpack the same
 * buffer, so both directions are tied to a known image and not just to each other. The first half
 * byte is the sign and the others hold one digit each, so n bytes give 2n - 1 digits. The places
 * are not stored; the caller passes the same count both ways.
 */
#include "runtime/packed_decimal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/record_field.h"

namespace brenvik::runtime {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct PackCase {
  const char* value;
  int bytes;
  int places;
  Bytes image;
};

class PackedDecimalLayout : public testing::TestWithParam<PackCase> {};

TEST_P(PackedDecimalLayout, StoresAndReadsBack) {
  const PackCase& c = GetParam();
  // Filled with 0xEE so that a leading zero byte left unwritten shows up in the compare.
  Bytes image(static_cast<std::size_t>(c.bytes), 0xEE);
  ASSERT_EQ(pack_decimal(*Decimal::parse(c.value), c.places, image), PackStatus::ok);
  EXPECT_EQ(image, c.image);
  auto back = unpack_decimal(image, c.places);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, *Decimal::parse(c.value));
  // Equality does not settle the scale: "0" has to equal a result with two places.
  EXPECT_EQ(back->scale(), c.places);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PackedDecimalLayout,
    testing::Values(
        PackCase{"0", 4, 2, {0x00, 0x00, 0x00, 0x00}},
        PackCase{"1.50", 4, 2, {0x00, 0x00, 0x01, 0x50}},
        PackCase{"-1.50", 4, 2, {0xD0, 0x00, 0x01, 0x50}},
        PackCase{"99999.99", 4, 2, {0x09, 0x99, 0x99, 0x99}},
        PackCase{"-99999.99", 4, 2, {0xD9, 0x99, 0x99, 0x99}},
        PackCase{"9999999.99", 5, 2, {0x09, 0x99, 0x99, 0x99, 0x99}},
        PackCase{"1234567890001", 7, 0, {0x01, 0x23, 0x45, 0x67, 0x89, 0x00, 0x01}},
        PackCase{"6045551234", 6, 0, {0x00, 0x60, 0x45, 0x55, 0x12, 0x34}},
        PackCase{"7", 1, 0, {0x07}},
        PackCase{"9999999999999999999999999999999", 16, 0,
                 {0x09, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99,
                  0x99}}));

TEST(PackedDecimal, RoundsToPlacesHalfAwayFromZero) {
  Bytes image(4);
  // Exactly halfway: half to even would give 1.00, and rounding halves upward would turn the
  // negative case into -1.00.
  ASSERT_EQ(pack_decimal(*Decimal::parse("1.005"), 2, image), PackStatus::ok);
  EXPECT_EQ(unpack_decimal(image, 2)->to_string(), "1.01");
  ASSERT_EQ(pack_decimal(*Decimal::parse("-1.005"), 2, image), PackStatus::ok);
  EXPECT_EQ(unpack_decimal(image, 2)->to_string(), "-1.01");
}

TEST(PackedDecimal, OverflowIsAnErrorAndLeavesTheImage) {
  struct Case {
    const char* value;
    int bytes;
    int places;
  };
  // Whole digits have 2n - 1 less the places: 4 bytes with 2 places leave five, so 100000.00 is
  // one digit too long.
  for (const Case& c : std::vector<Case>{
           {"100000.00", 4, 2},
           {"-100000", 4, 2},
           {"99999.995", 4, 2},  // rounds up to 100000.00
           {"10000000", 5, 2},
           {"1000", 2, 0},
       }) {
    SCOPED_TRACE(c.value);
    Bytes image(static_cast<std::size_t>(c.bytes), 0x12);
    Bytes before = image;
    EXPECT_EQ(pack_decimal(*Decimal::parse(c.value), c.places, image), PackStatus::overflow);
    EXPECT_EQ(image, before);
  }
}

TEST(PackedDecimal, MaximumsFollowTheSize) {
  EXPECT_EQ(packed_max(4, 2).to_string(), "99999.99");
  EXPECT_EQ(packed_max(5, 2).to_string(), "9999999.99");
  EXPECT_EQ(packed_max(7, 0).digits(), 13);
}

TEST(PackedDecimal, NegativeZeroReadsAsZeroAndIsNeverWritten) {
  Bytes negative_zero{0xD0, 0x00, 0x00, 0x00};
  auto v = unpack_decimal(negative_zero, 2);
  ASSERT_TRUE(v.has_value());
  EXPECT_TRUE(v->is_zero());
  EXPECT_FALSE(v->is_negative());
  Bytes image(4, 0xFF);
  // Rounds to zero at two places, so the minus sign has to go too.
  ASSERT_EQ(pack_decimal(*Decimal::parse("-0.001"), 2, image), PackStatus::ok);
  EXPECT_EQ(image, (Bytes{0, 0, 0, 0}));
}

TEST(PackedDecimal, AnyNonZeroSignIsNegative) {
  Bytes image{0x10, 0x00, 0x01, 0x00};
  EXPECT_EQ(unpack_decimal(image, 2)->to_string(), "-1.00");
}

TEST(PackedDecimal, DamagedDigitsAndBadLayoutsAreRefused) {
  // A is no digit in a low half; the next line puts F in a high half, which is a sign only in the
  // first byte.
  EXPECT_FALSE(unpack_decimal(Bytes{0x00, 0x0A}, 0).has_value());
  EXPECT_FALSE(unpack_decimal(Bytes{0x00, 0xF1}, 0).has_value());
  EXPECT_FALSE(unpack_decimal(Bytes{}, 0).has_value());
  EXPECT_FALSE(unpack_decimal(Bytes(17), 0).has_value());
  Bytes two(2);
  EXPECT_EQ(pack_decimal(Decimal::from_int(1), 4, two), PackStatus::bad_layout);  // 3 digits, 4 places
}

TEST(RecordField, IntegersAreLittleEndian) {
  Bytes image(8, 0);
  // In 16 bits -300 is 0xFED4, stored as D4 FE, and 65000 is 0xFDE8, stored as E8 FD.
  store_long(image, 0, -2);
  store_short(image, 4, -300);
  store_ushort(image, 6, 65000);
  EXPECT_EQ(image, (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0xD4, 0xFE, 0xE8, 0xFD}));
  EXPECT_EQ(load_long(image, 0), -2);
  EXPECT_EQ(load_short(image, 4), -300);
  EXPECT_EQ(load_ushort(image, 6), 65000);
}

}  // namespace
}  // namespace brenvik::runtime
