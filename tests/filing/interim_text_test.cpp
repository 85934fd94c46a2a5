// The number and code texts of the interim return's fields.

#include <gtest/gtest.h>

#include "filing/interim_text.h"

namespace brenvik::filing {
namespace {

using runtime::Decimal;

// A number that does not fit gives an empty result instead of a shortened text, so a caller must
// test the result before using it. The largest value for six digits is 999999; one more is
// refused.
TEST(InterimText, ZeroFilledNumbersRefuseWhatTheirFieldCannotHold) {
  EXPECT_EQ(zero_filled(7, 3), "007");
  EXPECT_EQ(zero_filled(0, 6), "000000");
  EXPECT_EQ(zero_filled(999999, 6), "999999");
  EXPECT_EQ(zero_filled(6045550123, 10), "6045550123");
  EXPECT_FALSE(zero_filled(1000000, 6));      // wider: never cut
  EXPECT_FALSE(zero_filled(12345678901, 10));  // an eleven-digit telephone
  EXPECT_FALSE(zero_filled(-1, 3));            // never written without its sign
}

TEST(InterimText, AmountsAreCentsInZeroFilledDigits) {
  EXPECT_EQ(cents_digits(Decimal::from_cents(150), 9), "000000150");
  EXPECT_EQ(cents_digits(Decimal::from_cents(123456), 9), "000123456");
  EXPECT_EQ(cents_digits(Decimal{}, 9), "000000000");
  // The missing second decimal counts as zero: 1234.5 is 123450 cents.
  EXPECT_EQ(cents_digits(*Decimal::parse("1234.5"), 13), "0000000123450");
  EXPECT_FALSE(cents_digits(Decimal::from_cents(-100), 9));
  // Ten million is 1000000000 cents, ten digits for a field of nine.
  EXPECT_FALSE(cents_digits(*Decimal::parse("10000000.00"), 9));
  EXPECT_EQ(amount_of_digits("000123456"), Decimal::from_cents(123456));
  // Reading back is as strict as writing: a blank among the digits is refused, not taken for a
  // zero.
  EXPECT_FALSE(amount_of_digits("00012 456"));
}

TEST(InterimText, TheAccountNumberReadsNineDigitsRpAndFour) {
  EXPECT_EQ(remittance_text(Decimal::from_int(1234567890001)), "123456789RP0001");
  EXPECT_EQ(remittance_text(Decimal{}), "000000000RP0000");
  // Filled to thirteen digits the number is 0000000045678; the last four follow the RP and the
  // nine before them end in 4.
  EXPECT_EQ(remittance_text(Decimal::from_int(45678)), "000000004RP5678");
  EXPECT_FALSE(remittance_text(Decimal::from_int(-1)));
}

TEST(InterimText, PostalCodeSqueeze) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"V6B 1A1   ", "V6B1A1    "},
      {"V6B1A1    ", "V6B1A1    "},
      {"98101     ", "98101     "},
      {"          ", "          "},  // fourth character blank: still ten characters
      {"V6B 1A1", "V6B1A1    "},
  };
  // A blank in fourth place is taken out and the rest moves left, then blanks fill the text to ten
  // characters, even when it came in shorter.
  for (const auto& [in, out] : cases) EXPECT_EQ(squeeze_postal_code(in), out) << "'" << in << "'";
}

TEST(InterimText, LettersAndCharactersTheReturnCannotCarry) {
  for (char c : {'A', 'z', '\xE9', '\xC7', '\x8A'}) EXPECT_TRUE(is_letter(c)) << int(c);
  // \xD7 is the multiplication sign, which lies among the accented letters, so a plain range test
  // would let it through.
  for (char c : {'.', ' ', '1', '\xD7', '-', '\''}) EXPECT_FALSE(is_letter(c)) << int(c);
  EXPECT_FALSE(unwritable_character("C\xF4t\xE9 & O'Brien"));
  EXPECT_EQ(unwritable_character("a\x01" "b"), 0x01);
  // The byte comes back as a positive 0x81, although a plain char may be signed.
  EXPECT_EQ(unwritable_character("x\x81"), 0x81);
}

}  // namespace
}  // namespace brenvik::filing
