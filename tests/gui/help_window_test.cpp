/*
 * Checks how the help window turns a request into a shown page, tab or message, first on a window
 * of its own and then through the Qt front end. The fixture points the program directory at the
 * test data; the tests send requests and read back the document title, source path, tab texts or
 * current tab. The program directory outlives a single test, so it is emptied again afterwards.
 */
#include "gui/help_window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>

#include "gui/qt_front_end.h"
#include "platform/program_dir.h"
#include "runtime/window_system.h"

namespace brenvik::gui {
namespace {

class HelpWindowTest : public ::testing::Test {
 protected:
  // Members are built before this body runs, so `window` already exists when the directory is set;
  // the tests need it in place before their first show_request.
  HelpWindowTest() { platform::set_program_dir(BRENVIK_DATA_DIR); }
  ~HelpWindowTest() override { platform::set_program_dir(""); }

  static runtime::HelpRequest page(const char* name, bool french = false) {
    runtime::HelpRequest r;
    r.kind = runtime::HelpKind::page;
    r.file = "V4EZezi08.vev";
    r.page = name;
    r.french = french;
    return r;
  }
  QString shown_title() { return window.browser().document()->metaInformation(QTextDocument::DocumentTitle); }

  HelpWindow window;
};

TEST_F(HelpWindowTest, APageIsShownInTheLanguageAskedWithTheContentsBeside) {
  window.show_request(page("Datapath.htm"));
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(shown_title(), "Data directory");
  EXPECT_TRUE(window.browser().source().toLocalFile().endsWith("help/en/Datapath.htm"));
  auto* tabs = window.findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->tabText(0), "Contents");
  auto* contents = qobject_cast<QListWidget*>(tabs->widget(0));
  ASSERT_NE(contents, nullptr);
  EXPECT_EQ(contents->item(0)->text(), "Brenvik T4E: overview");

  // The same window answers again and `tabs` is read without a new search, so a change of language
  // has to relabel the tab widget, not replace it.
  window.show_request(page("Datapath.htm", true));
  EXPECT_EQ(shown_title(), QString::fromUtf8("Répertoire des données"));
  EXPECT_EQ(tabs->tabText(0), "Contenu");
}

TEST_F(HelpWindowTest, TheContentsShowTheFirstPageAndTheIndexAndSearchTheirTabs) {
  auto* tabs = window.findChild<QTabWidget*>();
  runtime::HelpRequest r;
  r.kind = runtime::HelpKind::contents;
  window.show_request(r);
  EXPECT_EQ(shown_title(), "Brenvik T4E: overview");
  r.kind = runtime::HelpKind::index;
  window.show_request(r);
  EXPECT_EQ(tabs->currentIndex(), 1);
  r.kind = runtime::HelpKind::search;
  window.show_request(r);
  EXPECT_EQ(tabs->currentIndex(), 2);
}

TEST_F(HelpWindowTest, AMissingPageIsSaidInTheWindow) {
  window.show_request(page("Nowhere.htm"));
  EXPECT_TRUE(window.browser().toPlainText().contains("Nowhere.htm"));
  EXPECT_TRUE(window.browser().toPlainText().contains("not there"));
}

// The front end answers the model's request with its own help window.
TEST(QtHelpRequest, TheFrontEndOpensItsHelpWindow) {
  platform::set_program_dir(BRENVIK_DATA_DIR);
  runtime::WindowSystem system;
  {
    QtFrontEnd front_end(system);
    runtime::HelpRequest r;
    r.kind = runtime::HelpKind::page;
    r.page = "Preferences.htm";
    runtime::show_help(system, r);
    // Gives the front end up to 200 passes of the event loop to make the window, ending early once
    // it exists; the assertion below stops the test before a null pointer is used.
    for (int i = 0; i < 200 && front_end.help_window() == nullptr; ++i) QCoreApplication::processEvents();
    ASSERT_NE(front_end.help_window(), nullptr);
    EXPECT_TRUE(front_end.help_window()->isVisible());
    EXPECT_TRUE(front_end.help_window()->browser().source().toLocalFile().endsWith("Preferences.htm"));
  }
  platform::set_program_dir("");
}

}  // namespace
}  // namespace brenvik::gui
