// The rules of a line of the XML return: indentation, escaping, the leaf rule
// and the amount rule.

#include <gtest/gtest.h>

#include "filing/xml_text.h"

namespace brenvik::filing {
namespace {

using runtime::Decimal;

TEST(XmlText, EscapingTakesTheAmpersandFirstSoNothingIsEscapedTwice) {
  EXPECT_EQ(xml_escaped("O'Brien & Co"), "O&apos;Brien &amp; Co");
  EXPECT_EQ(xml_escaped("<a href=\"x\">"), "&lt;a href=&quot;x&quot;&gt;");
  EXPECT_EQ(xml_escaped("&amp;"), "&amp;amp;");  // a literal text, kept as typed
  EXPECT_EQ(xml_escaped("C\xF4t\xE9"), "C\xF4t\xE9");
}

TEST(XmlText, TheLeafRule) {
  struct Case {
    int level;
    const char* value;
    bool mandatory;
    std::optional<std::string> line;
  };
  const std::vector<Case> cases = {
      {5, "Tremblay            ", true, "               <snm>Tremblay</snm>"},
      {3, "  Lead blanks kept  ", false, "         <snm>  Lead blanks kept</snm>"},
      {2, "                    ", false, std::nullopt},       // optional blank: left out
      {2, "000000              ", false, std::nullopt},       // optional zeros: left out
      {4, "000000000", true, "            <snm>000000000</snm>"},  // mandatory zeros written
      {1, "   ", true, "   <snm></snm>"},                          // mandatory blank: one line
      {0, "A&B", false, "<snm>A&amp;B</snm>"},
  };
  for (const Case& c : cases) EXPECT_EQ(leaf_line(c.level, "snm", c.value, c.mandatory), c.line) << c.value;
  EXPECT_EQ(start_tag_line(2, "T4E"), "      <T4E>");
  EXPECT_EQ(end_tag_line(1, "Return"), "   </Return>");
}

TEST(XmlText, TheAmountRule) {
  EXPECT_EQ(amount_text(*Decimal::parse("1234.5")), "1234.50");
  EXPECT_EQ(amount_text(*Decimal::parse("0.5")), "0.50");
  EXPECT_EQ(amount_text(Decimal::from_cents(123456789012)), "1234567890.12");  // no grouping
  EXPECT_EQ(amount_line(5, "ben_pay_amt", *Decimal::parse("1234.5"), false),
            "               <ben_pay_amt>1234.50</ben_pay_amt>");
  EXPECT_EQ(amount_line(5, "ben_pay_amt", Decimal{}, false), std::nullopt);
  EXPECT_EQ(amount_line(5, "ben_pay_amt", Decimal{}, true), "               <ben_pay_amt>0.00</ben_pay_amt>");
}

TEST(XmlText, TheLongestLineOfALeafCountsEveryCharacterEscaped) {
  const std::string value(60, '"');
  const std::optional<std::string> line = leaf_line(3, "cntc_email_area", value, true);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->size(), longest_leaf_line(3, "cntc_email_area", 60));
}

}  // namespace
}  // namespace brenvik::filing
