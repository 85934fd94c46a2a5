// The transmitter form, through the program's own windows.

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "shell/dictionary_hooks.h"
#include "records/transmitter.h"
#include "records/transmitter_record.h"
#include "runtime/file_statements.h"
#include "support/program_script.h"

#include <set>

#include "runtime/scripted_front_end.h"
#include "runtime/threads.h"
#include "support/dictionary_fixture.h"

namespace brenvik::records {
namespace {

using Transmitter = testing::ProgramScript;

// Tests the transmitter form, which keeps a single record: with an empty file it opens as an
// insert, and afterwards it changes record 1. Most tests run a script in the program and compare
// the printed fields, some with a second run to see what was stored. The French test starts
// UpdateTransmitter on its own thread and reads the labels from the front end. This shared script
// shows the first tab's fields, then switches to the filing tab for the others.
const char* kShowAll =
    "window\n"
    "show TRA:NAME01\nshow L:PROV\nshow L:COUNTRY\nshow L:LANGUAGE\nshow TRA:TECHPHONE\n"
    "tab Filing data\nshow TRA:FEDMMNUMBER\nshow L:DATATYPEFED\nshow L:TRANSMITTERTYPEFED\n"
    "show TRA:SERIAL_R1_LASER\nshow TRA:SERIAL_R1_MFILE\nshow L:DATATYPEQUE\nshow L:SLIPSOURCEQUE\n";

TEST_F(Transmitter, AnEmptyFileOpensAsAnInsertOnTheDefaults) {
  // The printed text is UTF-8, so the accented letter is two bytes. The literal is split after it
  // because "bec" consists of hex digits and would be read as part of the escape.
  EXPECT_EQ(run(std::string("menu Internet/Transmitter\n") + kShowAll + "show Male\npress Cancel\n"),
            "window \"Adding the Transmitter\"\n"
            "TRA:NAME01=\nL:PROV=BC\nL:COUNTRY=Canada\nL:LANGUAGE=English\nTRA:TECHPHONE=              \n"
            "TRA:FEDMMNUMBER=      \nL:DATATYPEFED=Original\nL:TRANSMITTERTYPEFED=Own returns\n"
            // No serial number yet: the product's first laser number, no Internet number.
            "TRA:SERIAL_R1_LASER=   15,270,001\nTRA:SERIAL_R1_MFILE=            0\n"
            "L:DATATYPEQUE=Original\nL:SLIPSOURCEQUE=Revenu Qu\xC3\xA9" "bec forms\nMale=on\n");
}

TEST_F(Transmitter, TheSecondRunChangesRecordOne) {
  // Changes a plain field, a formatted one, a drop list and a check box, so that each kind is seen
  // to come back in the second run. After OK the window is the main one again, which shows that
  // the form was accepted.
  EXPECT_EQ(run("menu Internet/Transmitter\n"
                "set TRA:NAME01 Northern Payroll\n"
                "set TRA:TECHPHONE 6045551234\n"
                "tab Filing data\n"
                "set TRA:FEDMMNUMBER 123456\n"
                "choose L:DATATYPEFED Amended\n"
                "tab General\n"
                "check Female on\n"
                "choose L:LANGUAGE French\n"
                "press OK\nwindow\n"),
            "window \"T4E - 2015\"\n");
  EXPECT_EQ(run(std::string("menu Internet/Transmitter\n") + kShowAll + "show Female\npress Cancel\n"),
            "window \"Changing the Transmitter\"\n"
            "TRA:NAME01=Northern Payroll\nL:PROV=BC\nL:COUNTRY=Canada\nL:LANGUAGE=French\n"
            "TRA:TECHPHONE=(604) 555-1234\nTRA:FEDMMNUMBER=123456\nL:DATATYPEFED=Amended\n"
            "L:TRANSMITTERTYPEFED=Own returns\nTRA:SERIAL_R1_LASER=   15,270,001\nTRA:SERIAL_R1_MFILE=            0\n"
            "L:DATATYPEQUE=Original\nL:SLIPSOURCEQUE=Revenu Qu\xC3\xA9" "bec forms\nFemale=on\n");
}

TEST_F(Transmitter, SerialNumbersOfEightDigitsStayShorterOnesAreReplaced) {
  // Stores record 1 first, so that the cases below have a record to fetch and update.
  run("menu Internet/Transmitter\nset TRA:NAME01 Northern Payroll\npress OK\n");
  struct Case {
    std::int64_t laser, internet;
    const char* shown;
  };
  // 12345678 has eight digits and stays, while 9999999 has seven and is replaced: the laser number
  // by 15,270,001 and the Internet number by 0.
  const Case cases[] = {
      {12345678, 20000000, "TRA:SERIAL_R1_LASER=   12,345,678\nTRA:SERIAL_R1_MFILE=   20,000,000\n"},
      {9999999, 9999999, "TRA:SERIAL_R1_LASER=   15,270,001\nTRA:SERIAL_R1_MFILE=            0\n"},
  };
  for (const Case& c : cases) {
    // The record is written outside a script run, so the file drivers are registered here before
    // the table is opened.
    shell::RegisterProgramDrivers();
    const int thread = runtime::start_thread([&] {
      dictionary::InitDictionary();
      dictionary::DictionaryFile& tra = dictionary::thread_dictionary().file(dictionary::RecordType::Transmitter);
      ASSERT_EQ(tra.Open(), 0);
      // The key's value must be in the buffer before the fetch; the record read then replaces the
      // buffer, and only the two serial numbers are changed.
      tra.Fields().set_integer("AUTOINC", 1);
      ASSERT_EQ(tra.TryFetch(tra.Key("KEYAUTOINC")), 0);
      tra.Fields().set_integer("SERIAL_R1_LASER", c.laser);
      tra.Fields().set_integer("SERIAL_R1_MFILE", c.internet);
      ASSERT_EQ(tra.Update(), 0);
      tra.Close();
      dictionary::KillDictionary();
    });
    // The writing thread must have closed the table and ended before the next run opens the form
    // on the same record.
    ASSERT_TRUE(runtime::join_thread(thread));
    EXPECT_EQ(run("menu Internet/Transmitter\ntab Filing data\nshow TRA:SERIAL_R1_LASER\nshow TRA:SERIAL_R1_MFILE\n"
                  "press Cancel\n"),
              c.shown)
        << c.laser;
  }
}

// The transmitter records of the start folder's file, as (number, name).
std::vector<std::pair<std::int64_t, std::string>> stored_transmitters() {
  std::vector<std::pair<std::int64_t, std::string>> out;
  shell::RegisterProgramDrivers();
  const int thread = runtime::start_thread([&] {
    dictionary::InitDictionary();
    dictionary::DictionaryFile& tra = dictionary::thread_dictionary().file(dictionary::RecordType::Transmitter);
    ASSERT_EQ(tra.Open(), 0);
    runtime::file_set(tra.File());
    while (tra.TryNext() == 0) out.emplace_back(tra.Fields().integer("AUTOINC"), tra.Fields().text("NAME01"));
    tra.Close();
    dictionary::KillDictionary();
  });
  EXPECT_TRUE(runtime::join_thread(thread));
  return out;
}

TEST_F(Transmitter, ACancelledFirstEntryLeavesTheRecordItsNumberAndEveryRoadFindsIt) {
  EXPECT_EQ(run("menu Internet/Transmitter\npress Cancel\n"
                "menu Internet/Transmitter\nset TRA:NAME01 Northern Payroll\npress OK\n"
                "menu Internet/Transmitter\nwindow\nshow TRA:NAME01\npress Cancel\n"),
            "window \"Changing the Transmitter\"\nTRA:NAME01=Northern Payroll\n");
  // The cancelled entry used number 1 for good: the one record is number 2.
  EXPECT_EQ(stored_transmitters(), (std::vector<std::pair<std::int64_t, std::string>>{{2, "Northern Payroll"}}));
  // The filing run finds it too: its file-name window opens.
  const std::string filing = run("menu Internet/Make RevCan T4E file\nwindow\npress Cancel\n");
  EXPECT_EQ(filing.find("No Transmitter Record"), std::string::npos) << filing;
  EXPECT_NE(filing.find("window \"Internet File Name\""), std::string::npos) << filing;
}

TEST_F(Transmitter, AnEntryStoredOverOneAddedMeanwhileChangesItAndLeavesNoSecond) {
  shell::RegisterProgramDrivers();
  const int thread = runtime::start_thread([] {
    dictionary::InitDictionary();
    dictionary::DictionaryFile& tra = dictionary::thread_dictionary().file(dictionary::RecordType::Transmitter);
    ASSERT_EQ(tra.Open(), 0);
    // Two forms opened on an empty file, stored one after the other.
    for (const char* name : {"First Station", "Second Station"}) {
      ASSERT_EQ(tra.PrimeRecord(), 0);
      tra.Fields().set_text("NAME01", name);
      EXPECT_EQ(StoreTransmitter(tra), 0) << name;
    }
    EXPECT_EQ(runtime::file_records(tra.File()), 1);
    tra.Close();
    dictionary::KillDictionary();
  });
  ASSERT_TRUE(runtime::join_thread(thread));
  EXPECT_EQ(stored_transmitters(), (std::vector<std::pair<std::int64_t, std::string>>{{1, "Second Station"}}));
}

TEST_F(Transmitter, TheProvinceDecidesTheCountryUnlessItIsZz) {
  // TX and ON each bring their own country, the second replacing the first. ZZ leaves the choice
  // open, so France can be set, and the second visit shows that both values were stored.
  EXPECT_EQ(run("menu Internet/Transmitter\n"
                "set L:PROV TX\nshow L:COUNTRY\n"
                "set L:PROV ON\nshow L:COUNTRY\n"
                "set L:PROV ZZ\nset L:COUNTRY France\nshow L:COUNTRY\n"
                "press OK\n"
                "menu Internet/Transmitter\nshow L:PROV\nshow L:COUNTRY\npress Cancel\n"),
            "L:COUNTRY=United States\nL:COUNTRY=Canada\nL:COUNTRY=France\nL:PROV=ZZ\nL:COUNTRY=France\n");
}

TEST_F(Transmitter, TheQuebecPartCannotBeChanged) {
  int status = 0;
  // The error ends the script with status 1, so no Cancel is needed to close the form. A text
  // field reports itself as read-only, a drop list as disabled.
  EXPECT_EQ(run("menu Internet/Transmitter\ntab Filing data\nset TRA:QUEENTERPRISENUM 1234567890\n", &status),
            "error: TRA:QUEENTERPRISENUM is read-only\n");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(run("menu Internet/Transmitter\ntab Filing data\nchoose L:DATATYPEQUE Amended\n", &status),
            "error: L:DATATYPEQUE is disabled\n");
  EXPECT_EQ(status, 1);
}

// Calls the form directly, without the script runner, so every control's text and position can be
// read from a snapshot.
class FrenchTransmitterTest : public dictionary::testing::DictionaryTest {
 protected:
  FrenchTransmitterTest() { platform::set_program_dir(BRENVIK_BIN_DIR); }
  runtime::WindowSystem system_;
  std::shared_ptr<runtime::ScriptedFrontEnd> ui_ = runtime::ScriptedFrontEnd::attach_to(system_);
};

TEST_F(FrenchTransmitterTest, LabelsAndTitleAreFrenchButTheFirstTabAndOk) {
  // Set before the thread starts, so that the form is already built in French.
  dictionary::globals().language = 1;
  const int thread = runtime::start_thread([this] {
    dictionary::InitDictionary();
    UpdateTransmitter(system_);
    dictionary::KillDictionary();
  });
  const int window = ui_->window_of(thread);
  const runtime::WindowSnapshot w = ui_->window(window);
  EXPECT_EQ(w.title, "Ajouter un transmetteur");
  std::set<std::string> texts;
  int long_label_x = 0;
  for (const runtime::Control& c : w.controls) {
    texts.insert(c.text);
    if (c.text == "Provenance du relev\xE9") long_label_x = c.position.x;
  }
  // The label texts hold one byte for each accented letter, unlike the printed script output. "
  // &General" and "OK" are expected unchanged in the French window.
  for (const char* french : {"  &General", "   &Donn\xE9" "es de remise", "Soci\xE9t\xE9", "Nom", "Liaisons",
                             "T\xE9l\xE9" "copieur", "Comptabilit\xE9", "OK", "&Annuler", "Qu\xE9" "bec"})
    EXPECT_TRUE(texts.contains(french)) << french;
  for (const char* english : {"Organization", "Name", "Cancel", "   &Filing data", "Accounting"})
    EXPECT_FALSE(texts.contains(english)) << english;
  // The variable starts at 0, so this also fails when the label is not found at all.
  EXPECT_EQ(long_label_x, 205);
  ui_->request_close(window);
  EXPECT_TRUE(runtime::join_thread(thread));
  // The language is a global, so it is put back for later tests, after the join, when the form can
  // no longer be reading it.
  dictionary::globals().language = 0;
}

}  // namespace
}  // namespace brenvik::records
