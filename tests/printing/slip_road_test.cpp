// The whole slip road through brvscript, as a user takes it: an operator, a
// payer and its recipients are entered, Forms > T4E > "Slips - Select
// Payers" selects them, the copy dialog asks for the recipient and office
// copies, the first copy is previewed and printed, the second printed at
// once. Each job becomes a PDF (BRENVIK_PRINT_TO), read back with
// `pdftotext -bbox`: the values where their fields are and inside the boxes
// of the artwork.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "printing/slips/slip_images.h"
#include "support/brvscript_process.h"
#include "support/pdf_words.h"

namespace brenvik::printing::slips {
namespace {

namespace rr = runtime::report;

using Word = brenvik::testing::PdfWord;

// The word with that text whose top is near `top` (and, when `x` is given,
// whose left edge, or right edge for `right`, is near it).
const Word* find_word(const std::vector<Word>& page, const std::string& text, double top, int x = -1,
                      bool right = false) {
  for (const Word& w : page) {
    if (w.text != text || std::abs(w.top - top) > 60) continue;
    if (x >= 0 && std::abs((right ? w.right : w.left) - x) > 15) continue;
    return &w;
  }
  return nullptr;
}

class SlipRoad : public ::testing::Test, protected brenvik::testing::BrvscriptProcess {
 protected:
  std::vector<std::vector<Word>> pdf_words(const std::string& pdf, const std::string& folder) {
    return brenvik::testing::pdf_pages_words(pdf, folder);
  }
};

// The office: an operator, a payer and its two recipients.
const std::string kEnterData = std::string(brenvik::testing::kOperatorAndPayerScript) +
    "menu Browse/T4E Employees\n"
    "press Insert\n"
    "set EMP:SURNAME_1 Brown\n"
    "set EMP:GIVEN_1 Ann\n"
    "set EMP:ADDR_01 2 Queen St\n"
    "set EMP:CITY Ottawa\n"
    "set EMP:PCODE K1A 0B1\n"
    "set EMP:SIN_1 130692544\n"
    "tab T4E\n"
    "set EMP:T4E_15_REGULARBENEFITS 1234.56\n"
    "set EMP:T4E_18_TAXEXEMPTBENEFITS 50\n"
    "press OK\n"
    "press Insert\n"
    "set EMP:SURNAME_1 Adams\n"
    "set EMP:GIVEN_1 Bob\n"
    "set EMP:ADDR_01 3 Bay St\n"
    "set EMP:CITY Toronto\n"
    "set EMP:PCODE M5J 2N8\n"
    "set EMP:SIN_1 193456787\n"
    "tab T4E\n"
    "set EMP:T4E_17_EMPLOYMENTBENEFITS 99999.99\n"
    "press OK\n"
    "press Close\n";

constexpr int kBodyTop = 260;

// The bordered boxes of an image, on the page.
std::vector<rr::Rect> boxes_of(const rr::Drawing& drawing, rr::Point origin) {
  std::vector<rr::Rect> out;
  for (const rr::Primitive& p : drawing.placed_at(origin))
    if (const auto* b = std::get_if<rr::BoxItem>(&p); b != nullptr && b->border) out.push_back(b->rect);
  return out;
}

bool in_a_box(const Word& w, const std::vector<rr::Rect>& boxes) {
  for (const rr::Rect& r : boxes)
    if (w.left >= r.x && w.right <= r.right() && w.top >= r.y && w.bottom <= r.bottom()) return true;
  return false;
}

TEST_F(SlipRoad, RecipientAndOfficeCopiesPrintAsPdfsWithEveryValueInItsBox) {
  const std::string out = run(std::string(kEnterData) +
                              "menu Forms/T4E/Slips - Select Payers\n"
                              "press Continue\n"
                              "window\n"
                              "check Employee on\n"
                              "check Office on\n"
                              "preview print\n"
                              "press Continue\n");
  EXPECT_NE(out.find("window \"Printing T4E Slips\""), std::string::npos) << out;
  EXPECT_NE(out.find("preview \"Forms Preview\" 2 pages: printed"), std::string::npos) << out;
  EXPECT_NE(out.find("print \"FormT4ESlip2upPlain\" 2 pages"), std::string::npos) << out;
  EXPECT_NE(out.find("print \"FormT4ESlip3UpPlain\" 1 pages"), std::string::npos) << out;
  EXPECT_EQ(out.find("error"), std::string::npos) << out;

  const std::string two_up = pdfs.path() + "/FormT4ESlip2upPlain-1.pdf";
  const std::string three_up = pdfs.path() + "/FormT4ESlip3UpPlain-1.pdf";
  ASSERT_TRUE(std::filesystem::exists(two_up)) << out;
  ASSERT_TRUE(std::filesystem::exists(three_up)) << out;

  // The recipient copy: Adams then Brown, each twice on a page.
  const auto pages = pdf_words(two_up, scratch.path());
  ASSERT_EQ(pages.size(), 2u);
  const auto boxes = boxes_of(*T4ESlipForm23(), {kForm23Place.x, kForm23Place.y});
  struct Field {
    int page;
    std::string text;
    int x;  // the field's left edge, or its right edge for an amount
    int y;
    bool right;
  };
  const Field fields[] = {
      {0, "193-456-787", 3450, 1030, false}, {0, "99,999.99", 5400, 530, true},
      {0, "99,999.99", 2900, 530, true},     {0, "Adams,", 750, 2010, false},
      {0, "Acme", 4850, 2010, false},        {1, "130-692-544", 3450, 1030, false},
      {1, "1,234.56", 4200, 530, true},      {1, "18", 4960, 1120, true},
      {1, "50.00", 6040, 1120, true},        {1, "Vancouver,", 4850, 2310, false},
  };
  for (const Field& f : fields) {
    for (const int top : {kBodyTop, kBodyTop + kTwoUpPitch}) {
      SCOPED_TRACE(f.text + " on page " + std::to_string(f.page + 1) + " in the slip at " + std::to_string(top));
      const Word* w = find_word(pages[static_cast<std::size_t>(f.page)], f.text, top + f.y + 20, f.x, f.right);
      ASSERT_NE(w, nullptr);
      EXPECT_TRUE(in_a_box(*w, boxes)) << w->left << ".." << w->right << " x " << w->top << ".." << w->bottom;
    }
  }

  // The office copy: both slips of the payer on one page, over the payer's caption.
  const auto office = pdf_words(three_up, scratch.path());
  ASSERT_EQ(office.size(), 1u);
  const Word* adams = find_word(office[0], "193-456-787", kBodyTop + 1030 + 20);
  const Word* brown = find_word(office[0], "130-692-544", kBodyTop + kThreeUpPitch + 1030 + 20);
  ASSERT_NE(adams, nullptr);
  ASSERT_NE(brown, nullptr);
  EXPECT_NEAR(brown->left, 3450, 15);
  const auto office_boxes = boxes_of(*T4ESlipForm4(), {kForm4Place.x, kForm4Place.y});
  EXPECT_TRUE(in_a_box(*adams, office_boxes));
  EXPECT_TRUE(in_a_box(*brown, office_boxes));
  EXPECT_NE(find_word(office[0], "employer", kBodyTop + 2975 + 20), nullptr);
}

}  // namespace
}  // namespace brenvik::printing::slips

namespace brenvik::printing::slips {
namespace {

TEST_F(SlipRoad, CancelInTheCopyDialogEndsTheRunWithNoReport) {
  const std::string out = run(std::string(kEnterData) +
                                  "menu Forms/T4E/Slips - Select Payers\n"
                                  "press Continue\n"
                                  "window\n"
                                  "check Employee on\n"
                                  "press Cancel\n"
                                  "window\n");
  EXPECT_NE(out.find("window \"Printing T4E Slips\"\nwindow \"Browse the Payers\""), std::string::npos) << out;
  EXPECT_EQ(out.find("preview"), std::string::npos) << out;
  EXPECT_EQ(out.find("print \""), std::string::npos) << out;
  EXPECT_TRUE(std::filesystem::is_empty(pdfs.path()));
}

}  // namespace
}  // namespace brenvik::printing::slips
