#include "runtime/help_book.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brenvik::runtime {
namespace {

// Every page a window of the program binds.
const std::vector<std::string> kBoundPages = {
    "Overview.htm",        "Datapath.htm",     "Preferences.htm",   "BrowsePayers.htm",  "UpdatePayer.htm",
    "BrowseEmployees.htm", "UpdateEmployee.htm", "Operators.htm",   "Transmitter.htm",   "BrowseLookupCode.htm",
    "TAgging.htm",         "BrowseRecipients.htm", "Mailing_Labels.htm", "Alignment.htm", "XML_Federal.htm",
    "InternetGateways.htm", "Import_Old_Data.htm", "Transfer_data.htm"};

std::vector<std::string> names(const std::vector<const HelpPage*>& pages) {
  std::vector<std::string> out;
  for (const HelpPage* p : pages) out.push_back(p->name);
  return out;
}

TEST(HelpBook, EveryBoundPageIsShippedInBothLanguagesWithATitleAndInTheContents) {
  for (bool french : {false, true}) {
    SCOPED_TRACE(french ? "fr" : "en");
    const HelpBook book = HelpBook::Load(BRENVIK_DATA_DIR, french);
    const std::vector<std::string> contents = names(book.Contents());
    for (const std::string& page : kBoundPages) {
      EXPECT_TRUE(book.PagePath(page).has_value()) << page;
      EXPECT_NE(std::find(contents.begin(), contents.end(), page), contents.end()) << page;
    }
    for (const HelpPage* page : book.Index()) EXPECT_FALSE(page->title.empty()) << page->name;
    EXPECT_EQ(book.Contents().front()->name, "Overview.htm");
  }
}

TEST(HelpBook, SearchFindsThePagesThatHoldEveryWord) {
  const HelpBook english = HelpBook::Load(BRENVIK_DATA_DIR, false);
  EXPECT_EQ(names(english.Search("Norve.ini DEFAULT province")), std::vector<std::string>{"Preferences.htm"});
  EXPECT_EQ(names(english.Search("T4EP150.BQT")), std::vector<std::string>{"Datapath.htm"});
  EXPECT_TRUE(english.Search("nowhere-to-be-found").empty());
  EXPECT_TRUE(english.Search("  ").empty());
  const HelpBook french = HelpBook::Load(BRENVIK_DATA_DIR, true);
  EXPECT_EQ(names(french.Search("bande verte")), std::vector<std::string>{"Preferences.htm"});
}

TEST(HelpBook, TitlesAndWordsReadTheirCharacterReferences) {
  const HelpBook english = HelpBook::Load(BRENVIK_DATA_DIR, false);
  const std::optional<std::string> path = english.PagePath("Import_Old_Data.htm");
  ASSERT_TRUE(path.has_value());
  for (const HelpPage* page : english.Index()) {
    EXPECT_EQ(page->title.find("&#"), std::string::npos) << page->name;
    if (page->name == "Import_Old_Data.htm") {
      EXPECT_EQ(page->title, "Transfer prior year's data");
    }
  }
  EXPECT_EQ(names(english.Search("again >")), std::vector<std::string>{"Datapath.htm"});
}

TEST(HelpBook, AMissingFolderGivesAnEmptyBook) {
  const HelpBook book = HelpBook::Load("/nonexistent/", false);
  EXPECT_TRUE(book.Index().empty());
  EXPECT_TRUE(book.Contents().empty());
  EXPECT_FALSE(book.PagePath("Overview.htm").has_value());
}

}  // namespace
}  // namespace brenvik::runtime
