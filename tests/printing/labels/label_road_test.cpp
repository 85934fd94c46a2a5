// The payer-label road through brvscript, as a user takes it: an operator and
// a payer are entered, Forms > Mailing Labels > Payer Address selects the
// payer, the set-up asks for three extra labels with one position used, the
// alignment moves the print 0.10 inch to the right and prints the data. The
// job becomes a PDF (BRENVIK_PRINT_TO), read back with `pdftotext -bbox`:
// each label at its position on the sheet.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/brvscript_process.h"
#include "support/pdf_words.h"

namespace brenvik::printing::labels {
namespace {

using Word = brenvik::testing::PdfWord;
using brenvik::testing::read_whole_file;

class LabelRoad : public ::testing::Test, protected brenvik::testing::BrvscriptProcess {
 protected:
  std::vector<Word> pdf_words(const std::string& pdf, const std::string& folder) {
    return brenvik::testing::pdf_all_words(pdf, folder);
  }
};

constexpr const char* kOperatorAndPayer = brenvik::testing::kOperatorAndPayerScript;

TEST_F(LabelRoad, PayerLabelsPrintAfterTheUsedPositionMovedByTheAlignment) {
  const std::string out = run(
      std::string(kOperatorAndPayer) +
      "press Close\n"
      "menu Forms/Mailing Labels/Payer Address\n"
      "press Continue\n"
      "window\n"
      "set ?EXTRAQTY 3\n"
      "set ?SKIPQTY 1\n"
      "press Continue\n"
      "window\n"
      "set ?L:XPOS 0.10\n"
      "press Print Data\n");
  EXPECT_NE(out.find("window \"Mailing Labels - Payer\""), std::string::npos) << out;
  EXPECT_NE(out.find("window \"Alignment - Change in Inches\""), std::string::npos) << out;
  EXPECT_NE(out.find("print \"PrintPayerLabels\" 1 pages"), std::string::npos) << out;
  EXPECT_EQ(out.find("error"), std::string::npos) << out;
  const std::string pdf = pdfs.path() + "/PrintPayerLabels-1.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf)) << out;

  // Four lines a label, so the name is on its second line (200 down). The
  // area starts at 150 + 100 across and 500 down; labels are 4200 apart
  // across and 1000 down; position 1 was used.
  std::vector<std::pair<int, int>> names;
  for (const Word& w : pdf_words(pdf, scratch.path()))
    if (w.text == "Acme") names.emplace_back(static_cast<int>(std::lround(w.left)), static_cast<int>(std::lround(w.top)));
  ASSERT_EQ(names.size(), 3u);
  const std::pair<int, int> expected[] = {{4950, 700}, {750, 1700}, {4950, 1700}};
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_NEAR(names[i].first, expected[i].first, 5) << i;
    EXPECT_NEAR(names[i].second, expected[i].second, 5) << i;
  }
  const std::string norve = read_whole_file(sysdir.path() + "/Norve.ini");
  EXPECT_NE(norve.find("SkipQty=4"), std::string::npos) << norve;
  EXPECT_NE(norve.find("LaserXpos=100"), std::string::npos) << norve;
  EXPECT_NE(norve.find("PayerQty=3"), std::string::npos) << norve;
}

TEST_F(LabelRoad, RecipientLabelsOfATaggedPayerPrintThreeAcross) {
  const std::string out = run(std::string(kOperatorAndPayer) +
                                  "menu Browse/T4E Employees\n"
                                  "press Insert\n"
                                  "set EMP:SURNAME_1 Brown\n"
                                  "set EMP:GIVEN_1 Ann\n"
                                  "set EMP:ADDR_01 2 Queen St\n"
                                  "set EMP:CITY Ottawa\n"
                                  "set EMP:PCODE K1A 0B1\n"
                                  "set EMP:SIN_1 130692544\n"
                                  "press OK\n"
                                  "press Insert\n"
                                  "set EMP:SURNAME_1 Adams\n"
                                  "set EMP:GIVEN_1 Bob\n"
                                  "set EMP:ADDR_01 3 Bay St\n"
                                  "set EMP:CITY Toronto\n"
                                  "set EMP:PCODE M5J 2N8\n"
                                  "set EMP:SIN_1 193456787\n"
                                  "press OK\n"
                                  "press Close\n"
                                  "menu Forms/Mailing Labels/Recipients - Select Payers\n"
                                  "press Continue\n"
                                  "window\n"
                                  "check ?ONFILE on\n"
                                  "choose ?FORMTYPE Avery 05260 (2 5/8\" x 1\")\n"
                                  "set ?SKIPQTY 2\n"
                                  "press Continue\n"
                                  "press Print Data\n");
  EXPECT_NE(out.find("window \"Mailing Labels - Recipient\""), std::string::npos) << out;
  EXPECT_EQ(out.find("error"), std::string::npos) << out;
  const std::string pdf = pdfs.path() + "/PrintRecipientLabels-1.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf)) << out;
  // By name: Adams on the third position of the first row, Brown on the
  // first of the second; the area starts at 200 across, labels 2750 apart.
  std::vector<std::pair<std::string, std::pair<int, int>>> names;
  for (const Word& w : pdf_words(pdf, scratch.path()))
    if (w.text == "Adams" || w.text == "Brown")
      names.push_back({w.text, {static_cast<int>(std::lround(w.left)), static_cast<int>(std::lround(w.top))}});
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].first, "Adams");
  EXPECT_NEAR(names[0].second.second, 700, 5);
  EXPECT_EQ(names[1].first, "Brown");
  EXPECT_NEAR(names[1].second.second, 1700, 5);
  // The surname follows the given name on the line that starts at the label's left.
  EXPECT_GT(names[0].second.first, 200 + 2 * 2750 + 160);
  EXPECT_LT(names[1].second.first, 200 + 2750);
  EXPECT_NE(read_whole_file(sysdir.path() + "/Norve.ini").find("SkipQty=4"), std::string::npos);
}

}  // namespace
}  // namespace brenvik::printing::labels
