/*
 * Checks how message texts are expanded: placeholders give way to values, bars become line breaks,
 * and everything else stays as written. The first test gives every value its own marker, so a
 * wrong match shows in the result. The second sets one value at a time to text that looks like a
 * placeholder or a break, which must come through untouched.
 */
#include "framework/message_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brenvik::framework {
namespace {

MessageValues distinct_values() {
  MessageValues v;
  v.file_error_code = "<FEC>";
  v.file_error = "<FE>";
  v.file = "<F>";
  v.key = "<K>";
  v.error_code = "<EC>";
  v.error_text = "<ET>";
  v.error = "<E>";
  v.message = "<M>";
  v.field = "<FLD>";
  v.procedure = "<P>";
  v.category = "<C>";
  v.previous = "<PR>";
  return v;
}

struct ExpandCase {
  const char* name;
  std::string text;
  std::string expected;
};

TEST(MessageText, EachPlaceholderAndLongestNameFirst) {
  // Several names begin with another name, so %FileErrorCode must not be taken as %File followed
  // by ErrorCode. Where no longer name fits, the shorter one matches and the rest stays: %Files
  // gives <F>s.
  const std::vector<ExpandCase> cases = {
      {"file error code", "%FileErrorCode", "<FEC>"},
      {"file error", "%FileError", "<FE>"},
      {"file", "%File", "<F>"},
      {"key", "%Key", "<K>"},
      {"error code", "%ErrorCode", "<EC>"},
      {"error text", "%ErrorText", "<ET>"},
      {"error", "%Error", "<E>"},
      {"message", "%Message", "<M>"},
      {"field", "%Field", "<FLD>"},
      {"procedure", "%Procedure", "<P>"},
      {"category", "%Category", "<C>"},
      {"previous", "%Previous", "<PR>"},
      {"longer name wins in running text", "%Files %FileErrors %Errors", "<F>s <FE>s <E>s"},
      {"adjacent", "%File%Key%Error", "<F><K><E>"},
      {"case matters", "%file %ERROR", "%file %ERROR"},
      {"unknown and lone percent stay", "100% %Foo %", "100% %Foo %"},
      {"a bar is a line break", "a|b||c|", "a\nb\n\nc\n"},
      {"empty", "", ""},
  };
  const MessageValues values = distinct_values();
  for (const ExpandCase& c : cases) {
    EXPECT_EQ(expand_message_text(c.text, values), c.expected) << c.name;
  }
}

// A value is put in once and never read again, whichever placeholder it
// holds and wherever it lands in the order.
TEST(MessageText, InsertedValuesAreNeverRescanned) {
  struct Case {
    const char* name;
    // A pointer to member lets each row choose which value it fills; all others but error keep
    // their defaults.
    std::string MessageValues::*member;
    std::string value;
    std::string text;
    std::string expected;
  };
  // In the last row %FileKey becomes % followed by the literal Key. The result reads %Key but must
  // not be expanded again.
  const std::vector<Case> cases = {
      {"file named like a later placeholder", &MessageValues::file, "%Error.txt",
       "Open %File: %Error", "Open %Error.txt: E"},
      {"file named like itself", &MessageValues::file, "x%File", "%File", "x%File"},
      {"late value naming an earlier placeholder", &MessageValues::previous, "%File", "%Previous",
       "%File"},
      {"bar inside a value is no line break", &MessageValues::file, "a|b", "%File|", "a|b\n"},
      {"value that would complete a placeholder", &MessageValues::file, "%", "%FileKey", "%Key"},
  };
  for (const Case& c : cases) {
    MessageValues values;
    values.error = "E";
    values.*(c.member) = c.value;
    EXPECT_EQ(expand_message_text(c.text, values), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace brenvik::framework
