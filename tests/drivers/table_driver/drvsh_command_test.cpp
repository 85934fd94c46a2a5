// drvsh's command language: what reaches the driver, and what never does.

#include <gtest/gtest.h>

#include "drvsh/drvsh_command.h"
#include "drvsh/drvsh_record.h"

namespace brenvik::drvsh {
namespace {

// Runs command lines through parse_command and checks which of three outcomes comes back: an empty
// optional for blank and comment lines, a ParseError with a message for malformed ones, or a
// Command with its fields filled in. The cases sit in tables, and SCOPED_TRACE puts the offending
// line into the failure report. The last two tests leave the parser and cover the record bytes:
// write_row and read_row must agree, and a value or buffer of the wrong size must throw. The tests
// share no state.
struct GoodCase {
  const char* line;
  Verb verb;
  std::int32_t id;
  const char* name;
  const char* amount;  // as Decimal::to_string gives it
};

TEST(DrvshCommand, ParsesEachVerbWithItsArguments) {
  const std::vector<GoodCase> cases = {
      {"add 7 Smith 12.5", Verb::Add, 7, "Smith", "12.50"},
      {"put -3 ABCDEFGHIJKLMNOPQRST 99999.99", Verb::Put, -3, "ABCDEFGHIJKLMNOPQRST", "99999.99"},
      {"  get   2147483647 ", Verb::Get, 2147483647, "", "0"},
      {"delete 0", Verb::Delete, 0, "", "0"},
      {"add 1 x -0.01\r", Verb::Add, 1, "x", "-0.01"},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.line);
    const auto parsed = parse_command(c.line);
    // ASSERT rather than EXPECT, because the next line dereferences the optional; a failure ends
    // the whole test, so later cases don't run.
    ASSERT_TRUE(parsed.has_value());
    const Command* command = std::get_if<Command>(&*parsed);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->verb, c.verb);
    EXPECT_EQ(command->id, c.id);
    EXPECT_EQ(command->name, c.name);
    EXPECT_EQ(command->amount.to_string(), c.amount);
  }
}

TEST(DrvshCommand, OptionalArgumentsAndTheirDefaults) {
  // Copies the Command out before the temporary optional dies. A line that gives a ParseError
  // makes std::get throw, which fails the test.
  auto command = [](const char* line) { return std::get<Command>(*parse_command(line)); };
  EXPECT_EQ(command("open a.bqt").mode, 0x42);
  // The mode is read as hex: "12" means 0x12, which is 18.
  EXPECT_EQ(command("open a.bqt 12").mode, 0x12);
  EXPECT_EQ(command("open a.bqt 40").file, "a.bqt");
  EXPECT_EQ(command("hold 5").seconds, 1);
  EXPECT_EQ(command("hold 5 0").seconds, 0);
  // Unlike hold, which falls back to 1 second, lock without a number leaves seconds empty, so the
  // two cases stay distinguishable.
  EXPECT_FALSE(command("lock").seconds.has_value());
  EXPECT_EQ(command("lock 1").seconds, 1);
  EXPECT_EQ(command("set KNAME").key, KeyName::Name);
  EXPECT_FALSE(command("set KNAME").key_value.has_value());
  EXPECT_EQ(command("set KID 40").key_value, "40");
  // The text after the verb is kept as typed, including the two blanks inside it.
  EXPECT_EQ(command("send FULLBUILD=on  now").text, "FULLBUILD=on  now");
  EXPECT_EQ(command("sleep 25").milliseconds, 25);
}

TEST(DrvshCommand, BadLinesAreRefusedBeforeAnyDriverCall) {
  const std::vector<const char*> lines = {
      "frobnicate",               // unknown verb
      "add 1 Smith",              // too few
      "add 1 Smith 1.00 extra",   // too many
      "add x Smith 1.00",         // ID not a number
      "add 2147483648 Smith 1",   // ID beyond a LONG
      "add 1 ABCDEFGHIJKLMNOPQRSTU 1",  // NAME one wider than STRING(20)
      "add 1 Smith 1.005",        // three places: would be cut
      "add 1 Smith 100000",       // beyond DECIMAL(7,2)
      "add 1 Smith 12a",          // not a number
      "open",                     // no file
      "open f.bqt zz",            // mode not hex
      "set KEY3",                 // no such key
      "set KID abc",              // KID value not a number
      "hold 1 -2",                // negative seconds
      "sleep -1",
      "send",                     // nothing to send
      "close now",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    const auto parsed = parse_command(line);
    ASSERT_TRUE(parsed.has_value());
    const ParseError* error = std::get_if<ParseError>(&*parsed);
    ASSERT_NE(error, nullptr);
    EXPECT_FALSE(error->message.empty());
  }
}

TEST(DrvshCommand, BlankAndCommentLinesAreNoCommand) {
  for (const char* line : {"", "   ", "\t", "# a comment", "#add 1 x 1"}) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(parse_command(line).has_value());
  }
}

TEST(DrvshRecord, RowImageRoundTripsAndPrintsTwoPlaces) {
  // The 0xEE fill makes bytes that write_row leaves alone show up, so the padding checks can't
  // pass on what was there before.
  std::vector<std::uint8_t> record(kRecordLength, 0xEE);
  write_row(record, Row{-42, "Tremblay", *runtime::Decimal::parse("-1234.5")});
  const Row back = read_row(record);
  EXPECT_EQ(back.id, -42);
  EXPECT_EQ(back.name, "Tremblay");
  EXPECT_EQ(format_row(back), "-42 Tremblay -1234.50");
  // The name is blank-padded over the whole field.
  EXPECT_EQ(record[kNameOffset + 8], ' ');
  // "Tremblay" takes offsets 0 to 7, so 8 is the first pad byte and 19 the last of the 20.
  EXPECT_EQ(record[kNameOffset + 19], ' ');
}

TEST(DrvshRecord, TooWideValuesAreRefusedNotCut) {
  std::vector<std::uint8_t> record(kRecordLength, 0);
  EXPECT_THROW(write_name(record, "ABCDEFGHIJKLMNOPQRSTU"), std::invalid_argument);
  EXPECT_THROW(write_row(record, Row{1, "x", *runtime::Decimal::parse("100000")}), std::invalid_argument);
  // One byte short of a record is refused even when only the ID is to be written.
  std::vector<std::uint8_t> short_record(kRecordLength - 1, 0);
  EXPECT_THROW(write_id(short_record, 1), std::invalid_argument);
}

}  // namespace
}  // namespace brenvik::drvsh
