// What a slip holds: the other-information pairs, the two address blocks,
// the stamp, the number and the boxes that would not fit.

#include <gtest/gtest.h>

#include "printing/slips/slip_content.h"
#include "printing/slips/slip_fields.h"
#include "slip_pages.h"

namespace brenvik::printing::slips {
namespace {

using runtime::Decimal;
using testing::full_payer;
using testing::full_recipient;
using testing::no_country;

// Checks how payer and recipient records become the texts and amounts of a slip, mostly through
// tables of cases that are fed to one function at a time. The small builders here fill only the
// fields a case needs and leave the rest at their defaults. The last tests join the parts:
// BuildSlip makes a whole slip from two full records, and FieldsTooWide names the boxes whose
// values would not fit. Amounts are given in whole cents, so 250 stands for 2.50.
Decimal cents(std::int64_t c) { return Decimal::from_cents(c); }

// The amounts stand in the order of the box numbers, so position 0 belongs to box 18 and position
// 6 to box 36. The length of the expected list is also the expected count.
struct OtherCase {
  const char* what;
  std::array<std::int64_t, 7> cents;  // boxes 18, 24, 26, 27, 30, 33, 36
  std::vector<int> boxes;             // the pairs taken, in order
};

TEST(SlipOtherInformation, TakesBoxesAboveZeroInOrderAtMostSix) {
  // A slip has six pairs for seven possible boxes, so box 36 is printed only when an earlier box
  // is free. With box 24 at zero the others move up and 36 takes the sixth pair; with all seven
  // above zero it is dropped.
  const OtherCase cases[] = {
      {"none", {0, 0, 0, 0, 0, 0, 0}, {}},
      {"all seven: box 36 is left out", {1, 2, 3, 4, 5, 6, 7}, {18, 24, 26, 27, 30, 33}},
      {"six without 24: 36 gets the last pair", {1, 0, 3, 4, 5, 6, 7}, {18, 26, 27, 30, 33, 36}},
      {"negatives and zeros are not taken", {-100, 0, 250, 0, -1, 0, 99}, {26, 36}},
      {"only the last", {0, 0, 0, 0, 0, 0, 1}, {36}},
  };
  for (const OtherCase& c : cases) {
    SCOPED_TRACE(c.what);
    SlipRecipient r;
    // Has to keep the same order as the cents in OtherCase, since both are walked with one index.
    Decimal* boxes[] = {&r.box_18, &r.box_24, &r.box_26, &r.box_27, &r.box_30, &r.box_33, &r.box_36};
    for (std::size_t i = 0; i < 7; ++i) *boxes[i] = cents(c.cents[i]);
    const OtherInformation info = TakeOtherInformation(r);
    ASSERT_EQ(info.count, static_cast<int>(c.boxes.size()));
    for (std::size_t i = 0; i < 6; ++i) {
      if (i < c.boxes.size()) {
        EXPECT_EQ(info.box[i], c.boxes[i]);
        // Leads from the box number back to its place in the case's amounts. In the case without
        // box 24, pair 5 holds box 36, which is at place 6, so the amount expected is 7 cents.
        const auto at = std::find(kOtherInformationBoxes.begin(), kOtherInformationBoxes.end(), c.boxes[i]);
        EXPECT_EQ(info.amount[i], cents(c.cents[static_cast<std::size_t>(at - kOtherInformationBoxes.begin())]));
      } else {
        // Pairs beyond the count must be empty, not merely ignored.
        EXPECT_EQ(info.box[i], 0);
        EXPECT_TRUE(info.amount[i].is_zero());
      }
    }
  }
}

struct BlockCase {
  const char* what;
  SlipRecipient recipient;
  RecipientLines lines;
};

// A country of 0 means that no country entry is given, as in the Canadian cases.
SlipRecipient recipient(std::string n1, std::string n2, std::string a1, std::string a2, std::string city,
                        std::string prov, std::string pcode, std::int64_t country = 0) {
  SlipRecipient r;
  r.name_1 = std::move(n1);
  r.name_2 = std::move(n2);
  r.address_1 = std::move(a1);
  r.address_2 = std::move(a2);
  r.city = std::move(city);
  r.province = std::move(prov);
  r.postal_code = std::move(pcode);
  r.country = country;
  return r;
}

// Takes the place of the country lookup: entry 77 is known, and any other number gives an empty
// name, like an entry that is missing.
std::string country_names(std::int64_t entry) { return entry == 77 ? "FRANCE" : ""; }

TEST(SlipRecipientBlock, LinesByRegionWithBlankLinesClosedUp) {
  // Blank lines are closed up and the unused ones left empty at the end, so the expected lists are
  // padded with "". City and province are joined by a comma and two blanks after trailing blanks
  // are cut from the city. With province ZZ the postal code takes the province's place on the city
  // line and the country gets a line of its own.
  const BlockCase cases[] = {
      {"Canada, every line",
       recipient("SMITH, ANNE", "C/O BOB", "12 MAIN ST", "UNIT 4", "OTTAWA", "ON", "K1A 0B1"),
       {"SMITH, ANNE", "C/O BOB", "12 MAIN ST", "UNIT 4", "OTTAWA,  ON", "K1A 0B1"}},
      {"no second name nor address line",
       recipient("SMITH, ANNE", "", "12 MAIN ST", "", "OTTAWA", "ON", "K1A 0B1"),
       {"SMITH, ANNE", "12 MAIN ST", "OTTAWA,  ON", "K1A 0B1", "", ""}},
      {"city with trailing blanks",
       recipient("SMITH, ANNE", "", "12 MAIN ST", "", "OTTAWA    ", "ON", "K1A 0B1"),
       {"SMITH, ANNE", "12 MAIN ST", "OTTAWA,  ON", "K1A 0B1", "", ""}},
      {"abroad: city and postal code, then the country",
       recipient("DUPONT, JEAN", "", "5 RUE DE RIVOLI", "", "PARIS", "ZZ", "75001", 77),
       {"DUPONT, JEAN", "5 RUE DE RIVOLI", "PARIS,  75001", "FRANCE", "", ""}},
      {"abroad with a missing country entry",
       recipient("DUPONT, JEAN", "", "5 RUE DE RIVOLI", "", "PARIS", "ZZ", "75001", 12),
       {"DUPONT, JEAN", "5 RUE DE RIVOLI", "PARIS,  75001", "", "", ""}},
      {"no postal code",
       recipient("SMITH, ANNE", "C/O BOB", "12 MAIN ST", "UNIT 4", "OTTAWA", "ON", ""),
       {"SMITH, ANNE", "C/O BOB", "12 MAIN ST", "UNIT 4", "OTTAWA,  ON", ""}},
      {"only the first name line is blank",
       recipient("", "C/O BOB", "12 MAIN ST", "UNIT 4", "OTTAWA", "ON", "K1A 0B1"),
       {"C/O BOB", "12 MAIN ST", "UNIT 4", "OTTAWA,  ON", "K1A 0B1", ""}},
      {"a name of 50 characters prints its first 45",
       recipient(std::string(45, 'A') + "BBBBB", "", "1 ST", "", "OTTAWA", "ON", "K1A 0B1"),
       {std::string(45, 'A'), "1 ST", "OTTAWA,  ON", "K1A 0B1", "", ""}},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RecipientBlock(c.recipient, country_names), c.lines);
  }
}

struct PayerCase {
  const char* what;
  SlipPayer payer;
  PayerLines lines;
};

// Same order of arguments as recipient(), so the address cases of both tables read alike.
SlipPayer payer(std::string n1, std::string n2, std::string a1, std::string a2, std::string city, std::string prov,
                std::string pcode, std::int64_t country = 0) {
  SlipPayer p;
  p.name_1 = std::move(n1);
  p.name_2 = std::move(n2);
  p.address_1 = std::move(a1);
  p.address_2 = std::move(a2);
  p.city = std::move(city);
  p.province = std::move(prov);
  p.postal_code = std::move(pcode);
  p.country = country;
  return p;
}

TEST(SlipPayerBlock, FoldsSixLinesToFive) {
  // The payer has one line fewer than the recipient, and what gives way depends on the region. In
  // Canada the postal code moves up behind the province and nothing is lost; abroad that line
  // already holds the postal code, so the second name, "SERVICE PAIE", is left out. Five lines or
  // fewer stay as they are.
  const PayerCase cases[] = {
      {"Canada, all six lines: the postal code joins the city line",
       payer("ACME LTD", "PAYROLL", "1 KING ST", "SUITE 2", "TORONTO", "ON", "M5X 1A9"),
       {"ACME LTD", "PAYROLL", "1 KING ST", "SUITE 2", "TORONTO,  ON  M5X 1A9"}},
      {"Canada, five lines: nothing to fold",
       payer("ACME LTD", "", "1 KING ST", "SUITE 2", "TORONTO", "ON", "M5X 1A9"),
       {"ACME LTD", "1 KING ST", "SUITE 2", "TORONTO,  ON", "M5X 1A9"}},
      {"abroad, all six lines: the second line gives way",
       payer("EUROWIDGET SA", "SERVICE PAIE", "5 RUE DE RIVOLI", "BATIMENT B", "PARIS", "ZZ", "75001", 77),
       {"EUROWIDGET SA", "5 RUE DE RIVOLI", "BATIMENT B", "PARIS,  75001", "FRANCE"}},
      {"United States",
       payer("US WIDGETS INC", "", "1 BROADWAY", "", "NEW YORK", "NY", "10004"),
       {"US WIDGETS INC", "1 BROADWAY", "NEW YORK,  NY", "10004", ""}},
  };
  for (const PayerCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PayerBlock(c.payer, country_names), c.lines);
  }
}

TEST(SlipStamp, FollowsDataTypeAndRecipientLanguage) {
  struct Case {
    const char* type;
    bool french;
    std::string stamp;
  };
  // Only types 2 and 3 give a stamp. A blank, an empty string and an unknown letter count as no
  // stamp, in either language where both are tried.
  const Case cases[] = {
      {"1", false, ""},         {"1", true, ""},
      {"2", false, "AMENDED"},  {"2", true, "MODIFI\xC9"},
      {"3", false, "CANCELLED"}, {"3", true, "ANNUL\xC9"},
      {" ", false, ""},         {"", true, ""},
      {"X", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("type '") + c.type + "' french " + (c.french ? "yes" : "no"));
    EXPECT_EQ(SlipStamp(c.type, c.french), c.stamp);
  }
}

TEST(SlipNumber, NineDigitsWithLeadingZerosOrBlank) {
  // The number is stored without its leading zero: eight digits are filled up to nine before they
  // are split into groups of three.
  EXPECT_EQ(SinText(46454286), "046-454-286");
  EXPECT_EQ(SinText(123456789), "123-456-789");
  EXPECT_EQ(SinText(1), "000-000-001");
  EXPECT_EQ(SinText(0), "");
}

// Position matters, not the count of letters: a single Z in position 45 calls for the small font,
// while 41 letters followed by four blanks do not, although that text is 45 long too.
TEST(SlipNameFont, SmallerOnlyWhenTheLastFourPositionsAreUsed) {
  EXPECT_FALSE(NeedsSmallNameFont(std::string(41, 'A')));
  EXPECT_TRUE(NeedsSmallNameFont(std::string(42, 'A')));
  EXPECT_TRUE(NeedsSmallNameFont(std::string(44, ' ') + "Z"));
  EXPECT_FALSE(NeedsSmallNameFont(std::string(41, 'A') + "    "));
}

TEST(SlipFieldsTooWide, AmountsThatDoNotFitTheirPictureAreNamed) {
  SlipContent slip = BuildSlip(full_payer(), full_recipient(), no_country);
  EXPECT_TRUE(FieldsTooWide(slip).empty());

  // The widest amounts that still fit.
  slip.box_14 = Decimal::parse("9999999.99").value();
  slip.box_07 = 100;
  slip.other.box[0] = 30;
  slip.other.amount[0] = Decimal::parse("999999.99").value();
  EXPECT_TRUE(FieldsTooWide(slip).empty());

  // One cent more than the value that fitted above adds a digit and a second separator.
  slip.other.amount[0] = Decimal::parse("1000000.00").value();  // 12 characters in a field of 10
  slip.box_22 = Decimal::parse("-9999999.99").value();          // 13 in 12
  // Ten digits, one more than the number's field can take; it is reported as box 12.
  slip.sin = 1234567890;
  // The names come in the checker's own order, not in the order the values were changed here, and
  // an other-information amount is named by the box number in its pair, 30.
  EXPECT_EQ(FieldsTooWide(slip), (std::vector<std::string>{"22", "12", "30"}));
}

TEST(SlipBuild, TakesEachPartFromItsRecord) {
  SlipPayer p = full_payer();
  p.data_type = "2";
  SlipRecipient r = full_recipient();
  r.french = true;
  r.box_30 = cents(5000);
  const SlipContent slip = BuildSlip(p, r, no_country);
  EXPECT_EQ(slip.year, "2015");
  // Needs both records: the type comes from the payer and the language from the recipient.
  EXPECT_EQ(slip.stamp, "MODIFI\xC9");
  EXPECT_TRUE(slip.french);
  EXPECT_EQ(slip.other.count, 1);
  EXPECT_EQ(slip.other.box[0], 30);
  EXPECT_EQ(slip.recipient[0], "TREMBLAY, MARIE-CLAUDE");
  // The full payer fills all six lines, so the postal code has been folded into the fifth.
  EXPECT_EQ(slip.payer[4], "TORONTO,  ON  M5X 1A9");
  EXPECT_FALSE(slip.small_name_font);
}

}  // namespace
}  // namespace brenvik::printing::slips
