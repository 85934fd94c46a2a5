// What a text prints (pictures, values, page numbers) and where it sits
// (every alignment).
#include <gtest/gtest.h>

#include <string>

#include "runtime/report/recording_sink.h"
#include "runtime/report/report_engine.h"
#include "runtime/report/report_fixture.h"
#include "runtime/report/text_placement.h"
#include "runtime/report/value_text.h"

namespace brenvik::runtime::report {
namespace {

// The text must be a valid decimal, because the result of the parse is dereferenced without a
// check.
Decimal dec(const char* text) { return *Decimal::parse(text); }

TEST(ValueText, PicturesFormatNumbersAndTexts) {
  struct Case {
    FieldValue value;
    const char* picture;
    std::string printed;
  };
  // The width in a number picture counts everything printed, including commas, point and sign:
  // 1,234.50 is eight characters, so @n12.2 puts four blanks before it. A number too wide for its
  // picture is shown as # signs across the full width. The pattern picture fills from the right,
  // so the eight digits of 46454321 gain a leading zero to fill nine places.
  const Case cases[] = {
      {dec("1234.5"), "@n12.2", "    1,234.50"},   // thousands and places
      {dec("-1234.5"), "@n-15.2", "      -1,234.50"},
      {dec("0"), "@n12.2b", ""},                   // blank when zero
      {dec("0"), "@n12.2", "        0.00"},
      {dec("7"), "@n2", " 7"},
      {dec("12345678"), "@n2", "##"},              // never a cut number
      {dec("46454321"), "@p###-###-###pb", "046-454-321"},
      {dec("0"), "@p###-###-###pb", ""},
      {std::string("Payer with a long name     "), "@s10", "Payer with"},
      {std::string("  spaced  "), "", "  spaced"},  // trailing blanks never print
      {dec("3.25"), "", "3.25"},
      {std::string("12.5"), "@n6.2", " 12.50"},     // a text through a number picture
  };
  for (const Case& c : cases) EXPECT_EQ(value_text(c.value, c.picture), c.printed) << c.picture;
}

TEST(ValueText, APictureTheRuntimeDoesNotKnowIsALayoutFault) {
  // An unknown picture throws instead of printing the value unformatted, so a mistake in a layout
  // cannot pass for output.
  EXPECT_THROW(value_text(dec("1"), "@z9"), std::invalid_argument);
}

TEST(TextPlacement, EveryAlignmentPlacesTheTextInItsBox) {
  // 100 thousandths a character.
  const TextMeasure measure = [](std::string_view t) { return 100.0 * static_cast<double>(t.size()); };
  struct Case {
    Alignment alignment;
    int offset;
    const char* text;
    double left;
  };
  // The box runs from 1000 to 3000. Centred, abcd is 400 wide and starts at 1800. For decimal
  // alignment the offset puts the point at 2500, so 12.50, with two characters before its point,
  // starts at 2300, and 1,234.5, with five, at 2000. The last text is 20 characters, exactly the
  // width of the box, so it starts at 1000.
  const Case cases[] = {
      {Alignment::left, 0, "abc", 1000},
      {Alignment::right, 0, "abc", 1000 + 2000 - 300},
      {Alignment::centre, 0, "abcd", 1000 + (2000 - 400) / 2.0},
      {Alignment::decimal, 1500, "12.50", 1000 + 1500 - 200},   // the point at 2500
      {Alignment::decimal, 1500, "1,234.5", 1000 + 1500 - 500},
      {Alignment::decimal, 1500, "77", 1000 + 1500 - 200},      // no point: its end there
      {Alignment::right, 0, "much too long for it", 1000 + 2000 - 2000},  // grows leftwards
  };
  for (const Case& c : cases) {
    TextItem item;
    item.box = Rect{1000, 500, 2000, 200};
    item.text = c.text;
    item.alignment = c.alignment;
    item.decimal_offset = c.offset;
    EXPECT_DOUBLE_EQ(text_left(item, measure), c.left) << c.text;
  }
}

TEST(ReportTexts, TheEngineKeepsAlignmentFontAndPictureResultInThePageImage) {
  Layout layout;
  Band band;
  band.name = "detail";
  band.height = 200;
  Decimal amount = dec("-98765.4");
  // The value source captures amount by reference, so the change made between the two prints
  // reaches the second one.
  band.add(value_control(Rect{2656, 10, 834, 125}, [&] { return FieldValue{amount}; }, "@n-14.2"))
      .aligned(Alignment::right);
  band.add(text_control(Rect{2000, 0, 4000, 125}, "Employee List"))
      .aligned(Alignment::centre)
      .with_font(Font{"Arial", 10, true, false});
  band.add(value_control(Rect{5000, 0, 1000, 125}, [] { return FieldValue{std::string("9.5")}; }))
      .aligned(Alignment::decimal, 600);
  Band& detail = layout.add_detail(band, 0);
  RecordingSink sink;
  ReportEngine engine(layout);
  engine.set_sink(&sink);
  engine.print(detail);
  // Rounds to zero at the two places of the picture, so the second print shows 0.00 without a
  // sign.
  amount = dec("0.004");
  engine.print(detail);
  ASSERT_TRUE(engine.finish().ok);
  const PageImage& page = *sink.all_pages().at(0);
  const auto texts = page.texts();
  // Three controls printed twice: entries 0 to 2 belong to the first band and 3 to 5 to the
  // second, in the order the controls were added.
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts[0]->text, "    -98,765.40");
  EXPECT_EQ(texts[0]->alignment, Alignment::right);
  EXPECT_EQ(texts[0]->box, (Rect{2656, 10, 834, 125}));
  EXPECT_EQ(texts[1]->alignment, Alignment::centre);
  EXPECT_TRUE(texts[1]->font.bold);
  EXPECT_EQ(texts[2]->alignment, Alignment::decimal);
  EXPECT_EQ(texts[2]->decimal_offset, 600);
  EXPECT_EQ(texts[3]->text, "          0.00");  // read again at the second print
  // The second band starts below the first, at 200, and the control sits 10 down inside it.
  EXPECT_EQ(texts[3]->box.y, 210);
}

TEST(ReportTexts, PageNumbersFollowTheirPicture) {
  Layout layout;
  // The body has room for one band of 1000, so the second print opens page 2. The footer is placed
  // outside the body and takes no space from it.
  layout.body = Rect{0, 0, 8000, 1000};
  Band footer;
  footer.place = Rect{0, 10500, 8000, 200};
  footer.add(page_number_control(Rect{0, 0, 800, 200}, "Page ")).with_picture("@n3");
  layout.page_footer = footer;
  Band band;
  band.name = "detail";
  band.height = 1000;
  Band& detail = layout.add_detail(band, 0);
  RecordingSink sink;
  ReportEngine engine(layout);
  engine.set_sink(&sink);
  engine.print(detail);
  engine.print(detail);
  ASSERT_TRUE(engine.finish().ok);
  const auto pages = sink.all_pages();
  ASSERT_EQ(pages.size(), 2u);
  // The picture formats the number alone: 2 becomes two blanks and a 2, and the prefix with its
  // own blank goes in front. The detail band holds no controls, so the footer's text is the first
  // on the page.
  EXPECT_EQ(pages[1]->texts().at(0)->text, "Page   2");
}

}  // namespace
}  // namespace brenvik::runtime::report
