// The recipient copy two to a page and the copies three to a page, printed
// on the recording sink: where the fields fall, which notes a page shows,
// how pages end and how a payer's slips start a new page.

#include <gtest/gtest.h>

#include "printing/slips/slip_fields.h"
#include "printing/slips/slip_images.h"
#include "printing/slips/three_up_slips.h"
#include "printing/slips/two_up_slips.h"
#include "slip_pages.h"

namespace brenvik::printing::slips {
namespace {

namespace rr = runtime::report;
using runtime::Decimal;
using testing::full_payer;
using testing::full_recipient;
using testing::has_text;
using testing::no_country;
using testing::text_at;

// Where the first slip's band starts on the page. The slips below it start one or two pitches
// further down.
constexpr int kBodyTop = 260;

// Prints the slips through a real engine into a recording sink and returns the finished pages. The
// sink is set before the first slip, and the report is declared before the engine built on its
// layout, so it is destroyed after it.
std::vector<rr::PageImage> print_two_up(const std::vector<SlipContent>& slips) {
  TwoUpSlips report;
  rr::RecordingSink sink;
  rr::ReportEngine engine(report.ReportLayout());
  engine.set_sink(&sink);
  for (const SlipContent& slip : slips) report.Print(engine, slip);
  EXPECT_TRUE(engine.finish());
  std::vector<rr::PageImage> pages;
  // The pages are copied, since the sink that holds them ends with this function.
  for (const rr::PageImage* page : sink.all_pages()) pages.push_back(*page);
  return pages;
}

// A slip together with the payer number handed to the report. That number, not the payer inside
// the slip, starts a new page: the tests pass 7 and 9 while both slips carry the same
// full_payer().
struct Placed {
  std::int64_t payer;
  SlipContent slip;
};

// Works like print_two_up, with the payer number passed along. A caller that wants to know how
// many blank slips completed the pages gives `blanks`; null leaves the count out.
std::vector<rr::PageImage> print_three_up(const std::vector<Placed>& slips, long* blanks = nullptr) {
  ThreeUpSlips report;
  rr::RecordingSink sink;
  rr::ReportEngine engine(report.ReportLayout());
  engine.set_sink(&sink);
  for (const Placed& p : slips) report.Print(engine, p.payer, p.slip);
  EXPECT_TRUE(engine.finish());
  // Read after finish, so the count covers the whole print, including anything done at the end.
  if (blanks != nullptr) *blanks = report.BlankSlipsPrinted();
  std::vector<rr::PageImage> pages;
  for (const rr::PageImage* page : sink.all_pages()) pages.push_back(*page);
  return pages;
}

// Both notes drawings are included, though a page shows just one of them, so the list serves pages
// in either language. The origins must be those the report prints at, because field_texts
// recognises artwork by exact equality.
std::vector<rr::Primitive> two_up_artwork() {
  return testing::artwork({{T4ESlipForm23(), {kForm23Place.x, kForm23Place.y}},
                           {T4ESlipText2E(), {kNotesPlace.x, kNotesPlace.y}},
                           {T4ESlipText2F(), {kNotesPlace.x, kNotesPlace.y}}});
}

// Builds the slip with a country lookup that returns an empty name for any number, so the address
// lines depend on the recipient and payer alone.
SlipContent slip_of(SlipRecipient r, SlipPayer p = full_payer()) { return BuildSlip(p, r, no_country); }

// A text expected at a field's place in the slip whose band starts at `top`.
struct Expected {
  // Only names the field in a failure message; the text is found by its place.
  const char* what;
  int x;
  int y;  // in the band
  std::string text;
};

// Adds the band's top to each offset, so one list checks a slip in any slot: the year at 530 is
// sought at 260 + 530 = 790 in the first. A missing text ends the check of this slip, but the
// calling test goes on.
void expect_slip_at(const rr::PageImage& page, int top, const std::vector<Expected>& expected) {
  for (const Expected& e : expected) {
    SCOPED_TRACE(std::string(e.what) + " in the slip at " + std::to_string(top));
    const rr::TextItem* t = text_at(page, e.x, top + e.y);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, e.text);
  }
}

// What full_recipient() and full_payer() must look like in print, so a change to either has to be
// made here too. Amounts are given there in cents: 1234567 becomes 12,345.67. Address lines are
// 150 apart. The recipient's postal code has a line of its own, while the payer's follows the city
// and province.
std::vector<Expected> full_slip_fields() {
  return {
      {"year", 600, 530, "2015"},
      {"box 7", 1310, 530, "30"},
      {"box 14", 1900, 530, "12,345.67"},
      {"box 15", 3200, 530, "10,000.00"},
      {"box 17", 4400, 530, "2,345.67"},
      {"box 20", 5600, 530, "500.00"},
      {"box 21", 6800, 530, "250.00"},
      {"box 22", 600, 1030, "1,234.56"},
      {"box 23", 1900, 1030, "654.32"},
      {"SIN", 3450, 1030, "046-454-286"},
      {"recipient line 1", 750, 2010, "TREMBLAY, MARIE-CLAUDE"},
      {"recipient line 2", 750, 2160, "C/O JEAN TREMBLAY"},
      {"recipient line 3", 750, 2310, "1234 RUE DES ERABLES"},
      {"recipient line 4", 750, 2460, "APP 5"},
      {"recipient line 5", 750, 2610, "MONTREAL,  QC"},
      {"recipient line 6", 750, 2760, "H2X 1Y4"},
      {"payer line 1", 4850, 2010, "NORTHERN WIDGETS LTD"},
      {"payer line 2", 4850, 2160, "PAYROLL DEPARTMENT"},
      {"payer line 3", 4850, 2310, "100 KING STREET WEST"},
      {"payer line 4", 4850, 2460, "SUITE 2000"},
      {"payer line 5", 4850, 2610, "TORONTO,  ON  M5X 1A9"},
  };
}

// Two recipients give two pages, not one page shared between them, and each page must show the
// full set of fields in both bands.
TEST(TwoUpSlips, EachRecipientFillsOnePageWithItsTwoSlips) {
  const std::vector<rr::PageImage> pages = print_two_up({slip_of(full_recipient()), slip_of(full_recipient())});
  ASSERT_EQ(pages.size(), 2u);
  for (const rr::PageImage& page : pages) {
    expect_slip_at(page, kBodyTop, full_slip_fields());
    expect_slip_at(page, kBodyTop + kTwoUpPitch, full_slip_fields());
    // Both slips lie above the notes and on the paper.
    for (const rr::TextItem* t : testing::field_texts(page, two_up_artwork())) EXPECT_LT(t->box.bottom(), kNotesPlace.y) << t->text;
  }
}

// A zero is treated differently from box to box: box 14 prints 0.00 and box 7 prints 0, while the
// other amounts and the SIN print nothing.
TEST(TwoUpSlips, BoxFourteenShowsZeroAndEmptyBoxesStayBlank) {
  SlipRecipient r = full_recipient();
  r.box_14 = Decimal{};
  r.box_15 = r.box_17 = r.box_20 = r.box_21 = r.box_22 = r.box_23 = Decimal{};
  r.box_07 = 0;
  r.sin = 0;
  const std::vector<rr::PageImage> pages = print_two_up({slip_of(r)});
  ASSERT_EQ(pages.size(), 1u);
  for (const int top : {kBodyTop, kBodyTop + kTwoUpPitch}) {
    const rr::TextItem* box14 = text_at(pages[0], 1900, top + 530);
    ASSERT_NE(box14, nullptr);
    EXPECT_EQ(box14->text, "0.00");
    EXPECT_EQ(box14->alignment, rr::Alignment::right);
    const rr::TextItem* box7 = text_at(pages[0], 1310, top + 530);
    ASSERT_NE(box7, nullptr);
    EXPECT_EQ(box7->text, "0");
    // Boxes 15, 17, 20 and 21 in the upper row, then 22, 23 and the SIN in the lower one. text_at
    // passes over empty texts, so nullptr also covers a field printed empty.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{3200, 530}, {4400, 530}, {5600, 530}, {6800, 530},
                                                                 {600, 1030}, {1900, 1030}, {3450, 1030}})
      EXPECT_EQ(text_at(pages[0], x, top + y), nullptr) << x << "," << y;
  }
}

// Seven boxes are filled for six places. They are taken in number order: 18, 24 and 26 go down the
// left column, 27, 30 and 33 down the right, and 36 is left out.
TEST(TwoUpSlips, OtherInformationPairsFillTheLeftColumnThenTheRight) {
  SlipRecipient r = full_recipient();
  r.box_18 = Decimal::from_cents(1800);
  r.box_24 = Decimal::from_cents(2400);
  r.box_26 = Decimal::from_cents(2600);
  r.box_27 = Decimal::from_cents(2700);
  // The other amounts repeat their box number, so a mismatched pair would show at once. This one
  // is 3,000.00 to bring in the thousands separator.
  r.box_30 = Decimal::from_cents(300000);
  r.box_33 = Decimal::from_cents(3300);
  r.box_36 = Decimal::from_cents(3600);
  const std::vector<rr::PageImage> pages = print_two_up({slip_of(r)});
  ASSERT_EQ(pages.size(), 1u);
  // The box numbers in the left column start at slightly different places, 4790, 4780 and 4770, so
  // each row needs its own x.
  const std::vector<Expected> pairs{
      {"pair 1 box", 4790, 1120, "18"}, {"pair 1 amount", 5200, 1120, "18.00"},
      {"pair 2 box", 4780, 1287, "24"}, {"pair 2 amount", 5200, 1287, "24.00"},
      {"pair 3 box", 4770, 1447, "26"}, {"pair 3 amount", 5200, 1447, "26.00"},
      {"pair 4 box", 6500, 1120, "27"}, {"pair 4 amount", 6900, 1120, "27.00"},
      {"pair 5 box", 6500, 1287, "30"}, {"pair 5 amount", 6900, 1287, "3,000.00"},
      {"pair 6 box", 6500, 1447, "33"}, {"pair 6 amount", 6900, 1447, "33.00"},
  };
  expect_slip_at(pages[0], kBodyTop, pairs);
  expect_slip_at(pages[0], kBodyTop + kTwoUpPitch, pairs);
  EXPECT_FALSE(has_text(pages[0], "36.00"));  // the seventh box has no pair
}

// The payer's data type picks the stamp and the recipient's language its wording: type "2" gives
// AMENDED or its French form, type "3" CANCELLED or its French form. Type "1" has no stamp, also
// for a French recipient.
TEST(TwoUpSlips, StampAndNotesFollowTheRecipientsLanguage) {
  struct Case {
    const char* type;
    bool french;
    std::string stamp;
  };
  // The accented capital is a single byte, C9, as in the Windows Western code page, so it must not
  // be replaced by a UTF-8 sequence.
  const Case cases[] = {{"2", false, "AMENDED"}, {"2", true, "MODIFI\xC9"}, {"3", false, "CANCELLED"},
                        {"3", true, "ANNUL\xC9"}, {"1", true, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp + (c.french ? " french" : " english"));
    SlipPayer p = full_payer();
    p.data_type = c.type;
    SlipRecipient r = full_recipient();
    r.french = c.french;
    const std::vector<rr::PageImage> pages = print_two_up({slip_of(r, p)});
    ASSERT_EQ(pages.size(), 1u);
    for (const int top : {kBodyTop, kBodyTop + kTwoUpPitch}) {
      const rr::TextItem* stamp = text_at(pages[0], 2110, top + 1540);
      // No stamp means that no text may start at its place, not that some other word is there.
      if (c.stamp.empty()) {
        EXPECT_EQ(stamp, nullptr);
      } else {
        ASSERT_NE(stamp, nullptr);
        EXPECT_EQ(stamp->text, c.stamp);
        EXPECT_EQ(stamp->font, (rr::Font{"Arial", 12, true, false}));
        EXPECT_EQ(stamp->alignment, rr::Alignment::centre);
      }
    }
  }
}

// The notes of a page are those of the recipient on it, also when the next
// recipient speaks the other language: each page ends with its own slips.
TEST(TwoUpSlips, EachPageCarriesTheNotesOfItsOwnRecipient) {
  SlipRecipient english = full_recipient();
  SlipRecipient french = full_recipient();
  french.french = true;
  // The order English, French, French, English covers a change in each direction and a pair
  // without a change.
  const std::vector<rr::PageImage> pages =
      print_two_up({slip_of(english), slip_of(french), slip_of(french), slip_of(english)});
  ASSERT_EQ(pages.size(), 4u);
  const std::string english_title = "Information for the recipient of this T4E slip";
  // The literal is split because a hex escape takes in every hex digit that follows it. Joined up,
  // the "f" of "ficiaire" would become part of \xE9.
  const std::string french_title = "Renseignements pour le b\xE9n\xE9" "ficiaire de ce feuillet T4E";
  // Each page is checked for both titles, so it must carry its own notes and lack the others.
  const bool expect_french[] = {false, true, true, false};
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    EXPECT_EQ(has_text(pages[i], french_title), expect_french[i]);
    EXPECT_EQ(has_text(pages[i], english_title), !expect_french[i]);
  }
}

// A long name prints at 9 points and the next, short one must be back at 10. If the size were set
// only for long names, the second page would keep the 9.
TEST(TwoUpSlips, RecipientNameSizeIsSetForEverySlip) {
  SlipRecipient long_name = full_recipient();
  // 40 times "L" and the 5 letters of "ONGER".
  long_name.name_1 = std::string(40, 'L') + "ONGER";  // 45 characters
  SlipRecipient short_name = full_recipient();
  const std::vector<rr::PageImage> pages = print_two_up({slip_of(long_name), slip_of(short_name)});
  ASSERT_EQ(pages.size(), 2u);
  const int points[] = {9, 10};
  for (std::size_t i = 0; i < 2; ++i) {
    for (const int top : {kBodyTop, kBodyTop + kTwoUpPitch}) {
      const rr::TextItem* name = text_at(pages[i], 750, top + 2010);
      ASSERT_NE(name, nullptr);
      EXPECT_EQ(name->font, (rr::Font{"Courier New", points[i], false, false})) << "page " << i + 1;
      // Only the name line shrinks. The line below stays at 10 points, also on the page with the
      // long name.
      const rr::TextItem* line2 = text_at(pages[i], 750, top + 2160);
      ASSERT_NE(line2, nullptr);
      EXPECT_EQ(line2->font.points, 10);
    }
  }
}

// The page must be closed when Print returns, without waiting for the next slip or for finish.
// That is what ties the notes to the recipient just printed, as the following slip may be in the
// other language.
TEST(TwoUpSlips, PageEndsAsSoonAsItsSecondSlipIsPrinted) {
  TwoUpSlips report;
  rr::RecordingSink sink;
  rr::ReportEngine engine(report.ReportLayout());
  engine.set_sink(&sink);
  report.Print(engine, slip_of(full_recipient()));
  EXPECT_FALSE(engine.page_open());
  EXPECT_EQ(engine.pages_finished(), 1);
  report.Print(engine, slip_of(full_recipient()));
  EXPECT_EQ(engine.pages_finished(), 2);
  EXPECT_TRUE(engine.finish());
  // Finishing adds no page: the job holds just the two that the slips completed.
  ASSERT_EQ(sink.jobs().size(), 1u);
  EXPECT_EQ(sink.jobs()[0].pages.size(), 2u);
}

// Payer 7 fills page one and puts its fourth slip on page two, where two blanks complete the page
// before payer 9 begins page three. That page ends with a free slot, which is not filled, so the
// blanks come to 2 and not 3.
TEST(ThreeUpSlips, PayersOfFourAndTwoSlipsGiveThreePages) {
  std::vector<Placed> slips;
  for (int i = 0; i < 4; ++i) {
    SlipRecipient r = full_recipient();
    r.name_1 = "A RECIPIENT " + std::to_string(i + 1);
    slips.push_back({7, slip_of(r)});
  }
  for (int i = 0; i < 2; ++i) {
    SlipRecipient r = full_recipient();
    r.name_1 = "B RECIPIENT " + std::to_string(i + 1);
    slips.push_back({9, slip_of(r)});
  }
  long blanks = 0;
  const std::vector<rr::PageImage> pages = print_three_up(slips, &blanks);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(blanks, 2);
  // Reads the name place of the three slots from top to bottom and leaves out those without a
  // name, so the length of the list is the number of real slips on the page.
  const auto names_on = [](const rr::PageImage& page) {
    std::vector<std::string> names;
    for (int slot = 0; slot < 3; ++slot)
      if (const rr::TextItem* t = text_at(page, 750, kBodyTop + slot * kThreeUpPitch + 2010))
        names.push_back(t->text);
    return names;
  };
  EXPECT_EQ(names_on(pages[0]), (std::vector<std::string>{"A RECIPIENT 1", "A RECIPIENT 2", "A RECIPIENT 3"}));
  EXPECT_EQ(names_on(pages[1]), (std::vector<std::string>{"A RECIPIENT 4"}));
  EXPECT_EQ(names_on(pages[2]), (std::vector<std::string>{"B RECIPIENT 1", "B RECIPIENT 2"}));
  // The blank slips of page 2 print no field at all.
  EXPECT_EQ(text_at(pages[1], 3450, kBodyTop + kThreeUpPitch + 1030), nullptr);
  // The third slot is checked at box 14, which prints 0.00 for a real slip with no amount. Its
  // absence shows that the blank is not just a slip full of zeros.
  EXPECT_EQ(text_at(pages[1], 1900, kBodyTop + 2 * kThreeUpPitch + 530), nullptr);
  // Every slip's fields at the same places as on the two-up copy.
  expect_slip_at(pages[0], kBodyTop + 2 * kThreeUpPitch, {{"SIN", 3450, 1030, "046-454-286"},
                                                          {"box 14", 1900, 530, "12,345.67"},
                                                          {"payer line 5", 4850, 2610, "TORONTO,  ON  M5X 1A9"}});
}

// Three slips end exactly at the foot of the page, so the change of payer adds neither blanks nor
// an empty page. The fourth slip stands alone on page two, and as the last payer's page it is not
// completed: the count stays 0.
TEST(ThreeUpSlips, ExactlyThreeSlipsNeedNoBlanksAndTheNextPayerStartsAPage) {
  std::vector<Placed> slips;
  for (int i = 0; i < 3; ++i) slips.push_back({1, slip_of(full_recipient())});
  slips.push_back({2, slip_of(full_recipient())});
  long blanks = 0;
  EXPECT_EQ(print_three_up(slips, &blanks).size(), 2u);
  EXPECT_EQ(blanks, 0);
}

// The first payer has one slip, so two blanks follow it. They print no name, yet all three slots
// carry the amended stamp in the French of the slip before.
TEST(ThreeUpSlips, BlankSlipsKeepTheStampOfTheSlipBefore) {
  SlipPayer amended = full_payer();
  amended.data_type = "2";
  SlipRecipient r = full_recipient();
  r.french = true;
  long blanks = 0;
  const std::vector<rr::PageImage> pages =
      print_three_up({{1, slip_of(r, amended)}, {2, slip_of(full_recipient())}}, &blanks);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(blanks, 2);
  for (int slot = 0; slot < 3; ++slot) {
    const rr::TextItem* stamp = text_at(pages[0], 2110, kBodyTop + slot * kThreeUpPitch + 1540);
    ASSERT_NE(stamp, nullptr) << "slot " << slot;
    EXPECT_EQ(stamp->text, "MODIFI\xC9");
  }
  // The blank in the second slot has its stamp but no recipient.
  EXPECT_EQ(text_at(pages[0], 750, kBodyTop + kThreeUpPitch + 2010), nullptr);
  // The last payer's page is not completed.
  EXPECT_EQ(text_at(pages[1], 2110, kBodyTop + kThreeUpPitch + 1540), nullptr);
}

// Seven slips fill two pages and the first slot of a third. On the full pages the third slot
// reaches lowest, and the bottom of each text there must still be within the letter sheet.
TEST(ThreeUpSlips, EverySlipLiesOnThePaper) {
  std::vector<Placed> slips;
  for (int i = 0; i < 7; ++i) slips.push_back({1, slip_of(full_recipient())});
  const std::vector<rr::PageImage> pages = print_three_up(slips);
  ASSERT_EQ(pages.size(), 3u);
  for (const rr::PageImage& page : pages)
    for (const rr::TextItem* t : page.texts()) EXPECT_LE(t->box.bottom(), rr::kLetterHeight) << t->text;
}

}  // namespace
}  // namespace brenvik::printing::slips

namespace brenvik::printing::slips {
namespace {

// A payer line that would run past the payer's area prints smaller, and the
// next slip's lines are back at the band's size.
TEST(TwoUpSlips, LongPayerLinesPrintSmallerForTheirSlipOnly) {
  // City, province and postal code share one line with two spaces between them: 24 letters and
  // hyphens, a comma, "QC" and "J3B 1A1" make 38 characters, one more than fits at 10 points.
  SlipPayer long_city = full_payer();
  long_city.city = "SAINT-JEAN-SUR-RICHELIEU";
  long_city.province = "QC";
  long_city.postal_code = "J3B 1A1";
  const std::vector<rr::PageImage> pages =
      print_two_up({slip_of(full_recipient(), long_city), slip_of(full_recipient())});
  ASSERT_EQ(pages.size(), 2u);
  const rr::TextItem* city = text_at(pages[0], 4850, kBodyTop + 2610);
  ASSERT_NE(city, nullptr);
  EXPECT_EQ(city->text, "SAINT-JEAN-SUR-RICHELIEU,  QC  J3B 1A1");
  EXPECT_EQ(city->font.points, 9);
  // The size is chosen line by line, so the payer's name on the same slip keeps its 10 points.
  EXPECT_EQ(text_at(pages[0], 4850, kBodyTop + 2010)->font.points, 10);
  // The same line on the next slip is short again and must not inherit the 9.
  EXPECT_EQ(text_at(pages[1], 4850, kBodyTop + 2610)->font.points, 10);
  // 37 characters still print at 10 points, whereas the 38 of the city line above already needed
  // 9.
  EXPECT_EQ(PayerLinePoints(std::string(37, 'X')), 10);
  EXPECT_EQ(PayerLinePoints(std::string(41, 'X')), 9);
  EXPECT_EQ(PayerLinePoints(std::string(46, 'X')), 8);
  // The size stays at 8 for 50 characters, the same as for 46.
  EXPECT_EQ(PayerLinePoints(std::string(50, 'X')), 8);
}

}  // namespace
}  // namespace brenvik::printing::slips
