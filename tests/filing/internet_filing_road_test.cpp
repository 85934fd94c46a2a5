// The whole internet filing road through the program's own windows: the
// transmitter, an operator, a payer and its recipient, then Internet > Make
// RevCan T4E file, which leaves the XML return in the data directory and
// prints the two filing reports.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "runtime/threads.h"
#include "shell/dictionary_hooks.h"
#include "support/office_script_parts.h"
#include "support/program_script.h"

namespace brenvik::filing {
namespace {

// Scripts of window commands drive the program, and the tests compare the lines it answers with,
// the XML returns in the work folder and the file names kept in the globals. This script makes the
// office they need, either as the start of a longer script or in a run of its own, whose records
// stay in the folder for the next run. A test that omits it meets a program without a transmitter.
// The fixture's helpers list and read the returns, and can change a stored record behind the
// windows' back.
const std::string kOffice = std::string(brenvik::testing::kOperatorAndTransmitter) +
    "menu Browse/Payers\n"
    "press Insert\nset PYR:USER_ID ACME\nset PYR:SLIPNAME_01 Acme Widgets & Sons\nset PYR:SLIPADDR_01 1 Main St\n"
    "set PYR:SLIPCITY Vancouver\nset PYR:SLIPPCODE V6B 1A1\ntab Misc\nset PYR:BUSNUMPD7A 1234567820001\n"
    "check Use default name? off\nset PYR:CONTACTNAME Pat Lee\nset PYR:CONTACTPHONE 6045550100\npress OK\n"
    "press Close\n" + brenvik::testing::kOneRecipient;

class InternetFilingRoad : public testing::ProgramScript {
 protected:
  // Done in the constructor so that the drivers are registered before a test's first script runs.
  InternetFilingRoad() { shell::RegisterProgramDrivers(); }

  // The XML returns the data directory holds.
  std::vector<std::string> returns() const {
    // A directory is listed in no fixed order, so a test that expects more than one return must
    // sort the names first.
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(work.path()))
      if (entry.path().extension() == ".xml") out.push_back(entry.path().filename().string());
    return out;
  }
  static std::string text_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The transmitter's return type, written as an older version could have left it.
  void set_return_type(const std::string& code) {
    // The dictionary belongs to a thread, so the change is made on a thread of its own between
    // InitDictionary and KillDictionary, apart from the program's runs.
    const int thread = runtime::start_thread([&] {
      dictionary::InitDictionary();
      dictionary::DictionaryFile& tra = dictionary::thread_dictionary().file(dictionary::RecordType::Transmitter);
      ASSERT_EQ(tra.Open(), 0);
      // The key's field is filled first because TryFetch looks the record up by the value it
      // holds.
      tra.Fields().set_integer("AUTOINC", 1);
      ASSERT_EQ(tra.TryFetch(tra.Key("KEYAUTOINC")), 0);
      // Stored directly because the program's windows offer no such type: the file-name window
      // refuses anything outside 1 to 3.
      tra.Fields().set_text("FEDDATATYPE", code);
      ASSERT_EQ(tra.Update(), 0);
      tra.Close();
      dictionary::KillDictionary();
    });
    EXPECT_TRUE(runtime::join_thread(thread));
  }
};

TEST_F(InternetFilingRoad, MakeFileLeavesAWellFormedReturnAndPrintsBothReports) {
  int status = 0;
  const std::string out = run(std::string(kOffice) +
                                  "menu Internet/Make RevCan T4E file\n"
                                  "window\n"
                                  "press Click here\n"
                                  "set ?L:SUBMISSIONNUM 7\n"
                                  "press OK\n"
                                  "window\n"
                                  "press Continue\n"
                                  "wait\n"
                                  "window\n",
                              &status);
  EXPECT_EQ(status, 0) << out;
  // The whole answer is compared, so an unexpected message or a third report would fail too. The
  // making of the office adds no line of its own.
  EXPECT_EQ(out,
            "window \"Internet File Name\"\n"
            "window \"Select for Make RevCan T4E Diskette - All Payers\"\n"
            "print \"RevCanRptInternal\" 1 pages on \"Office Laser\": ok\n"
            "print \"RevCanRptTransmittal\" 1 pages on \"Office Laser\": ok\n"
            "window \"T4E - 2015\"\n");
  const std::vector<std::string> xml = returns();
  ASSERT_EQ(xml.size(), 1u);
  // ORG marks an original return, and submission number 7 is filled to three digits.
  EXPECT_TRUE(xml[0].starts_with("T4E-2015-ORG-007-")) << xml[0];
  // This global holds the full path; the file's name alone is in xml_file_name_short.
  EXPECT_EQ(dictionary::globals().xml_file_name.get(), work.path() + "/" + xml[0]);
  const std::string path = work.file(xml[0]);
  // xmllint must be installed where the tests run; it ends with 0 when the file parses as XML.
  EXPECT_EQ(std::system(("xmllint --noout '" + path + "'").c_str()), 0);
  const std::string text = text_of(path);
  // The ampersand typed into the payer's name must be escaped in the XML.
  EXPECT_NE(text.find("Acme Widgets &amp; Sons"), std::string::npos);
  EXPECT_NE(text.find("<sin>123456782</sin>"), std::string::npos);
}

// Two runs whose file-name windows were both accepted before either wrote:
// each writes under its own name with its own random number as sbmt_ref_id
// (the first used to take the second's name, and with it the second's file).
TEST_F(InternetFilingRoad, TwoRunsAcceptedInTurnEachWriteUnderTheirOwnName) {
  // Its output is not looked at; it leaves the office's records for the script below.
  run(kOffice);
  int status = 0;
  // The first run is left waiting at its tag list while the second is opened and accepted. Only
  // then is Continue pressed, once for each, so both names exist before either file is written.
  const std::string out = run(
      "menu Internet/Make RevCan T4E file\n"
      "press Click here\nset ?L:SUBMISSIONNUM 7\npress OK\n"
      "window\n"
      "menu Internet/Make RevCan T4E file\n"
      "press Click here\nset ?L:SUBMISSIONNUM 8\npress OK\n"
      "window\n"
      "press Continue\nwait\n"
      "window\n"
      "press Continue\nwait\n",
      &status);
  EXPECT_EQ(status, 0) << out;
  std::vector<std::string> xml = returns();
  // After sorting, the name with 007 comes before the one with 008, whichever file was written
  // first.
  std::sort(xml.begin(), xml.end());
  ASSERT_EQ(xml.size(), 2u) << out;
  EXPECT_TRUE(xml[0].starts_with("T4E-2015-ORG-007-")) << xml[0];
  EXPECT_TRUE(xml[1].starts_with("T4E-2015-ORG-008-")) << xml[1];
  for (const std::string& name : xml) {
    // A name ends in eight digits and ".xml", twelve characters in all: from
    // T4E-2015-ORG-007-12345678.xml this takes 12345678.
    const std::string random = name.substr(name.size() - 12, 8);
    const std::string text = text_of(work.file(name));
    EXPECT_NE(text.find("<sbmt_ref_id>" + random + "</sbmt_ref_id>"), std::string::npos) << name;
    EXPECT_EQ(std::system(("xmllint --noout '" + work.file(name) + "'").c_str()), 0) << name;
  }
}

TEST_F(InternetFilingRoad, TheFileNameWindowRefusesWhatCannotBeFiled) {
  run(kOffice);
  // Comes after the run above, which creates the transmitter record that is changed here.
  set_return_type("4");
  // The name is shown before anything is set, so its 001 is the number the window proposes. OK
  // then meets three faults at once, and one message must list them all while the window stays
  // open.
  const std::string out = run(
      "menu Internet/Make RevCan T4E file\n"
      "show ?G:XMLFILENAMESHORT\n"
      "set ?L:SUBMISSIONNUM 0\n"
      "press OK\n"
      "window\n"
      "check Amended on\n"
      "set ?L:SUBMISSIONNUM 42\n"
      "press Cancel\n"
      "wait\n");
  // A type outside 1 to 3 leaves its piece out of the name and is refused.
  EXPECT_EQ(out,
            "?G:XMLFILENAMESHORT=T4E-2015-001-12345678.xml\n"
            "message \"Internet File Name\" \"Choose the type of return: original, amended or cancelled.|"
            "The submission number must lie between 1 and 999.|Draw a random number (\"Click here\").\"\n"
            "window \"Internet File Name\"\n");
  // The refused OK and the later Cancel leave the full path unset, although the window had a short
  // name to show.
  EXPECT_EQ(dictionary::globals().xml_file_name.get(), "");
  EXPECT_TRUE(returns().empty());
}

TEST_F(InternetFilingRoad, AmendedDrawsANewRandomNumberAndOkSavesTheTypeInTheTransmitter) {
  run(kOffice);
  // The link for a random number is never pressed, yet OK goes through, because choosing Amended
  // draws one. The type is saved at that OK: the tag list is cancelled afterwards, and the
  // transmitter's window still shows Amended.
  const std::string out = run(
      "menu Internet/Make RevCan T4E file\n"
      "check Amended on\n"
      "set ?L:SUBMISSIONNUM 42\n"
      "press OK\n"
      "press Cancel\n"
      "wait\n"
      "menu Internet/Transmitter\ntab Filing data\nshow L:DATATYPEFED\npress Cancel\n");
  EXPECT_EQ(out, "L:DATATYPEFED=Amended\n");
  // MOD marks the amended return, and 42 becomes 042.
  const std::string name = dictionary::globals().xml_file_name_short.get();
  EXPECT_TRUE(name.starts_with("T4E-2015-MOD-042-")) << name;
  // 12345678 is the number the name carries when the window first opens, as the test above shows,
  // so it must be gone after the draw.
  EXPECT_EQ(name.find("12345678"), std::string::npos) << name;
  EXPECT_TRUE(returns().empty());  // the tag list was cancelled: nothing filed
}

TEST_F(InternetFilingRoad, WithoutATransmitterTheRunSaysWhereToMakeOne) {
  // Runs without the office script, so no transmitter exists; after the message the main window is
  // in front again and no file-name window has opened.
  EXPECT_EQ(run("menu Internet/Make RevCan T4E file\nwait\nwindow\n"),
            "message \"No Transmitter Record\" \"A transmitter record is required.|See the menu selection - "
            "Internet.\"\nwindow \"T4E - 2015\"\n");
}

TEST_F(InternetFilingRoad, ABlankMandatoryFieldStopsTheRunNamingIt) {
  run(kOffice);
  // Nothing follows the field's name in the set command, which blanks the address. The file name
  // and the tag list are still accepted, and the message comes after Continue.
  const std::string out = run(
      "menu Internet/Transmitter\nset TRA:TECHEMAIL \npress OK\n"
      "menu Internet/Make RevCan T4E file\npress Click here\npress OK\npress Continue\nwait\n");
  // The field is told both in words and by its label, so the operator and whoever supports them
  // can find it.
  EXPECT_EQ(out, "message \"RevCan T4E File\" \"Transmitter: fill in the contact e-mail address (TRA:TECHEMAIL)\"\n");
  EXPECT_TRUE(returns().empty());
}

}  // namespace
}  // namespace brenvik::filing
