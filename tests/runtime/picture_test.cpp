/*
 * Checks how pictures are parsed, how they turn numbers and text into screen text of a fixed
 * width, and how that text is read back into numbers. Table rows run through a loop that parses
 * the picture, converts, and compares the exact result, or expects a refusal where the expected
 * text is null. Formatting reports a misfit with an overflow flag and still returns text, while
 * reading back returns an empty optional. The last test joins the two directions.
 */
#include "runtime/picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brenvik::runtime {
namespace {

// Throws on a picture that does not parse, so a mistyped table row fails with its own text instead
// of dereferencing an empty optional.
Picture P(const char* text) {
  auto p = Picture::parse(text);
  if (!p) throw std::invalid_argument(std::string("bad picture in test: ") + text);
  return *p;
}

Decimal D(const char* text) { return *Decimal::parse(text); }

struct FormatCase {
  const char* picture;
  const char* value;
  const char* text;  // expected screen text; overflow when null
};

void expect_formats(const std::vector<FormatCase>& cases) {
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + " <- " + c.value);
    Picture p = P(c.picture);
    Formatted f = format_number(p, D(c.value));
    if (c.text == nullptr) {
      EXPECT_TRUE(f.overflow) << "got '" << f.text << "'";
      // A number that does not fit shows no digits at all, since a cut number would look like a
      // valid one; @n12.2 gives twelve '#'.
      EXPECT_EQ(f.text, std::string(static_cast<std::size_t>(p.width()), '#'));
    } else {
      EXPECT_FALSE(f.overflow);
      EXPECT_EQ(f.text, c.text);
    }
  }
}

TEST(PictureFormat, NumbersWithSeparatorsPlacesAndSigns) {
  // The width counts separators, point and sign: 9,999,999.99 is nine digits, two commas and a
  // point, exactly 12. Rounding comes first, so -99.999 is laid out as -100.00.
  expect_formats({
      {"@n12.2", "1234567.891", "1,234,567.89"},
      {"@n12.2", "0.5", "        0.50"},
      {"@n12.2", "-1234.5", "   -1,234.50"},
      {"@n-15.2", "-99.999", "        -100.00"},
      {"@n12.2", "0", "        0.00"},
      {"@n12.2", "123456789.00", nullptr},  // 14 positions needed
      {"@n12.2", "-12345678.00", nullptr},  // the sign does not fit
      {"@n12.2", "9999999.99", "9,999,999.99"},
      {"@n6", "12345.6", "12,346"},
      {"@N6", "123456", nullptr},
      {"@n3", "7", "  7"},
      {"@n13", "1234567890001", nullptr},  // 17 positions with separators
      {"@n14.2", "-0.004", "          0.00"},  // rounds to zero: no negative zero
  });
}

TEST(PictureFormat, BlankWhenZero) {
  // The blank text keeps the full width: (###) ###-#### gives 14 spaces, its brackets and dash
  // blanked with the digits.
  expect_formats({
      {"@n4B", "0", "    "},
      {"@n4B", "0.4", "    "},  // shown rounded, so zero
      {"@n4B", "12", "  12"},
      {"@n4B", "-5", "  -5"},
      {"@P(###) ###-####PB", "0", "              "},
      {"@P######PB", "0", "      "},
  });
}

TEST(PictureFormat, FilingPicturesGiveFixedDigits) {
  // A size that starts with 0 fills with zeros and drops the separators, and v leaves the point
  // out: 1.50 becomes 150, filled to nine digits. The @n15.2 rows show the contrast.
  expect_formats({
      {"@N09v2", "1.50", "000000150"},
      {"@N09v2", "0", "000000000"},
      {"@N09v2", "9999999.99", "999999999"},
      {"@N09v2", "10000000", nullptr},
      {"@N09v2", "-1", nullptr},  // no sign in a filing field
      {"@N013v2", "1234.56", "0000000123456"},
      {"@N03", "7", "007"},
      {"@N01", "3", "3"},
      {"@N010", "6045551234", "6045551234"},
      {"@N06", "1234567", nullptr},
      {"@n15.2", "1234.5", "       1,234.50"},
      {"@n15.2", "-2", "          -2.00"},
  });
}

TEST(PictureFormat, Patterns) {
  // Digits fill the # positions from the right: 120001 puts 0001 after RP and 12, zero-filled,
  // before it. Fourteen digits for 13 positions overflow, and so does a minus sign.
  expect_formats({
      {"@P#########RP####P", "1234567890001", "123456789RP0001"},
      {"@p#########RP####p", "120001", "000000012RP0001"},
      {"@P#########RP####P", "12345678900011", nullptr},
      {"@P(###) ###-####PB", "6045551234", "(604) 555-1234"},
      {"@P###-###-###PB", "46454286", "046-454-286"},
      {"@P###-###-###PB", "-46454286", nullptr},
      {"@P####PB", "12", "0012"},
  });
}

TEST(PictureFormat, Text) {
  Picture p = P("@s8");
  EXPECT_EQ(format_text(p, "ABC").text, "ABC     ");
  // Trailing blanks do not count as overflow: eleven characters, but eight without them.
  EXPECT_FALSE(format_text(p, "ABCDEFGH   ").overflow);
  Formatted too_wide = format_text(p, "ABCDEFGHI");
  EXPECT_TRUE(too_wide.overflow);
  EXPECT_EQ(too_wide.text, "ABCDEFGH");
  // Under a number picture the text is read as a number first, so "abc" counts as overflow too.
  EXPECT_EQ(format_text(P("@n6.2"), "1.5").text, "  1.50");
  EXPECT_TRUE(format_text(P("@n6.2"), "abc").overflow);
}

TEST(PictureParse, RefusesWhatIsNotAPicture) {
  for (const char* text : {"", "@", "@x10", "@s", "@sx", "@n", "@n.2", "@n12.", "@n12.2Z", "@P####", "@PabcP", "n12.2"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(Picture::parse(text).has_value());
  }
  Picture p = P("@n-013v2B");
  EXPECT_TRUE(p.leading_minus());
  EXPECT_TRUE(p.zero_filled());
  EXPECT_TRUE(p.implied_point());
  EXPECT_TRUE(p.blank_when_zero());
  EXPECT_EQ(p.width(), 13);
  EXPECT_EQ(p.places(), 2);
  EXPECT_EQ(P("@P#########RP####P").pattern(), "#########RP####");
}

TEST(PictureDeformat, ScreenTextBackToNumbers) {
  struct Case {
    const char* picture;
    const char* screen;
    const char* value;  // nullopt when null
  };
  // Blank input reads as zero. A pattern's literals may be typed, replaced by blanks or left out,
  // but another character such as x is refused, and so is a field full of '#'.
  for (const Case& c : std::vector<Case>{
           {"@n12.2", "1,234,567.89", "1234567.89"},
           {"@n12.2", "  -12.5", "-12.5"},
           {"@n12.2", "", "0"},
           {"@n12.2", "   ", "0"},
           {"@n12.2", "12a", nullptr},
           {"@n12.2", "1.2.3", nullptr},
           {"@n12.2", "5-", nullptr},
           {"@N09v2", "000000150", "1.50"},
           {"@N013v2", "0000000123456", "1234.56"},
           {"@N03", "007", "7"},
           {"@N09v2", "1.50", nullptr},  // the point is implied, never typed
           {"@P#########RP####P", "123456789RP0001", "1234567890001"},
           {"@P(###) ###-####PB", "(604) 555-1234", "6045551234"},
           {"@P(###) ###-####PB", "604 555 1234", "6045551234"},
           {"@P(###) ###-####PB", "6045551234", "6045551234"},
           {"@P(###) ###-####PB", "60455512345", nullptr},
           {"@P###-###-###PB", "046x454-286", nullptr},
           {"@P###-###-###PB", "###-###-###", nullptr},
       }) {
    SCOPED_TRACE(std::string(c.picture) + " <- '" + c.screen + "'");
    auto v = deformat_number(P(c.picture), c.screen);
    if (c.value == nullptr) {
      // The streamed message is evaluated only when the check fails, that is when v holds a value,
      // so the dereference is sound.
      EXPECT_FALSE(v.has_value()) << v->to_string();
    } else {
      ASSERT_TRUE(v.has_value());
      EXPECT_EQ(*v, D(c.value));
    }
  }
}

TEST(PictureDeformat, FormattedTextReadsBackUnchanged) {
  for (const char* picture : {"@n12.2", "@n-15.2", "@N09v2", "@N013v2", "@n6", "@P#########RP####P", "@P(###) ###-####PB"}) {
    for (const char* value : {"0", "1", "12.34", "999.99", "12345"}) {
      SCOPED_TRACE(std::string(picture) + " " + value);
      Picture p = P(picture);
      // Rounds to what the picture can show, or the digits lost in formatting would fail the
      // compare: 12.34 becomes 12 under @n6 and under the patterns.
      Decimal d = D(value).rounded(p.kind() == Picture::Kind::number ? p.places() : 0);
      Formatted f = format_number(p, d);
      ASSERT_FALSE(f.overflow);
      auto back = deformat_number(p, f.text);
      ASSERT_TRUE(back.has_value()) << f.text;
      EXPECT_EQ(*back, d);
    }
  }
}

}  // namespace
}  // namespace brenvik::runtime
