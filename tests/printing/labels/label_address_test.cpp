// The address blocks of payer and recipient labels (Canadian and foreign
// addresses, the recipient's name with and without an initial) and the
// alignment answer's code and the offsets' limits.

#include <gtest/gtest.h>

#include "printing/labels/alignment.h"
#include "printing/labels/label_address.h"

namespace brenvik::printing::labels {
namespace {

// Checks the six address lines of payer and recipient labels, and the code and limits of the
// alignment step, by calling the functions directly without files or windows. The address
// functions get this lookup to turn a country entry into a name: entry 7 is known and comes with
// trailing spaces, any other gives an empty text.
std::string country(std::int64_t entry) { return entry == 7 ? "FRANCE   " : ""; }

// The city loses its trailing spaces before the comma, but the country is printed as the lookup
// gives it. Empty lines keep their places here, and province ZZ marks a foreign address.
TEST(LabelAddressTest, PayerLines) {
  PayerAddress p;
  p.name_1 = "ALPHA LTD";
  p.address_1 = "1 KING ST";
  p.city = "TORONTO   ";
  p.province = "ON";
  p.postal_code = "M5X 1A9";
  EXPECT_EQ(PayerLines(p, country), (AddressLines{"ALPHA LTD", "", "1 KING ST", "", "TORONTO,  ON", "M5X 1A9"}));

  p.city = "PARIS";
  p.province = "ZZ";
  p.postal_code = "75001";
  p.country = 7;
  EXPECT_EQ(PayerLines(p, country), (AddressLines{"ALPHA LTD", "", "1 KING ST", "", "PARIS   75001", "FRANCE   "}));
  p.country = 8;  // no such entry
  EXPECT_EQ(PayerLines(p, country)[5], "");
}

TEST(LabelAddressTest, RecipientLines) {
  RecipientAddress r;
  r.given = "ANN";
  r.initial = "B";
  r.surname = "BROWN";
  r.address_1 = "2 QUEEN ST";
  r.city = "OTTAWA";
  r.province = "ON";
  r.postal_code = "K1A 0B1";
  EXPECT_EQ(RecipientLines(r, country), (AddressLines{"ANN B BROWN", "", "2 QUEEN ST", "", "OTTAWA,  ON", "K1A 0B1"}));
  r.initial = "";
  EXPECT_EQ(RecipientLines(r, country)[0], "ANN BROWN");

  // Foreign: the postal code after the city and again after the country.
  r.city = "PARIS";
  r.province = "ZZ";
  r.postal_code = "75001";
  r.country = 7;
  const AddressLines lines = RecipientLines(r, country);
  EXPECT_EQ(lines[4], "PARIS   75001");
  EXPECT_EQ(lines[5], "FRANCE 75001");
  r.country = 0;
  // Without a country name the postal code stands alone, with no space before it.
  EXPECT_EQ(RecipientLines(r, country)[5], "75001");
}

TEST(LabelAddressTest, ALineNeverHoldsMoreThanALabelPrints) {
  PayerAddress p;
  p.name_1 = std::string(60, 'N');
  p.city = std::string(26, 'C');
  p.province = "ON";
  const AddressLines lines = PayerLines(p, country);
  EXPECT_EQ(lines[0].size(), 50u);
  // 26 letters and the 5 characters of ",  ON" make 31, under the limit of 50, so nothing is cut.
  EXPECT_EQ(lines[4], std::string(26, 'C') + ",  ON");
}

TEST(AlignmentCodeTest, TheCodeCarriesTheChoiceAndBothChanges) {
  // One digit for the choice, then two groups of four centred on 3000. Changes are written times
  // ten: -25 gives 3000 - 250 = 2750. Reading only takes off the 3000, so 3100 is 100.
  EXPECT_EQ(AlignmentCode(false, -25, 0), "027503000");
  EXPECT_EQ(AlignmentCode(true, 100, -100), "140002000");
  const std::optional<AlignmentStep> step = ReadAlignment("131002950");
  ASSERT_TRUE(step.has_value());
  EXPECT_TRUE(step->print_data);
  EXPECT_EQ(step->dx, 100);
  EXPECT_EQ(step->dy, -50);
  for (const char* answer : {kAlignmentCancel, "Cancel", "", "2300030000", "03000300x"})
    EXPECT_FALSE(ReadAlignment(answer).has_value()) << answer;
}

TEST(AlignmentCodeTest, OffsetsStopAtTheirLimits) {
  struct Case {
    Offsets from;
    int dx, dy;
    Offsets expected;
  };
  const Case cases[] = {
      {{0, 0}, 100, 0, {100, 0}},
      {{-200, 0}, -100, 0, {-250, 0}},
      {{950, 950}, 100, 100, {1000, 1000}},
      {{0, -150}, 0, -100, {0, -198}},
      {{5000, -5000}, 0, 0, {1000, -198}},  // settings edited by hand
  };
  // x stays within -250 and 1000, y within -198 and 1000. The sum is limited, not the step: -200 -
  // 100 is -300 and stops at -250, and a step of zero still pulls 5000 back to 1000.
  for (const Case& c : cases) {
    AlignmentStep step;
    step.dx = c.dx;
    step.dy = c.dy;
    EXPECT_EQ(Moved(c.from, step), c.expected) << c.from.x << "," << c.from.y;
  }
}

}  // namespace
}  // namespace brenvik::printing::labels
