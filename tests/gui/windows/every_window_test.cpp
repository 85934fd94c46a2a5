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
#include "records/employee_script.h"

namespace brenvik::gui::testing {
namespace {

// The roads to every window: each opens its windows from the frame (the
// toolbar's ninth button inserts a record in the browse that is active).
const std::vector<std::vector<std::string>>& roads() {
  static const std::vector<std::vector<std::string>> all = {
      {"menu Browse/Payers", "toolbar 9"},
      {"menu Browse/T4E Employees", "toolbar 9"},
      {"menu Browse/Operators", "toolbar 9"},
      {"menu Internet/Transmitter"},
      {"menu Internet/Make RevCan T4E file"},
      {"menu Forms/T4E/Slips - Select Payers"},
      {"menu Forms/T4E/Slips - Select Individuals"},
      {"menu Forms/Mailing Labels/Payer Address"},
      {"menu Forms/Mailing Labels/Recipients - Select Payers"},
      {"menu Reports/Reconciliations/Ordered by Name"},
      {"menu Reports/Payer Status/T4E - Ordered by Name"},
      {"menu Reports/Employee List/Ordered by Name"},
      {"menu File/Copy Payer Data"},
      {"menu File/Import 2007 Data"},
      {"menu File/Import Wick Gate Data"},
      {"menu File/Preferences"},
      {"menu Internet/Internet Gateway"},
      {"menu Help/Government Guides"},
      {"menu Help/About Norve ..."},
  };
  return all;
}

void close_all(ProgramSession& session) {
  for (int tries = 0; tries < 40 && !session.windows().empty(); ++tries) {
    session.system().post_user_event(session.windows().back(),
                                     runtime::Event{runtime::window_event::kCloseRequest, 0, 0});
    session.system().wait_all_idle(std::chrono::milliseconds(500));
  }
}

class EveryWindow : public records::testing::EmployeeScript {
 protected:
  // Draws each window the roads open, every tab of it; answers the faults
  // and the titles of the windows drawn.
  std::vector<std::string> check_every_window(bool french, std::set<std::string>& titles) {
    std::vector<std::string> faults;
    std::ostringstream out;
    ProgramSession session(out);
    EXPECT_TRUE(session.started());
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
    for (const char* title : {"Adding a Payer", "Adding an Employee", "Internet Guides"}) {
      EXPECT_TRUE(titles.contains(title)) << title << " not drawn; drawn:\n"
                                          << joined(std::vector<std::string>(titles.begin(), titles.end()));
    }
    EXPECT_GE(titles.size(), 6u) << joined(std::vector<std::string>(titles.begin(), titles.end()));
  }
}

}  // namespace
}  // namespace brenvik::gui::testing
