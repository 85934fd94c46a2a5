/*
 * Starts the whole program against prepared settings and checks what start-up makes of them:
 * globals, settings written back, menus, status bar and message boxes. Settings, desktop state and
 * answers to expected boxes have to be in place before start(), which runs the program on its own
 * thread and returns once the frame is idle. What the program puts back at its end can be checked
 * only after exit_program() has joined that thread. Separate tests cover a data folder that cannot
 * be stored, folder names outside ASCII and the prior year's menu text.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/system_dirs.h"
#include "program_fixture.h"
#include "runtime/locale_texts.h"
#include "runtime/settings_file.h"
#include "shell/start_settings.h"

namespace brenvik::shell {
namespace {

// "{data}" in a case stands for an existing directory of the test, "{start}"
// for the start directory.
std::string fill(std::string text, const std::string& data) {
  // The first pair names its type because the list's element type is deduced from it; the second
  // is then converted to match.
  for (auto [mark, value] : {std::pair<std::string, std::string>{"{data}", data},
                             {"{start}", platform::start_dir()}}) {
    // The search goes on behind the inserted value, so a value that contains its own mark cannot
    // loop forever. With data "/tmp/x", "{data}/nowhere/" becomes "/tmp/x/nowhere/" and the search
    // resumes at index 6.
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
      text.replace(at, mark.size(), value);
      at += value.size();
    }
  }
  return text;
}

struct StartCase {
  const char* what;
  const char* norve;  // null: no Norve.ini at all
  bool drag_on;
  const char* data_path;  // also what Norve.ini holds afterwards
  int reseller;
  const char* province;
  int province_pdl;
  const char* country;
  int country_pdl;
  // One number stands for all three options, so a case cannot expect them to differ.
  int previews;  // forms, reports and green bar alike
  const char* about;
  bool data_dir_missing;
};

// A stored province wins over the reseller's QC 190, and its number is taken from the file as it
// stands: ON keeps the stored 250, although choosing ON in Preferences gives 188. A data path
// without its closing slash gains one, and an empty one falls back to the start directory. A
// missing directory is kept as the data path and only reported.
const std::vector<StartCase> kCases = {
    {"no Norve.ini", nullptr, true, "{start}", 0, "BC", 183, "CAN", 4, 1, "&About Norve ...", false},
    {"reseller", "[Global]\nQuil=1\n", false, "{start}", 1, "QC", 190, "CAN", 4, 1,
     "About &Quil ...", false},
    {"stored province", "[Global]\nDefaultProv=ON\nDefaultProvPDL=250\n", false, "{start}", 0, "ON",
     250, "CAN", 4, 1, "&About Norve ...", false},
    {"stored province beats the reseller", "[Global]\nQuil=1\nDefaultProv=ON\nDefaultProvPDL=250\n",
     false, "{start}", 1, "ON", 250, "CAN", 4, 1, "About &Quil ...", false},
    {"data path with its /", "[Initialization]\nDataPathBRENVIK15={data}/\n", false, "{data}/", 0,
     "BC", 183, "CAN", 4, 1, "&About Norve ...", false},
    {"data path without /", "[Initialization]\nDataPathBRENVIK15={data}\n", false, "{data}/", 0,
     "BC", 183, "CAN", 4, 1, "&About Norve ...", false},
    {"empty data path", "[Initialization]\nDataPathBRENVIK15=\n", false, "{start}", 0, "BC", 183,
     "CAN", 4, 1, "&About Norve ...", false},
    {"French saved", "[Global]\nLanguage=1\n", false, "{start}", 0, "BC", 183, "CAN", 4, 1,
     "&About Norve ...", false},
    {"options off, other country",
     "[Global]\nPreviewFormsT4E=0\nPreviewRprtsT4E=0\nGreenBar=0\nDefaultCountry=USA\n"
     "DefaultCountryPDL=1\n",
     false, "{start}", 0, "BC", 183, "USA", 1, 0, "&About Norve ...", false},
    {"missing data directory", "[Initialization]\nDataPathBRENVIK15={data}/nowhere\n", false,
     "{data}/nowhere/", 0, "BC", 183, "CAN", 4, 1, "&About Norve ...", true},
};

class StartUp : public ProgramFixture, public ::testing::WithParamInterface<StartCase> {
 protected:
  // Separate from the fixture's workdir, so that {data} and {start} name different folders and a
  // mix-up shows.
  testing::TempDir data;
};

TEST_P(StartUp, GlobalsSettingsTitleAndMenus) {
  const StartCase& c = GetParam();
  if (c.norve != nullptr) write_norve(fill(c.norve, data.path()));
  desktop.set_full_window_drag(c.drag_on);
  const std::string data_path = fill(c.data_path, data.path());
  // Queued before start() because the box appears while start() is still waiting.
  if (c.data_dir_missing) front_end->answer_message_box("Data Directory Not Found", runtime::kButtonOk);
  // A French session before must not carry over: the program starts in English.
  ASSERT_EQ(runtime::load_locale_file(std::string(BRENVIK_DATA_DIR) + "French.Env"), 0);
  start();

  const ProgramGlobals& g = globals();
  EXPECT_EQ(g.start_dir.get(), platform::start_dir());
  EXPECT_EQ(g.data_path.get(), data_path);
  EXPECT_EQ(runtime::get_ini("Initialization", "DataPathBRENVIK15", "-", "Norve.ini"), data_path);
  // The file names are appended directly, so a data path that lost its closing slash would give
  // wrong names here.
  EXPECT_EQ(g.file_parent.get(), data_path + "T4EP150.BQT");
  EXPECT_EQ(g.file_child.get(), data_path + "T4EC150.BQT");
  EXPECT_EQ(g.reseller_brand.load(), c.reseller);
  EXPECT_EQ(g.default_prov.get(), c.province);
  EXPECT_EQ(g.default_prov_pdl.load(), c.province_pdl);
  EXPECT_EQ(g.default_country.get(), c.country);
  EXPECT_EQ(g.default_country_pdl.load(), c.country_pdl);
  EXPECT_EQ(g.preview_forms.load(), c.previews);
  EXPECT_EQ(g.preview_reports.load(), c.previews);
  EXPECT_EQ(g.green_bar_on_rpt.load(), c.previews);
  EXPECT_EQ(g.language.load(), 0);
  EXPECT_EQ(g.user.load(), 0);
  EXPECT_EQ(g.lookup_flags.load(), 22);
  EXPECT_EQ(g.lookup_file_name.get(), "English.BQT");
  EXPECT_EQ(g.help_file.get(), "V4Ezezi08.vev");
  // The English name shows that the French texts loaded above were replaced during start-up.
  EXPECT_EQ(runtime::month_abbreviation(8), "Aug");
  // Off during the run in every case, whatever the user's setting was.
  EXPECT_EQ(desktop.full_window_drag(), false);

  EXPECT_EQ(front_end->window(frame_window).title, "T4E - 2015");
  runtime::Frame& frame = system.frame();
  EXPECT_EQ(frame.menu_item(-9).text, "&Import 2014 Data");
  EXPECT_EQ(frame.menu_item(-57).text, c.about);
  EXPECT_EQ(frame.menu_item(-2).text, "&File");
  EXPECT_EQ(frame.menu_item(-22).text, "T4E &Employees");
  // Drops the closing slash, which the status bar leaves out: "{data}/nowhere/" is shown as
  // "{data}/nowhere (not found)".
  std::string shown = data_path.substr(0, data_path.size() - 1);
  EXPECT_EQ(frame.status_text(3),
            "Data Dir = " + shown + (c.data_dir_missing ? " (not found)" : ""));
  EXPECT_EQ(frame.status_text(2), " ");
  if (c.data_dir_missing) {
    const auto boxes = front_end->message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The box, unlike the status bar, gives the path with its closing slash.
    EXPECT_NE(boxes[0].text.find(data_path), std::string::npos) << boxes[0].text;
  }
  EXPECT_EQ(front_end->unanswered_script(), 0u);

  exit_program();
  // The drag setting is switched off for the run only when it was on.
  EXPECT_EQ(desktop.writes(), c.drag_on ? (std::vector<bool>{true, false, true})
                                        : (std::vector<bool>{false}));
  EXPECT_EQ(desktop.full_window_drag(), c.drag_on);
}

// A data folder whose name the settings file cannot hold (a line break,
// refused as it should be) used to be dropped without a word.
class StartUpNotSaved : public ProgramFixture {};

TEST_F(StartUpNotSaved, ADataFolderTheSettingsCannotHoldSaysChoicesNotSaved) {
  const std::string odd = workdir.file("line\nbreak");
  // The folder must exist, or the missing-directory box would come up as well.
  ASSERT_TRUE(std::filesystem::create_directory(odd));
  // Replaces the start directory set by the fixture's constructor. With no Norve.ini written, the
  // data path falls back to it.
  platform::set_start_dir(odd);
  front_end->answer_message_box("Choices Not Saved", runtime::kButtonOk);
  start();
  EXPECT_EQ(globals().data_path.get(), odd + "/") << "the run goes on in the folder";
  const auto boxes = front_end->message_boxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].title, "Choices Not Saved");
  EXPECT_NE(boxes[0].text.find("Norve.ini"), std::string::npos) << boxes[0].text;
  // The "-" is the default for a missing key, so the refused path left no entry behind.
  EXPECT_EQ(runtime::get_ini("Initialization", "DataPathBRENVIK15", "-", "Norve.ini"), "-");
  EXPECT_EQ(front_end->unanswered_script(), 0u);
  exit_program();
}

INSTANTIATE_TEST_SUITE_P(Cases, StartUp, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           std::string name;
                           // Test names may hold only letters, digits and underscores, so "data
                           // path without /" becomes "datapathwithout". The names must still
                           // differ after this, since duplicates are rejected.
                           for (const char* p = info.param.what; *p != 0; ++p) {
                             // The cast is needed because isalnum is undefined for negative char
                             // values.
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

// A data folder named with letters outside ASCII: the system gives its name
// in UTF-8; the status bar and the missing-folder box show its letters, the
// files are opened by the system's name.
class DataFolderName : public ProgramFixture {
 protected:
  void check(bool exists) {
    // The same name twice: here in UTF-8, two bytes for each accented letter, and below with one
    // byte for each, as the window texts hold it. The literals are split before b, which would
    // otherwise count as a hex digit of the escape.
    const std::string utf8 = data.path() + "/\xC3\xBC path/\xC3\x89" "b\xC3\xA8ne";
    const std::string shown = data.path() + "/\xFC path/\xC9" "b\xE8ne";
    if (exists) std::filesystem::create_directories(utf8);
    else front_end->answer_message_box("Data Directory Not Found", runtime::kButtonOk);
    write_norve("[Initialization]\nDataPathBRENVIK15=" + utf8 + "\n");
    start();
    // The global keeps the UTF-8 bytes, since files are opened by it; only the displayed text is
    // converted.
    EXPECT_EQ(globals().data_path.get(), utf8 + "/");
    EXPECT_EQ(system.frame().status_text(3), "Data Dir = " + shown + (exists ? "" : " (not found)"));
    if (!exists) {
      const auto boxes = front_end->message_boxes();
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].text.find(shown + "/"), std::string::npos) << boxes[0].text;
    }
    exit_program();
  }
  testing::TempDir data;
};

TEST_F(DataFolderName, LettersOutsideAsciiAreShownAsTheyAreInTheStatusBar) { check(true); }
TEST_F(DataFolderName, LettersOutsideAsciiAreShownAsTheyAreInTheMissingFolderBox) { check(false); }

TEST(PriorYearItem, IsTheYearBeforeTheTaxYear) {
  EXPECT_EQ(PriorYearItemText("2015"), "&Import 2014 Data");
  EXPECT_EQ(PriorYearItemText("2000"), "&Import 1999 Data");
  // A year that is not entirely a number counts as 0, giving -1. Reading only the leading digits
  // would give 19.
  EXPECT_EQ(PriorYearItemText("20x5"), "&Import -1 Data");
}

}  // namespace
}  // namespace brenvik::shell
