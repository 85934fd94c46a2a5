/*
 * Drives the whole program with short scripts of menu, press and key commands and searches the
 * transcript for the windows, messages and help pages they should bring up. The `language` command
 * switches to French part way through a run, and an ini setting chooses whose about window
 * appears.
 */
#include "shell/about_window.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/program_script.h"

namespace brenvik::shell {
namespace {

class AboutScript : public testing::ProgramScript {
 protected:
  // Must be called before `run`; it replaces the whole ini file.
  void reseller() { std::ofstream(sysdir.file("Norve.ini")) << "[Global]\nQuil=1\n"; }
};

TEST_F(AboutScript, TheMakersWindowInBothLanguages) {
  const std::string out = run("menu Help/About Norve\nwindow\nshow Tel\npress Legal\npress Close\nwindow\n"
                              "language\nmenu Aide/\xC3\x80 propos Norve\nwindow\npress Fermer\n");
  EXPECT_NE(out.find("window \"About Norve\""), std::string::npos) << out;
  EXPECT_NE(out.find("message \"Legal Stuff\""), std::string::npos) << out;
  EXPECT_NE(out.find("window \"T4E - 2015\""), std::string::npos) << out;
  EXPECT_NE(out.find("window \"\xC3\x80 propos Norve\""), std::string::npos) << out;
}

TEST_F(AboutScript, TheResellersWindowInBothLanguages) {
  reseller();
  const std::string out = run("menu Help/About Quil\nwindow\nshow Email\npress Close\nlanguage\n"
                              "menu Aide/\xC3\x80 propos de Quil\nwindow\npress L\xC3\xA9gal\n");
  EXPECT_NE(out.find("window \"About Quil\""), std::string::npos) << out;
  EXPECT_NE(out.find("soutien@quil.example"), std::string::npos) << out;
  EXPECT_NE(out.find("window \"\xC3\x80 propos de Quil\""), std::string::npos) << out;
  EXPECT_NE(out.find("message \"L\xC3\xA9gal\""), std::string::npos) << out;
}

TEST_F(AboutScript, HelpOnAWindowNamesItsPage) {
  const std::string out = run("key F1\nmenu File/Datapath\nkey F1\npress Cancel\nmenu Help/Contents\n");
  // Searched as one string across line ends, so the three help lines must come in this order with
  // nothing between them: main window, datapath window, contents.
  EXPECT_NE(out.find("help \"Overview.htm\"\nhelp \"Datapath.htm\"\nhelp index"), std::string::npos) << out;
}

}  // namespace
}  // namespace brenvik::shell
