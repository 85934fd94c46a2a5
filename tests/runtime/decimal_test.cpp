/*
 * Checks Decimal, a signed number of up to 31 significant digits that carries its count of decimal
 * places, from parsing through arithmetic and rounding to conversion into integers. Operands are
 * written as text and turned into values by a helper that fails loudly on a typing mistake.
 * Results are mostly compared as text, because equality between two values ignores trailing zeros
 * and would miss a wrong number of places. The limit of 31 digits runs through the tests: a result
 * with too many places is rounded, one with too many whole digits throws.
 */
#include "runtime/decimal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brenvik::runtime {
namespace {

// Throwing turns a mistyped literal into a test failure that shows the text, where dereferencing
// an empty optional would be undefined behaviour.
Decimal D(const char* text) {
  auto d = Decimal::parse(text);
  if (!d) throw std::invalid_argument(std::string("not a number in test: ") + text);
  return *d;
}

const std::string k31Nines(31, '9');

TEST(DecimalParse, AcceptsPlainDecimalText) {
  struct Case {
    const char* text;
    const char* canonical;
  };
  // The places written are kept, so 12.50 does not shorten to 12.5, while a plus sign, outer
  // blanks and leading zeros go.
  for (const Case& c : std::vector<Case>{
           {"0", "0"},
           {"12.50", "12.50"},
           {"-12.5", "-12.5"},
           {"+3", "3"},
           {" 7 ", "7"},
           {".25", "0.25"},
           {"7.", "7"},
           {"-0.05", "-0.05"},
           {"0000123", "123"},
       }) {
    SCOPED_TRACE(c.text);
    auto d = Decimal::parse(c.text);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->to_string(), c.canonical);
  }
}

TEST(DecimalParse, RejectsWhatIsNotANumber) {
  for (const char* text : {"", " ", "-", ".", "abc", "12abc", "1.2.3", "1,000", "1 2", "--1", "1e5"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(Decimal::parse(text).has_value());
  }
}

TEST(DecimalParse, LimitsSignificantDigitsTo31) {
  EXPECT_TRUE(Decimal::parse(k31Nines).has_value());
  EXPECT_FALSE(Decimal::parse(k31Nines + "9").has_value());
  // Leading zeros are not significant.
  EXPECT_TRUE(Decimal::parse("000" + k31Nines).has_value());
  // Zeros after the point take up places but are not significant: this value has 31 places and a
  // single significant digit.
  EXPECT_EQ(Decimal::parse("0." + std::string(30, '0') + "1")->scale(), 31);
}

TEST(DecimalArithmetic, AddSubtractMultiplyAreExact) {
  struct Case {
    const char* a;
    char op;
    const char* b;
    const char* result;
  };
  // A sum or difference takes the larger number of places of its operands, so -5 + 5.00 is 0.00. A
  // product adds them up: two places times none gives 9999999.00, and a zero result keeps its
  // places too.
  for (const Case& c : std::vector<Case>{
           {"1.10", '+', "2.205", "3.305"},
           {"0.1", '+', "0.2", "0.3"},
           {"-5", '+', "5.00", "0.00"},
           {"10", '-', "0.01", "9.99"},
           {"-1.5", '-', "-2.25", "0.75"},
           {"1.5", '*', "1.5", "2.25"},
           {"-3", '*', "0.07", "-0.21"},
           {"99999.99", '*', "100", "9999999.00"},
           {"123456789012.34", '*', "0", "0.00"},
       }) {
    SCOPED_TRACE(std::string(c.a) + c.op + c.b);
    Decimal a = D(c.a), b = D(c.b);
    Decimal r = c.op == '+' ? a + b : c.op == '-' ? a - b : a * b;
    EXPECT_EQ(r.to_string(), c.result);
  }
}

TEST(DecimalArithmetic, LargestValuesAndOverflow) {
  Decimal max = D(k31Nines.c_str());
  EXPECT_EQ((max - D("1")).to_string(), std::string(30, '9') + "8");
  EXPECT_EQ((-max - D("0")).to_string(), "-" + k31Nines);
  EXPECT_THROW(max + D("1"), DecimalOverflow);
  EXPECT_THROW(-max - D("1"), DecimalOverflow);
  EXPECT_THROW(max * D("10"), DecimalOverflow);
  // The product is 10 to the 31st, the first value with 32 digits. Starting from Coefficient(1)
  // makes the multiplication run in the wide type, as this would not fit a long long.
  EXPECT_THROW(Decimal::of(Decimal::Coefficient(1) * 10000000000000000LL * 1000000000000000LL, 0), DecimalOverflow);
}

TEST(DecimalArithmetic, ResultsBeyond31DigitsLosePlacesNotWholeDigits) {
  // 30 whole digits + 1 place fit; adding two more places must round them away, once.
  Decimal big = D((std::string(30, '1') + ".4").c_str());
  // The exact sum ends in .449 and rounds to .4. Going through .45 first would wrongly give .5.
  EXPECT_EQ((big + D("0.049")).to_string(), std::string(30, '1') + ".4");
  EXPECT_EQ((big + D("0.051")).to_string(), std::string(30, '1') + ".5");
  // A 31-digit integer plus a 31-place fraction: the exact sum has 62 digits.
  Decimal whole = D(k31Nines.c_str());
  Decimal tiny = D(("0." + std::string(30, '0') + "1").c_str());
  EXPECT_EQ((whole + tiny).to_string(), k31Nines);
  // The exact difference ends in 8.99...9 with 31 places. No place is left beside 31 whole digits,
  // so it rounds back up to the starting value.
  EXPECT_EQ((whole - tiny).to_string(), k31Nines);
  // 30 whole digits leave one place: 99..98.99..9 rounds up into the whole part.
  Decimal thirty = D(std::string(30, '9').c_str());
  EXPECT_EQ((thirty - tiny).to_string(), std::string(30, '9') + ".0");
  // Products of two long operands round once: 0.3333...(31) * 3 = 0.9999...(31)
  Decimal third = D(("0." + std::string(31, '3')).c_str());
  EXPECT_EQ((third * D("3")).to_string(), "0." + std::string(31, '9'));
  Decimal half_up = D(("0." + std::string(30, '0') + "5").c_str());  // 5e-31
  // 5e-31 times 0.1 is 5e-32, exactly half a unit of the 31st place, and the half goes up to
  // 1e-31.
  EXPECT_EQ((half_up * D("0.1")).rounded(31).to_string(), "0." + std::string(30, '0') + "1");
}

TEST(DecimalRounding, HalfAwayFromZero) {
  struct Case {
    const char* value;
    int places;
    const char* result;
  };
  // Halves move away from zero on both sides, so -0.5 becomes -1. A carry may add a digit, as in
  // 9.995 to 10.00, and asking for more places than there are pads with zeros.
  for (const Case& c : std::vector<Case>{
           {"2.345", 2, "2.35"},
           {"-2.345", 2, "-2.35"},
           {"2.344", 2, "2.34"},
           {"0.5", 0, "1"},
           {"-0.5", 0, "-1"},
           {"0.4999", 0, "0"},
           {"0.0449", 2, "0.04"},  // no double rounding through 0.045
           {"9.995", 2, "10.00"},
           {"1.5", 3, "1.500"},
       }) {
    SCOPED_TRACE(std::string(c.value) + " to " + std::to_string(c.places));
    EXPECT_EQ(D(c.value).rounded(c.places).to_string(), c.result);
  }
}

TEST(DecimalCompare, IsNumericAcrossScales) {
  EXPECT_EQ(D("1.50"), D("1.5"));
  EXPECT_LT(D("-10.00"), D("-2"));
  EXPECT_LT(D("-0.01"), D("0"));
  EXPECT_GT(D("0.001"), D("0"));
  EXPECT_EQ(D("-0.00"), D("0"));
  EXPECT_LT(D(("0." + std::string(30, '0') + "1").c_str()), D("1"));
  // Bringing these two to the same number of places would take 62 digits, so the comparison has to
  // work beyond the 31-digit limit.
  EXPECT_GT(D(k31Nines.c_str()), D(("0." + std::string(31, '9')).c_str()));
}

TEST(DecimalConversion, ToCentsAndWholeNumbers) {
  EXPECT_EQ(D("12.345").to_cents(), 1235);
  EXPECT_EQ(D("-12.345").to_cents(), -1235);
  EXPECT_EQ(D("7").to_cents(), 700);
  EXPECT_EQ(D("1.6").to_int64(), 2);
  EXPECT_EQ(D("-1.5").to_int64(), -2);
  EXPECT_EQ(D("9223372036854775807").to_int64(), INT64_MAX);
  // One above INT64_MAX gives an empty result rather than a wrapped number. The cents below hit
  // the same limit, since 92233720368547758.08 is 9223372036854775808 cents.
  EXPECT_FALSE(D("9223372036854775808").to_int64().has_value());
  EXPECT_FALSE(D("92233720368547758.08").to_cents().has_value());
  EXPECT_EQ(Decimal::from_cents(-150).to_string(), "-1.50");
}

}  // namespace
}  // namespace brenvik::runtime
