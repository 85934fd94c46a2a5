/*
 * Drives the Preferences window through text scripts and checks the outcome in the printed output,
 * the shared globals and the stored settings. A close that is accepted must change the globals and
 * the settings together, while one that is refused, abandoned or cannot be saved must leave the
 * globals as they were. The tests read the globals through region() and the settings through
 * stored().
 */
#include "shell/preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/settings_file.h"
#include "support/program_script.h"

namespace brenvik::shell {
namespace {

using dictionary::globals;

class PreferencesScript : public testing::ProgramScript {
 protected:
  // A key that was never written comes back as "none", which lets a test tell a missing entry from
  // a stored one.
  std::string stored(const char* key) { return runtime::get_ini("Global", key, "none", sysdir.file("Norve.ini")); }

  // The globals Preferences edits, as one line to compare.
  static std::string region() {
    const auto& g = globals();
    // The three flags follow each other without spaces in the order green bar, forms, reports: "NY
    // 229 USA 1 101" means green bar on, form previews off, report previews on.
    return g.default_prov.get() + " " + std::to_string(g.default_prov_pdl.load()) + " " + g.default_country.get() +
           " " + std::to_string(g.default_country_pdl.load()) + " " + std::to_string(g.green_bar_on_rpt.load()) +
           std::to_string(g.preview_forms.load()) + std::to_string(g.preview_reports.load());
  }
};

TEST_F(PreferencesScript, AProvinceGivesItsCountryAndEverythingIsStored) {
  struct Case {
    const char* province;
    const char* expected;  // province, its entry, country, its entry, green bar and previews
    const char* pdl;
    const char* country;
    const char* country_pdl;
  };
  const Case cases[] = {
      {"NY", "NY 229 USA 1 101", "229", "USA", "1"},
      {"ON", "ON 188 CAN 4 101", "188", "CAN", "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.province);
    const std::string out = run(std::string("menu File/Preferences\nwindow\nset G:DEFAULTPROV ") + c.province +
                                "\ncheck Always preview forms off\npress Close\nwindow\n");
    // The two window lines must be adjacent, so a message printed between them fails the test as
    // well.
    EXPECT_NE(out.find("window \"Preferences\"\nwindow \"T4E - 2015\""), std::string::npos) << out;
    EXPECT_EQ(region(), c.expected);
    EXPECT_EQ(stored("DefaultProv"), c.province);
    EXPECT_EQ(stored("DefaultProvPDL"), c.pdl);
    EXPECT_EQ(stored("DefaultCountry"), c.country);
    EXPECT_EQ(stored("DefaultCountryPDL"), c.country_pdl);
    EXPECT_EQ(stored("PreviewFormsT4E"), "0");
    EXPECT_EQ(stored("PreviewRprtsT4E"), "1");
    EXPECT_EQ(stored("GreenBar"), "1");
  }
  // Expects the province of the last case, so reordering the cases changes the value to look for.
  const std::string again = run("menu File/Preferences\nshow G:DEFAULTPROV\n");
  EXPECT_NE(again.find("G:DEFAULTPROV=ON"), std::string::npos) << again;
}

TEST_F(PreferencesScript, NoProvinceOrZZKeepsTheWindowOpenAndStoresNothing) {
  const std::string before = "BC 183 CAN 4 111";
  for (const char* typed : {"ZZ", ""}) {
    SCOPED_TRACE(typed);
    const std::string out =
        run(std::string("menu File/Preferences\nset G:DEFAULTPROV ") + typed + "\npress Close\nwindow\n");
    EXPECT_NE(out.find("window \"Preferences\""), std::string::npos) << out;
    EXPECT_EQ(region(), before);
    EXPECT_EQ(stored("DefaultProv"), "none");
    // A refused close must not save the other choices either, so a setting besides the province is
    // looked up.
    EXPECT_EQ(stored("GreenBar"), "none");
  }
}

TEST_F(PreferencesScript, TheCloseBoxLeavesEveryGlobalAsItWas) {
  // The script's end closes the window with its close box.
  run("menu File/Preferences\nset G:DEFAULTPROV NY\ncheck Do you want greenbar on your reports? off\n"
      "check Always preview reports off\n");
  // Had the edits been taken over, this would read "NY 229 USA 1 010".
  EXPECT_EQ(region(), "BC 183 CAN 4 111");
  EXPECT_EQ(stored("DefaultProv"), "none");
}

TEST_F(PreferencesScript, ASettingsFileThatCannotBeWrittenChangesNothingAndSaysSo) {
  // A directory under the settings file's name cannot be written as a file, so the save fails. It
  // must exist before the script runs.
  std::filesystem::create_directory(sysdir.file("Norve.ini"));
  const std::string out = run("menu File/Preferences\nset G:DEFAULTPROV NY\ncheck Always preview forms off\n"
                              "press Close\nwindow\n");
  EXPECT_NE(out.find("message \"Choices Not Saved\""), std::string::npos) << out;
  EXPECT_NE(out.find("window \"Preferences\""), std::string::npos) << out;
  // Edits copied to the globals ahead of the failed save would show here as "NY 229 USA 1 101".
  EXPECT_EQ(region(), "BC 183 CAN 4 111");
}

TEST_F(PreferencesScript, TheFrenchWindow) {
  // The literal is split after \xA9 because a hex escape takes in every hex digit that follows,
  // and the f would become part of it.
  const std::string out = run("language\nmenu Fichier/Pr\xC3\xA9" "f\xC3\xA9rences\nwindow\nset G:DEFAULTPROV QC\n"
                              "press Fermer\n");
  EXPECT_NE(out.find("window \"Pr\xC3\xA9" "f\xC3\xA9rences\""), std::string::npos) << out;
  EXPECT_EQ(stored("DefaultProv"), "QC");
  EXPECT_EQ(stored("DefaultCountry"), "CAN");
}

}  // namespace
}  // namespace brenvik::shell
