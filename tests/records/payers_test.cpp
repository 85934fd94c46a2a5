// The payers' browse and form, through the program's own windows.

#include "dictionary/record_view.h"
#include "records/payers.h"
#include "runtime/file_statements.h"
#include "support/dictionary_fixture.h"
#include "support/program_script.h"

namespace brenvik::records {
namespace {

// Runs scripts against the payer browse and form and compares each run's whole printed output, so
// an unexpected message box fails a test just as a wrong field does. Some tests then read the
// current payer from the shared globals, which keep their value from one run to the next within a
// test, as the stored payers do. The panel's lines and the data-type text are checked without
// windows, by filling a payer record and calling their functions directly.
class Payers : public testing::ProgramScript {
 protected:
  // The browse must already be open, since the text begins by pressing its Insert button. `more`
  // is entered before OK while the form is open, so each of its lines needs its own newline.
  static std::string add(const std::string& name, const std::string& more = "") {
    return "press Insert\nset PYR:SLIPNAME_01 " + name + "\n" + more + "press OK\n";
  }
};

TEST_F(Payers, ANewPayerStartsOnTheDefaultRegionAndBecomesCurrent) {
  const std::string out = run(
      "menu Browse/Payers\n"
      "press Insert\n"
      "window\n"
      "show L:SLIPPROV\n"
      "show L:SLIPCOUNTRY\n"
      "show PYR:YEAR\n"
      "set PYR:SLIPNAME_01 Acme Widgets\n"
      "set PYR:SLIPADDR_01 1 Main St\n"
      "set PYR:SLIPCITY Vancouver\n"
      "set PYR:SLIPPCODE V6B 1A1\n"
      "press OK\n"
      "rows\n"
      "show NAMEADDR_1\nshow NAMEADDR_2\nshow NAMEADDR_3\n"
      "status\n");
  // BC and Canada are printed before anything is set, so they are the form's own defaults. The
  // third address line joins city, province and postal code with two blanks, and its BC was never
  // typed.
  EXPECT_EQ(out,
            "window \"Adding a Payer\"\n"
            "L:SLIPPROV=BC\n"
            "L:SLIPCOUNTRY=Canada\n"
            "PYR:YEAR=2015\n"
            "> Acme Widgets\t\tOriginal\n"
            "NAMEADDR_1=Acme Widgets\nNAMEADDR_2=1 Main St\nNAMEADDR_3=Vancouver  BC  V6B 1A1\n"
            "zone 1=\nzone 2=Type = Original\nzone 3=Payer = Acme Widgets\n");
  EXPECT_EQ(dictionary::globals().current_payer_name.get(), "Acme Widgets");
  EXPECT_EQ(dictionary::globals().current_payer.load(), 1);
}

TEST_F(Payers, ZzWithCanadaIsRefusedAndAForeignPayerChoosesItsCountry) {
  // The country starts as Canada, which does not go with ZZ, so the first OK leaves the form open;
  // with France chosen the second OK stores the payer. Later TX alone moves the country to United
  // States.
  const std::string out = run(
      "menu Browse/Payers\n"
      "press Insert\n"
      "set PYR:SLIPNAME_01 Foreign Co\n"
      "set L:SLIPPROV ZZ\n"
      "press OK\n"
      "window\n"
      "set L:SLIPCOUNTRY France\n"
      "press OK\n"
      "show NAMEADDR_1\nshow NAMEADDR_2\nshow NAMEADDR_3\n"
      "press Insert\n"
      "set PYR:SLIPNAME_01 Texan\n"
      "set L:SLIPPROV TX\n"
      "show L:SLIPCOUNTRY\n"
      "press Cancel\n");
  // With no city typed the second line stays blank and the country still comes on the third. ZZ
  // itself is not printed.
  EXPECT_EQ(out,
            "message \"ERROR requiring correction\" \"Mismatched province and country\"\n"
            "window \"Adding a Payer\"\n"
            "NAMEADDR_1=Foreign Co\nNAMEADDR_2=\nNAMEADDR_3=France\n"
            "L:SLIPCOUNTRY=United States\n");
}

TEST_F(Payers, CancellingAnInsertKeepsTheCurrentPayerAndDeletingOneClearsIt) {
  // Beta is stored last, so row 1 and Select make Alpha the current payer before the next run
  // cancels its insert.
  run("menu Browse/Payers\n" + add("Alpha") + add("Beta") + "row 1\npress Select\n");
  EXPECT_EQ(dictionary::globals().current_payer_name.get(), "Alpha");
  std::string out = run("menu Browse/Payers\npress Insert\nset PYR:SLIPNAME_01 Gamma\npress Cancel\nstatus\nrows\n");
  // The status bar as it was before the insert (this run shows the data directory).
  EXPECT_EQ(out, "zone 1=\nzone 2= \nzone 3=Data Dir = " + work.path() + "\n> Alpha\t\tOriginal\n  Beta\t\tOriginal\n");
  EXPECT_EQ(dictionary::globals().current_payer_name.get(), "Alpha");
  // The answer is queued ahead of Delete because the confirmation opens during that press. Row 2
  // is Beta; afterwards the current number is 0 and zone 3 names no payer, though Alpha is left
  // highlighted.
  out = run("menu Browse/Payers\nrow 2\nanswer Yes\npress Delete\nstatus\nrows\n");
  EXPECT_EQ(out,
            "message \"Confirm Delete\" \"Are you sure you want to delete the highlighted record?\"\n"
            "zone 1=\nzone 2=Type = Original\nzone 3=Payer = \n> Alpha\t\tOriginal\n");
  EXPECT_EQ(dictionary::globals().current_payer.load(), 0);
}

TEST_F(Payers, TheRemittanceNumberMustPassTheCheck) {
  // Both numbers end in 0001 and differ in the nine digits before it. Doubling every second digit,
  // less 9 when above 9, the digits add up to 47 for 123456789, no multiple of ten, and to 40 for
  // 130692544, which passes.
  const std::string out = run(
      "menu Browse/Payers\n"
      "press Insert\n"
      "set PYR:SLIPNAME_01 Acme\n"
      "tab Misc\n"
      "set PYR:BUSNUMPD7A 1234567890001\n"
      "press OK\n"
      "window\n"
      "set PYR:BUSNUMPD7A 1306925440001\n"
      "press OK\n"
      "window\n");
  EXPECT_EQ(out,
            "message \"SIN and GST validation\" \"This number is not valid.|Use zero if you can't correct it.\"\n"
            "message \"SIN and GST validation\" \"This number is not valid.|Use zero if you can't correct it.\"\n"
            "window \"Adding a Payer\"\n"
            "window \"Browse the Payers\"\n");
}

// The panel's lines and the data-type text, straight from a payer record.
class PayerPanel : public dictionary::testing::DictionaryTest {};

TEST_F(PayerPanel, LinesForAFullAddressNoCityAndAForeignPayer) {
  platform::set_program_dir(BRENVIK_BIN_DIR);
  const dictionary::RecordView p = fields(dictionary::RecordType::Payer);
  // Clearing first keeps one case out of the next: the second case sets no SLIPNAME_02 and would
  // otherwise still show N2. The view p reads the same record that is cleared here. Each fill also
  // puts the country back to 62, so a foreign country must be set after it.
  auto fill = [&](std::vector<std::pair<const char*, const char*>> values) {
    runtime::file_clear(file(dictionary::RecordType::Payer).File());
    for (auto [name, value] : values) p.set_text(name, value);
    p.set_integer("PDL_SLIPCOUNTRY", 62);
  };
  struct Case {
    std::vector<std::pair<const char*, const char*>> values;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {{{"SLIPNAME_01", "N1"}, {"SLIPNAME_02", "N2"}, {"SLIPADDR_01", "A1"}, {"SLIPADDR_02", "A2"},
        {"SLIPCITY", "Town"}, {"SLIPPROV", "ON"}, {"SLIPPCODE", "K1A 0B1"}},
       {"N1", "N2", "A1", "A2", "Town  ON  K1A 0B1"}},
      {{{"SLIPNAME_01", "N1"}, {"SLIPPROV", "QC"}, {"SLIPPCODE", "H2X 1Y4"}}, {"N1", "  QC  H2X 1Y4", "", "", ""}},
  };
  for (const Case& c : cases) {
    fill(c.values);
    const NameAddress panel = PayerNameAddress(p);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(panel.line[i], c.lines[static_cast<std::size_t>(i)]) << i;
  }
  // A foreign payer with four lines: the country after the city on line 5.
  fill({{"SLIPNAME_01", "N1"}, {"SLIPNAME_02", "N2"}, {"SLIPADDR_01", "A1"}, {"SLIPADDR_02", "A2"},
        {"SLIPCITY", "Paris"}, {"SLIPPROV", "ZZ"}});
  dictionary::DictionaryFile& lookup = file(dictionary::RecordType::Lookup);
  ASSERT_EQ(lookup.Open(), 0);
  // KEY_CODE is searched by topic and abbreviation together, so both are set before the fetch. The
  // payer keeps the entry's AUTOINC, not its text.
  lookup.Fields().set_integer("TOPIC", 1);
  lookup.Fields().set_text("ABBREVIATION", "FRA");
  ASSERT_EQ(lookup.TryFetch(lookup.Key("KEY_CODE")), 0);
  p.set_integer("PDL_SLIPCOUNTRY", lookup.Fields().integer("AUTOINC"));
  EXPECT_EQ(PayerNameAddress(p).line[4], "Paris  France");
  lookup.Close();
  // The data-type text, blank for a value that is none of 1 to 3.
  for (auto [code, text] : std::vector<std::pair<const char*, const char*>>{
           {"1", "Original"}, {"2", "Amended"}, {"3", "Cancelled"}, {"", ""}, {"7", ""}}) {
    p.set_text("DATAORGAMCXL", code);
    EXPECT_EQ(PayerDataTypeText(p), text) << code;
  }
}

TEST_F(Payers, TheJobCommandsOpenTheirTagLists) {
  // The tag lists refuse to open without an operator, and the list of individuals needs a current
  // payer, so ANN and Alpha are stored first. Alpha carries its X on opening because it is the
  // current payer.
  const std::string out = run("menu Browse/Operators\npress Insert\nset USR:USERNAME ANN\npress OK\npress Close\n"
                              "menu Browse/Payers\n" + add("Alpha") + "press Close\n"
                              "menu Forms/T4E/Slips - Select Payers\nwindow\nrows\npress Cancel\n"
                              "menu Forms/T4E/Slips - Select Individuals\nwindow\npress Cancel\n"
                              "menu Reports/Employee List/Ordered by Name\nwindow\npress Cancel\n");
  EXPECT_EQ(out,
            "window \"Select for T4E Slips - All Payers\"\n"
            "> X\tAlpha\t\tOriginal\n"
            "window \"Select for T4E Slips - All Employees\"\n"
            "window \"Select for Recipient List - All Payers\"\n");
}

TEST_F(Payers, ATelephoneWithMoreDigitsThanItsFieldIsRefusedWithAMessage) {
  // Cancel closes the refused form so that rows reads the browse behind it, and an empty browse
  // prints no line.
  const std::string out = run(
      "menu Browse/Payers\n"
      "press Insert\n"
      "set PYR:SLIPNAME_01 Acme\n"
      "tab Misc\n"
      "set PYR:CONTACTPHONE 123456789012\n"
      "press OK\n"
      "window\n"
      "press Cancel\n"
      "rows\n");
  EXPECT_EQ(out,
            "message \"Value Refused\" \"The value of \"Telephone & extension\" does not fit its field.\"\n"
            "message \"Value Refused\" \"The value of \"Telephone & extension\" does not fit its field.\"\n"
            "window \"Adding a Payer\"\n");  // nothing stored
}

}  // namespace
}  // namespace brenvik::records
