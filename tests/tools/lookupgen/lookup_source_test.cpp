// Reading and checking the Lookup sources: every kind of bad line is refused
// with a message that names its file and line.

#include "lookupgen/lookup_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lookupgen/lookup_checks.h"

namespace brenvik::lookupgen {
namespace {

// Runs the parser and then the checks across entries, so the message may come from either. An
// empty result means the text was accepted; an exception of another type escapes and fails the
// test.
std::string refusal(const std::string& text) {
  try {
    check_lookup_entries(parse_lookup_source(text, "src.txt"));
  } catch (const LookupDataError& e) {
    return e.what();
  }
  return "";
}

TEST(LookupSource, ReadsEntriesInWindows1252WithTheirPlaces) {
  // The text mixes a byte order mark, a comment, an empty line, one CRLF ending and blanks around
  // the fields, none of which may reach the entries.
  const std::vector<LookupEntry> entries = parse_lookup_source(
      "\xEF\xBB\xBF# countries\n\ntopic 1\r\n  1 | USA | United States | \xC3\x89tats-Unis \n"
      "topic 4\n183|BC|British Columbia|Colombie-Britannique\n",
      "src.txt");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].number, 1);
  EXPECT_EQ(entries[0].topic, 1);
  EXPECT_EQ(entries[0].code, "USA");
  EXPECT_EQ(entries[0].description(Language::english), "United States");
  // The two UTF-8 bytes C3 89 have become the single Windows-1252 byte C9.
  EXPECT_EQ(entries[0].description(Language::french), "\xC9tats-Unis");
  EXPECT_EQ(entries[0].where, "src.txt:4");
  EXPECT_EQ(entries[1].topic, 4);
  EXPECT_EQ(entries[1].where, "src.txt:6");
}

TEST(LookupSource, ThirtyFiveBytesFitAfterConversion) {
  // 35 characters, two of them two bytes long in UTF-8.
  const std::string desc = "\xC3\x89" "\xC3\xA9" + std::string(33, 'x');
  // The text is 2 + 33 = 35 characters but 37 bytes in UTF-8, so it passes only if the limit is
  // applied to the converted bytes. One more x makes 36 and is refused.
  EXPECT_EQ(refusal("topic 1\n1|A|" + desc + "|" + desc + "\n"), "");
  EXPECT_NE(refusal("topic 1\n1|A|" + desc + "x|" + desc + "\n"), "");
}

// Messages are compared whole, so a change of wording in the tool has to be made here too.
struct Bad {
  const char* text;
  const char* message;  // the whole message
};

TEST(LookupSource, BadLinesAreRefusedNamingTheLine) {
  const std::vector<Bad> cases = {
      {"1|USA|United States|Etats-Unis\n", "src.txt:1: entry before any \"topic N\" line"},
      {"topic\n", "src.txt:1: expected \"topic N\" with N from 1 to 2147483647"},
      {"topic 0\n", "src.txt:1: expected \"topic N\" with N from 1 to 2147483647"},
      {"topic x\n", "src.txt:1: expected \"topic N\" with N from 1 to 2147483647"},
      {"topic 1\n1|USA|United States\n", "src.txt:2: expected NUMBER|CODE|English|French, found 3 fields"},
      {"topic 1\n\n1|USA|United States|E|x\n", "src.txt:3: expected NUMBER|CODE|English|French, found 5 fields"},
      {"topic 1\nUSA United States\n", "src.txt:2: expected NUMBER|CODE|English|French, found 1 field"},
      {"topic 1\nx1|USA|United States|Etats-Unis\n",
       "src.txt:2: entry number \"x1\" is not a number from 1 to 2147483647"},
      {"topic 1\n0|USA|United States|Etats-Unis\n",
       "src.txt:2: entry number \"0\" is not a number from 1 to 2147483647"},
      {"topic 1\n2147483648|USA|United States|Etats-Unis\n",
       "src.txt:2: entry number \"2147483648\" is not a number from 1 to 2147483647"},
      {"topic 1\n1||United States|Etats-Unis\n", "src.txt:2: code is empty"},
      {"topic 1\n1|USAXX|United States|Etats-Unis\n",
       "src.txt:2: code \"USAXX\" is 5 bytes long, more than 4"},
      {"topic 1\n1|U S|United States|Etats-Unis\n", "src.txt:2: code \"U S\" holds a blank"},
      {"topic 1\n1|USA||Etats-Unis\n", "src.txt:2: English description is empty"},
      {"topic 1\n1|USA|United States|\n", "src.txt:2: French description is empty"},
      {"topic 1\n1|USA|The United States of America, 50 states|Etats-Unis\n",
       "src.txt:2: English description \"The United States of America, 50 states\" is 39 bytes long, more than 35"},
      {"topic 1\n1|USA|United States|\xE2\x88\x9E\n",
       "src.txt:2: French description \"\xE2\x88\x9E\" holds a character Windows-1252 lacks"},
      {"topic 1\n1|USA|United \xC3 States|Etats-Unis\n", "src.txt:2: English description is not valid UTF-8"},
      {"topic 1\n1|USA|United\tStates|Etats-Unis\n", "src.txt:2: English description holds a control character"},
  };
  for (const Bad& c : cases) {
    // All cases share one expectation, so the trace is what tells which input failed.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(refusal(c.text), c.message);
  }
}

TEST(LookupChecks, ADuplicateIsRefusedNamingBothLines) {
  // Codes and descriptions are compared without regard to case, accented letters included: C3 A9
  // and C3 89 are the small and capital forms of one letter. The last case puts number 4 in two
  // topics, which is refused because numbers are unique over all topics.
  const std::vector<Bad> cases = {
      {"topic 4\n183|BC|British Columbia|Colombie-Britannique\n190|bc|Quebec|Qu\xC3\xA9" "bec\n",
       "src.txt:3: code \"bc\" is already given in topic 4 at src.txt:2"},
      {"topic 4\n183|BC|British Columbia|Colombie-Britannique\n190|QC|BRITISH COLUMBIA|Qu\xC3\xA9" "bec\n",
       "src.txt:3: English description \"BRITISH COLUMBIA\" is already given in topic 4 at src.txt:2"},
      {"topic 4\n183|BC|British Columbia|Qu\xC3\xA9" "bec\n190|QC|Quebec|QU\xC3\x89" "BEC\n",
       "src.txt:3: French description \"QU\xC3\x89" "BEC\" is already given in topic 4 at src.txt:2"},
      {"topic 1\n4|CAN|Canada|Canada\ntopic 4\n4|ON|Ontario|Ontario\n",
       "src.txt:4: entry number 4 is already given at src.txt:2"},
  };
  // The later line is the one refused, and the message points back to the line that came first.
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(refusal(c.text), c.message);
  }
}

TEST(LookupChecks, TheSameCodeOrDescriptionInTwoTopicsIsFine) {
  // The numbers 101 and 183 must differ even here; only codes and descriptions are unique within a
  // topic rather than over the whole table.
  EXPECT_EQ(refusal("topic 2\n101|BC|British Columbia|Colombie-Britannique\n"
                    "topic 4\n183|BC|British Columbia|Colombie-Britannique\n"),
            "");
}

TEST(LookupSource, AFileThatCannotBeReadIsNamed) {
  try {
    read_lookup_sources({"/nonexistent/lookup.txt"});
    // Reached only when the call returns normally, so a missing file that is silently skipped
    // fails the test.
    FAIL() << "no error";
  } catch (const LookupDataError& e) {
    // The path stands without a line number, since no line was read.
    EXPECT_STREQ(e.what(), "/nonexistent/lookup.txt: cannot be read");
  }
}

}  // namespace
}  // namespace brenvik::lookupgen
