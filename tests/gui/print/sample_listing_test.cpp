// A small listing made by the report engine and printed to PDF: headings,
// captions with rules, green-bar lines, a group footer with totals and
// "Page n of m", as a listing report of the program is laid out.
#include <gtest/gtest.h>

#include <QFile>
#include <string>

#include "gui/print/pdf_sink.h"
#include "gui/print/pdf_reader.h"
#include "runtime/report/page_queue.h"
#include "runtime/report/report_engine.h"
#include "support/temp_dir.h"

namespace brenvik::gui {
namespace {

namespace rr = runtime::report;
using testing::find_word;
using testing::points;

// The controls' lambdas capture this and line points into layout, so a Listing must stay where it
// was built: in a copy they would still refer to the first object. The caller sets number and
// amount and then prints the line, because the lambdas read the fields as they stand at that
// moment.
struct Listing {
  rr::Layout layout;
  rr::Band* line = nullptr;
  int number = 0;
  runtime::Decimal amount;

  Listing() {
    // The body starts at 708, just below the header's end at 698, and ends at 10427, above the
    // footer at 10500.
    layout.body = rr::Rect{250, 708, 8000, 9719};
    layout.font = rr::Font{"Arial", 8, false, false};
    rr::Band header;
    header.place = rr::Rect{250, 250, 8000, 448};
    header.add(rr::text_control({52, 0, 400, 125}, "Date:"));
    header.add(rr::text_control({396, 0, 1000, 125}, "5 Mar 2015"));
    header.add(rr::text_control({2000, 0, 4000, 170}, "Payer Status Report - T4E"))
        .aligned(rr::Alignment::centre)
        .with_font(rr::Font{"Arial", 10, true, false});
    header.add(rr::text_control({52, 313, 500, 125}, "Identity"));
    header.add(rr::text_control({667, 313, 2000, 125}, "Payer name"));
    header.add(rr::text_control({6829, 313, 448, 125}, "Slips")).aligned(rr::Alignment::right);
    // Each pair is the left edge and width of a caption's column. The rule is drawn at the
    // header's bottom edge, so the first runs from x 52 to 552 at y 448.
    for (auto [x, w] : {std::pair{52, 500}, std::pair{667, 2671}, std::pair{6829, 448}})
      header.add(rr::line_control({x, 448}, {x + w, 448}, 10));
    layout.page_header = header;

    rr::Band footer;
    footer.place = rr::Rect{250, 10500, 8000, 219};
    // The page number and the page count are separate controls. The first is right-aligned to end
    // at x 4094 and the second starts at 4150, so the gap stays the same whatever the number's
    // width.
    footer.add(rr::page_number_control({3594, 31, 500, 150}, "Page ", " of")).aligned(rr::Alignment::right);
    footer.add(rr::page_count_control({4150, 31, 400, 150}));
    layout.page_footer = footer;

    rr::Group all;
    rr::Band totals;
    totals.name = "totals";
    totals.height = 300;
    totals.add(rr::line_control({6829, 40}, {7277, 40}, 10));
    totals.add(rr::total_control({52, 94, 500, 125}, rr::Total{rr::Total::Kind::count, {}, {}})).aligned(rr::Alignment::right);
    totals.add(rr::text_control({667, 94, 800, 125}, "Payers"));
    // The sum reads the same field as the line's amount column, so the total and the printed
    // figures cannot come from different values.
    totals.add(rr::total_control({6829, 94, 448, 125}, rr::Total{rr::Total::Kind::sum, [this] { return rr::FieldValue{amount}; }, {}},
                                 "@n7"))
        .aligned(rr::Alignment::right)
        .named("slips");
    // The assignment copies the band, so the controls have to be added to totals before this line.
    all.footer = totals;
    layout.groups.push_back(all);

    rr::Band detail;
    detail.name = "line";
    detail.height = 146;
    detail.add(rr::shaded_box_control({21, 0, 7979, 146})).named("bar");
    detail.add(rr::value_control({52, 10, 500, 125}, [this] { return rr::FieldValue{"P" + std::to_string(number)}; }));
    detail.add(rr::value_control({667, 10, 2671, 125}, [this] { return rr::FieldValue{"Payer number " + std::to_string(number)}; }));
    detail.add(rr::value_control({6829, 10, 448, 125}, [this] { return rr::FieldValue{amount}; }, "@n7"))
        .aligned(rr::Alignment::right);
    // The name has to be that of the shaded box added above, and the 4 shades every fourth line.
    detail.green_bar = rr::GreenBar{"bar", 4};
    line = &layout.add_detail(detail, 1);

    rr::Band closing;
    closing.name = "closing";
    closing.height = 10;
    closing.add(rr::text_control({0, 0, 100, 10}, " "));
    layout.add_detail(closing, 0);
  }
};

TEST(SampleListing, PrintsToPdfAsLaidOut) {
  brenvik::testing::TempDir dir;
  Listing listing;
  rr::PageQueue queue;
  rr::ReportEngine engine(listing.layout);
  engine.set_preview(&queue);
  engine.set_green_bar(true);
  for (int i = 1; i <= 70; ++i) {
    listing.number = i;
    listing.amount = runtime::Decimal::from_int(i % 2);
    engine.print(*listing.line);
  }
  engine.print(listing.layout.detail("closing"));
  engine.end_last_page();
  ASSERT_EQ(queue.size(), 2u);  // 66 lines fit in 9719

  const QString file = QString::fromStdString(dir.file("listing.pdf"));
  PdfSink sink(file);
  ASSERT_TRUE(rr::print_pages(queue, sink, rr::JobOptions{"RptPayerStatus", 1, false}).ok);
  EXPECT_EQ(testing::pdf_pages(file), 2);

  const auto words = testing::pdf_words(file);
  for (int page : {1, 2}) {
    const auto of = find_word(words, "of", page);
    const auto count = find_word(words, "2", page);
    ASSERT_TRUE(of && count) << page;
    EXPECT_NEAR(of->x_max, points(250 + 3594 + 500), 1.0);  // "Page n of" ends at its box's right edge
  }
  // The title is centred in its 4000 wide box.
  const auto payer = find_word(words, "Payer");
  const auto t4e = find_word(words, "T4E");
  ASSERT_TRUE(payer && t4e);
  EXPECT_NEAR((payer->x_min + t4e->x_max) / 2, points(250 + 2000 + 2000), 1.0);
  // The 67th line starts page 2 at the top of the body; the totals follow the last.
  const auto first = find_word(words, "P67", 2);
  ASSERT_TRUE(first.has_value());
  EXPECT_NEAR(first->y_min, points(708 + 10), 1.5);
  const auto payers = find_word(words, "Payers", 2);
  ASSERT_TRUE(payers.has_value());
  std::optional<testing::PdfWord> seventy;  // the count, on the totals' line (not "Payer number 70")
  for (const testing::PdfWord& w : words)
    if (w.page == 2 && w.text == "70" && std::abs(w.y_min - payers->y_min) < 1) seventy = w;
  ASSERT_TRUE(seventy.has_value());
  EXPECT_NEAR(seventy->x_max, points(250 + 552), 1.0);  // the count, right-aligned
  // Four lines of 146 follow the body's top at 708, so the totals band starts at 1292 and its text
  // at 1386, about 99.8 points.
  EXPECT_NEAR(seventy->y_min, points(708 + 4 * 146 + 94), 1.5);
  // The page matters here: "Payer number 35" also holds this word, but that line is on page 1.
  const auto slips = find_word(words, "35", 2);  // half the lines have one slip
  ASSERT_TRUE(slips.has_value());
  EXPECT_NEAR(slips->x_max, points(250 + 6829 + 448), 1.0);

  // Every fourth line is shaded: line 4 (y 708 + 3 * 146) and not line 3.
  const QImage image = testing::pdf_picture(file, QString::fromStdString(dir.file("listing")), 100);
  ASSERT_FALSE(image.isNull());
  auto grey_at = [&](int x, int y) { return qGray(image.pixel(x * 100 / 1000, y * 100 / 1000)); };
  EXPECT_NEAR(grey_at(5000, 708 + 3 * 146 + 73), 233, 6);
  EXPECT_GT(grey_at(5000, 708 + 2 * 146 + 73), 245);
  if (const QByteArray keep = qgetenv("BRENVIK_TEST_SAMPLES"); !keep.isEmpty()) {
    image.save(QString::fromUtf8(keep) + "/sample_listing.png");
    QFile::remove(QString::fromUtf8(keep) + "/sample_listing.pdf");
    QFile::copy(file, QString::fromUtf8(keep) + "/sample_listing.pdf");
  }
}

}  // namespace
}  // namespace brenvik::gui
