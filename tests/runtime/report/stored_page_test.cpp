// Pages as the page queue keeps them: given back exactly, kept small, and
// their page counts written as they are read.
#include <gtest/gtest.h>

#include <string>

#include "runtime/report/page_queue.h"
#include "runtime/report/stored_page.h"

namespace brenvik::runtime::report {
namespace {

// A page with every kind of item and every way of drawing it.
PageImage every_kind_of_item() {
  PageImage page;
  page.width = 11000;
  page.height = 8500;
  page.number = 7;
  page.run = 3;
  TextItem plain{Rect{250, 300, 2000, 200}, "Caf\xE9 \"&\" <n>", Font{}, Alignment::left, 0, kBlack};
  TextItem amount{Rect{-40, 10400, 1500, 180}, "1,234,567.89", Font{"Courier New", 8, true, true}, Alignment::decimal,
                  1200, Rgb{12, 200, 7}};
  TextItem empty{Rect{0, 0, 0, 0}, "", Font{"Arial", 24, false, true}, Alignment::centre, 0, kWhite};
  page.primitives.emplace_back(plain);
  page.primitives.emplace_back(BoxItem{Rect{100, 100, 8300, 10800}, kBlack, std::nullopt, 10});
  page.primitives.emplace_back(BoxItem{Rect{250, 1000, 8000, 146}, std::nullopt, kGreenBarGrey, 0});
  page.primitives.emplace_back(BoxItem{Rect{5, 6, 7, 8}, Rgb{1, 2, 3}, Rgb{4, 5, 6}, 25});
  page.primitives.emplace_back(amount);
  page.primitives.emplace_back(LineItem{Point{8000, 9000}, Point{250, 9000}, Rgb{9, 9, 9}, 30});
  page.primitives.emplace_back(LineItem{Point{-2147483000, 2147483000}, Point{2147483000, -2147483000}, kBlack, 1});
  page.primitives.emplace_back(empty);
  page.primitives.emplace_back(plain);  // a font and a colour met before
  page.pending_counts.push_back(PageImage::PendingCount{4, "@n3", "Page 7 of ", " pages"});
  page.pending_counts.push_back(PageImage::PendingCount{8, "", "", ""});
  return page;
}

bool same_page(const PageImage& a, const PageImage& b) {
  if (a.width != b.width || a.height != b.height || a.number != b.number || a.run != b.run ||
      a.pages_in_run != b.pages_in_run || a.primitives != b.primitives || a.pending_counts.size() != b.pending_counts.size())
    return false;
  for (std::size_t i = 0; i < a.pending_counts.size(); ++i) {
    const auto& x = a.pending_counts[i];
    const auto& y = b.pending_counts[i];
    if (x.index != y.index || x.picture != y.picture || x.before != y.before || x.after != y.after) return false;
  }
  return true;
}

// A listing page as the employee list prints it: forty lines of ten texts,
// a green bar under every other line, a heading.
PageImage listing_page(int first_line) {
  PageImage page;
  page.primitives.emplace_back(TextItem{Rect{250, 250, 8000, 300}, "EMPLOYEE LIST", Font{"Arial", 14, true, false}, Alignment::centre, 0, kBlack});
  for (int line = 0; line < 40; ++line) {
    const int y = 1000 + line * 146;
    if (line % 2 == 1) page.primitives.emplace_back(BoxItem{Rect{250, y, 8000, 146}, std::nullopt, kGreenBarGrey, 0});
    const std::string n = std::to_string(first_line + line);
    const std::string fields[] = {"E" + n,       "Surname" + n, "Given", "Q",    "Victoria", "BC",
                                  "V8V 2B2",     "1" + n,       "12,345.67", "184.18"};
    int x = 250;
    for (const std::string& f : fields) {
      page.primitives.emplace_back(TextItem{Rect{x, y, 750, 146}, f, Font{"Arial", 8, false, false}, Alignment::left, 0, kBlack});
      x += 800;
    }
  }
  return page;
}

TEST(StoredPageTest, GivesBackThePageExactlyAsItWasStored) {
  const PageImage page = every_kind_of_item();
  const StoredPage stored(page);
  EXPECT_TRUE(same_page(stored.image(), page));
  EXPECT_EQ(stored.run(), 3);
  EXPECT_TRUE(same_page(StoredPage(PageImage{}).image(), PageImage{}));
}

TEST(StoredPageTest, AListingPageKeepsInAFewKilobytes) {
  const PageImage page = listing_page(1);
  ASSERT_GT(page.primitives.size(), 400u);
  const StoredPage stored(page);
  EXPECT_TRUE(same_page(stored.image(), page));
  // The page whole takes tens of KB; kept, a few.
  EXPECT_LT(stored.stored_bytes(), 6u * 1024u) << stored.stored_bytes();
}

TEST(StoredPageTest, EachNumberingRunIsCountedOnItsOwnAndACopyKeepsItsCounts) {
  PageQueue queue;
  // Runs 0, 0, 1, then 0 again (a run restarted under the same number is a run of its own).
  for (const int run : {0, 0, 1, 0}) {
    PageImage page;
    page.run = run;
    page.primitives.emplace_back(TextItem{Rect{}, "of ?", Font{}, Alignment::left, 0, kBlack});
    page.pending_counts.push_back(PageImage::PendingCount{0, "", "of ", ""});
    queue.append(page);
  }
  const PageQueue before_last = queue;  // as a preview of the pages so far holds them
  PageImage more;
  more.run = 0;
  more.primitives.emplace_back(TextItem{Rect{}, "of ?", Font{}, Alignment::left, 0, kBlack});
  more.pending_counts.push_back(PageImage::PendingCount{0, "", "of ", ""});
  queue.append(more);

  auto counts = [](const PageQueue& q) {
    std::vector<std::string> out;
    for (const SharedPage& page : q) out.push_back(std::get<TextItem>(page->primitives[0]).text);
    return out;
  };
  EXPECT_EQ(counts(queue), (std::vector<std::string>{"of 2", "of 2", "of 1", "of 2", "of 2"}));
  EXPECT_EQ(counts(before_last), (std::vector<std::string>{"of 2", "of 2", "of 1", "of 1"}));
  EXPECT_THROW((void)queue.page(5), std::out_of_range);
}

}  // namespace
}  // namespace brenvik::runtime::report
