// Every window of the program, in English and in French, drawn by the Qt
// front end: no control's text is wider than its control, and no control
// reaches past its group, tab or window. The failures name the window, the
// tab and the control.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "program_session.h"
#include "shell/dictionary_hooks.h"
#include "support/office_script_parts.h"
#include "support/program_script.h"

namespace brenvik::gui::testing {
namespace {

// An office to work on: an operator chosen, the transmitter, a payer and
// a recipient, entered through the windows (English buttons).
const std::string kOffice = std::string(brenvik::testing::kOperatorAndTransmitter) +
    "menu Browse/Payers\n"
    "press Insert\nset PYR:USER_ID ACME\nset PYR:SLIPNAME_01 Acme Widgets & Sons\nset PYR:SLIPADDR_01 1 Main St\n"
    "set PYR:SLIPCITY Vancouver\nset PYR:SLIPPCODE V6B 1A1\ntab Misc\nset PYR:BUSNUMPD7A 1234567820001\n"
    "set PYR:CONTACTNAME Pat Lee\nset PYR:CONTACTPHONE 6045550100\npress OK\n"
    "press Close\n" + brenvik::testing::kOneRecipient;

// The roads to every window: each opens its windows from the frame (the
// toolbar's ninth button inserts a record in the browse that is active, the
// tenth changes the highlighted one; Alt+Down on a lookup entry opens its
// browse; Continue leaves a tag list for the window after it). A line that
// cannot be done in a language is passed over.
const std::vector<std::vector<std::string>>& roads() {
  static const std::vector<std::vector<std::string>> all = {
      {"menu Browse/Payers", "toolbar 10", "set L:SLIPPROV BC", "key Alt+Down"},
      {"menu Browse/Payers", "toolbar 9"},
      {"menu Browse/T4E Employees", "press T4E", "wait", "press Totaux", "wait"},
      {"menu Browse/T4E Employees", "toolbar 10", "set L:PROV BC", "key Alt+Down"},
      {"menu Browse/Operators", "toolbar 9"},
      {"menu Internet/Transmitter"},
      {"menu Internet/Make RevCan T4E file", "press Click here", "set ?L:SUBMISSIONNUM 7", "press OK"},
      {"menu Forms/T4E/Slips - Select Payers", "press Continue", "press Continuer"},
      {"menu Forms/T4E/Slips - Select Individuals", "press Continue", "press Continuer"},
      {"menu Forms/Mailing Labels/Payer Address", "press Continue", "press Continuer"},
      {"menu Forms/Mailing Labels/Recipients - Select Payers", "press Continue", "press Continuer"},
      {"menu Forms/Mailing Labels/Recipients - Select Individuals", "press Continue", "press Continuer"},
      {"menu Reports/Reconciliations/Ordered by Name", "press Continue", "press Continuer"},
      {"menu Reports/Payer Status/T4E - Ordered by Name"},
      {"menu Reports/Employee List/Ordered by Name"},
      {"menu File/Datapath"},
      {"menu File/Copy Payer Data"},
      {"menu File/Import Wick Gate Data"},
      {"menu File/Preferences"},
      {"menu Internet/Internet Gateway"},
      {"menu Help/Government Guides"},
      {"menu Help/About Norve ..."},
  };
  return all;
}

// With BRENVIK_WINDOW_PICTURES naming a folder, each window drawn is also
// saved there as a PNG, for a person to look at.
void save_picture(DrawnWindow& shown, const std::string& name, bool french) {
  const QString folder = qEnvironmentVariable("BRENVIK_WINDOW_PICTURES");
  if (folder.isEmpty()) return;
  QString file = QString::fromLatin1(name.c_str());
  for (QChar& c : file)
    if (!c.isLetterOrNumber()) c = u'_';
  shown.content().grab().save(folder + u'/' + (french ? QStringLiteral("fr_") : QStringLiteral("en_")) + file +
                              QStringLiteral(".png"));
}

void close_all(ProgramSession& session) {
  for (int tries = 0; tries < 40 && !session.windows().empty(); ++tries) {
    session.system().post_user_event(session.windows().back(),
                                     runtime::Event{runtime::window_event::kCloseRequest, 0, 0});
    session.system().wait_all_idle(std::chrono::milliseconds(500));
  }
}

class EveryWindow : public brenvik::testing::ProgramScript {
 protected:
  EveryWindow() { shell::RegisterProgramDrivers(); }

  // Draws each window the roads open, every tab of it; answers the faults
  // and the titles of the windows drawn.
  std::vector<std::string> check_every_window(bool french, std::set<std::string>& titles) {
    std::vector<std::string> faults;
    std::ostringstream out;
    ProgramSession session(out);
    EXPECT_TRUE(session.started());
    if (!office_entered_) {
      std::istringstream office(kOffice);
      for (std::string line; std::getline(office, line);) EXPECT_TRUE(session.run(line)) << line << "\n" << out.str();
      close_all(session);
      office_entered_ = true;
    }
    dictionary::globals().language = french ? 1 : 0;
    for (const std::vector<std::string>& road : roads()) {
      std::set<int> drawn;
      for (const std::string& line : road) {
        session.run(line);
        for (int window : session.windows()) {
          if (!drawn.insert(window).second) continue;
          runtime::WindowSnapshot s;
          try {
            s = session.system().snapshot(window);
          } catch (const std::out_of_range&) {
            continue;
          }
          titles.insert(s.title);
          for (const auto& [tab, variant] : every_tab(s)) {
            DrawnWindow shown(session.system(), window, variant);
            save_picture(shown, s.title + (tab.empty() ? "" : " " + tab), french);
            for (const std::string& fault : shown.view().layout_faults()) {
              faults.push_back("window \"" + s.title + "\"" + (tab.empty() ? "" : " " + tab) + ": " + fault);
            }
          }
        }
      }
      close_all(session);
    }
    return faults;
  }

  bool office_entered_ = false;  // the data folder holds the office
};

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

TEST_F(EveryWindow, EveryTextFitsItsControlAndEveryControlItsParentInEnglishAndFrench) {
  for (bool french : {false, true}) {
    std::set<std::string> titles;
    const std::vector<std::string> faults = check_every_window(french, titles);
    EXPECT_TRUE(faults.empty()) << (french ? "French" : "English") << ":\n" << joined(faults);
    // The roads reached the windows they are for.
    const std::vector<std::string> expected =
        french ? std::vector<std::string>{"Parcourir les Payeurs", "Parcourir les op\xE9rateurs",
                                          "Nom du fichier de supports internet", "Transf\xE9rer donn\xE9" "es"}
               : std::vector<std::string>{"Browse the Payers", "Adding a Payer", "Browse the Employee File",
                                          "Browse the Operators", "Internet File Name", "Printing T4E Slips",
                                          "Mailing Labels - Payer", "Financial Data to be Reported",
                                          "Browse Lookup File"};
    for (const std::string& title : expected) {
      EXPECT_TRUE(titles.contains(title)) << title << " not drawn; drawn:\n"
                                          << joined(std::vector<std::string>(titles.begin(), titles.end()));
    }
    EXPECT_GE(titles.size(), 22u) << joined(std::vector<std::string>(titles.begin(), titles.end()));
  }
}

}  // namespace
}  // namespace brenvik::gui::testing
