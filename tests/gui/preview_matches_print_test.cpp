// The preview shows a page where it prints: the previewer's drawing at 100
// pixels to the inch beside poppler's picture of the PDF sink's page at
// 100 dpi. The fonts and rasterisers differ in their last pixel, so the
// comparison is of where things are: the ink's extent, every band of rows
// that holds ink, and the shaded lines.
#include <gtest/gtest.h>

#include <QImage>
#include <QScrollArea>
#include <QTemporaryDir>
#include <vector>

#include "gui/print/page_previewer.h"
#include "gui/print/pdf_sink.h"
#include "gui_fixture.h"
#include "gui/print/pdf_reader.h"
#include "runtime/report/page_queue.h"

namespace brenvik::gui {
namespace {

namespace rr = runtime::report;

rr::PageImage sample_page() {
  rr::PageImage page;
  page.number = 1;
  const auto text = [&](rr::Rect box, std::string s, rr::Font font, rr::Alignment align = rr::Alignment::left) {
    rr::TextItem item;
    item.box = box;
    item.text = std::move(s);
    item.font = font;
    item.alignment = align;
    page.primitives.emplace_back(item);
  };
  const rr::Font heading{"Arial", 14, true, false};
  const rr::Font body{"Arial", 9, false, false};
  text({1000, 600, 6500, 250}, "Payer Status Report - T4E", heading, rr::Alignment::centre);
  rr::LineItem rule;
  rule.from = {800, 1100};
  rule.to = {7700, 1100};
  rule.pen = 20;
  page.primitives.emplace_back(rule);
  for (int row = 0; row < 12; ++row) {
    const int y = 1300 + row * 300;
    if (row % 4 == 3) {
      rr::BoxItem bar;
      bar.rect = {800, y - 50, 6900, 250};
      bar.border.reset();
      bar.fill = rr::kGreenBarGrey;
      page.primitives.emplace_back(bar);
    }
    text({1000, y, 3000, 160}, "Payer number " + std::to_string(row + 1), body);
    text({6000, y, 1500, 160}, std::to_string((row + 1) * 125) + ".00", body, rr::Alignment::right);
  }
  rr::BoxItem frame;
  frame.rect = {800, 5200, 6900, 1200};
  frame.pen = 15;
  page.primitives.emplace_back(frame);
  text({1000, 5500, 5000, 200}, "Courier text in a frame", rr::Font{"Courier New", 10, false, false});
  return page;
}

bool ink(QRgb pixel) { return qGray(pixel) < 128; }
bool shade(QRgb pixel) { return qGray(pixel) > 215 && qGray(pixel) < 245; }

struct Band {
  int first = 0;
  int last = 0;
};

// Runs of rows in which some pixel passes `test` (in column x when given).
std::vector<Band> row_bands(const QImage& image, bool (*test)(QRgb), int only_x = -1) {
  std::vector<Band> bands;
  bool inside = false;
  for (int y = 0; y < image.height(); ++y) {
    bool hit = false;
    for (int x = only_x < 0 ? 0 : only_x; x < (only_x < 0 ? image.width() : only_x + 1) && !hit; ++x)
      hit = test(image.pixel(x, y));
    if (hit && !inside) bands.push_back({y, y});
    if (hit) bands.back().last = y;
    inside = hit;
  }
  return bands;
}

QRect ink_extent(const QImage& image) {
  QRect out;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (ink(image.pixel(x, y))) out |= QRect(x, y, 1, 1);
  return out;
}

void expect_same_bands(const std::vector<Band>& shown, const std::vector<Band>& printed, int slack, const char* what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(shown.size(), printed.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_NEAR(shown[i].first, printed[i].first, slack) << "band " << i;
    EXPECT_NEAR(shown[i].last, printed[i].last, slack) << "band " << i;
  }
}

TEST(PreviewMatchesPrint, ThePageIsShownWhereItPrints) {
  const auto page = std::make_shared<const rr::PageImage>(sample_page());
  PagePreviewer previewer(QStringLiteral("Report Preview"), rr::PageQueue({page}), [](rr::PreviewEnd) {});
  previewer.show();
  previewer.set_zoom(100.0 / previewer.logicalDpiX());  // 100 pixels to the inch
  QWidget* canvas = previewer.findChild<QScrollArea*>()->widget();
  const QImage shown = canvas->grab().toImage().copy(previewer.paper_rect());
  ASSERT_EQ(shown.size(), QSize(850, 1100));

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath("page.pdf");
  PdfSink sink(pdf);
  rr::PageQueue queue;
  queue.append(page);
  ASSERT_TRUE(rr::print_pages(queue, sink, {"Page", 1, false}).ok);
  const QImage printed = testing::pdf_picture(pdf, dir.filePath("page"), 100);
  ASSERT_EQ(printed.size(), QSize(850, 1100));

  const QRect shown_ink = ink_extent(shown);
  const QRect printed_ink = ink_extent(printed);
  EXPECT_NEAR(shown_ink.left(), printed_ink.left(), 2);
  EXPECT_NEAR(shown_ink.right(), printed_ink.right(), 2);
  EXPECT_NEAR(shown_ink.top(), printed_ink.top(), 2);
  EXPECT_NEAR(shown_ink.bottom(), printed_ink.bottom(), 2);
  expect_same_bands(row_bands(shown, ink), row_bands(printed, ink), 2, "rows with ink");
  // The shaded lines, read in a column that no text crosses.
  const std::vector<Band> shown_bars = row_bands(shown, shade, 90);
  ASSERT_EQ(shown_bars.size(), 3u);
  expect_same_bands(shown_bars, row_bands(printed, shade, 90), 1, "shaded lines");
}

}  // namespace
}  // namespace brenvik::gui
