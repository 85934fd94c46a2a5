// Band placement, page breaks and page numbering on the recording sink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/report/recording_sink.h"
#include "runtime/report/report_engine.h"
#include "runtime/report/report_fixture.h"

namespace brenvik::runtime::report {
namespace {

using testing::find_text;
using testing::line_band;
using testing::page_texts;

// Body from y 1000 to 10000; a header at the top and a footer below the body.
class PageFlowTest : public ::testing::Test {
 protected:
  // The body ends at 1000 + 9000 = 10000, above the footer's 10300, so all 9000 are free for bands
  // unless a test moves the footer. The detail's text reads `value` through a pointer when the
  // band prints, so a test sets `value` before each print. `detail` points into `layout` and is
  // still used after tests add further bands, so adding a band must not move the earlier ones.
  PageFlowTest() {
    layout.body = Rect{250, 1000, 8000, 9000};
    Band header;
    header.name = "header";
    header.place = Rect{250, 250, 8000, 500};
    header.add(text_control(Rect{2000, 0, 4000, 200}, "Title"));
    layout.page_header = header;
    Band footer;
    footer.name = "footer";
    footer.place = Rect{250, 10300, 8000, 200};
    footer.add(page_number_control(Rect{3600, 0, 800, 200}, "Page "));
    layout.page_footer = footer;
    detail = &layout.add_detail(line_band("detail", 1000, testing::text_of(&value)), 0);
    engine.set_sink(&sink);
    engine.set_job(JobOptions{"Flow", 1, false});
  }

  void print_lines(int n) {
    for (int i = 1; i <= n; ++i) {
      value = "line " + std::to_string(i);
      engine.print(*detail);
    }
  }
  // The pages belong to `sink`; the pointers are good only while it keeps them.
  std::vector<const PageImage*> finish_pages() {
    EXPECT_TRUE(engine.finish().ok);
    return sink.all_pages();
  }

  Layout layout;
  Band* detail = nullptr;
  std::string value;
  RecordingSink sink;
  // Declared after `layout`, which it is built on. Tests change the layout once the engine exists,
  // so the engine must see such changes when it prints.
  ReportEngine engine{layout};
};

// Line i lies at 1000 + (i - 1) * 1000. The ninth runs from 9000 to 10000 and touches the body's
// end exactly, which still counts as fitting; the tenth would end at 11000.
TEST_F(PageFlowTest, BandsFlowDownTheBodyAndOneThatDoesNotFitStartsTheNextPage) {
  print_lines(10);  // nine fit in 9000
  const auto pages = finish_pages();
  ASSERT_EQ(pages.size(), 2u);
  for (int i = 1; i <= 9; ++i) {
    const TextItem* t = find_text(*pages[0], "line " + std::to_string(i));
    ASSERT_NE(t, nullptr) << i;
    EXPECT_EQ(t->box, (Rect{250, 1000 + (i - 1) * 1000, 2000, 1000})) << i;
  }
  const TextItem* tenth = find_text(*pages[1], "line 10");
  ASSERT_NE(tenth, nullptr);
  EXPECT_EQ(tenth->box.y, 1000);  // at the top of the new page's body
}

// Nineteen lines at nine to a page make 9 + 9 + 1, so the last page is nearly empty and must carry
// its header and footer all the same.
TEST_F(PageFlowTest, EveryPageHasItsHeaderAndFooterWithItsNumber) {
  print_lines(19);
  const auto pages = finish_pages();
  ASSERT_EQ(pages.size(), 3u);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    EXPECT_NE(find_text(*pages[p], "Title"), nullptr);
    const TextItem* number = find_text(*pages[p], "Page " + std::to_string(p + 1));
    ASSERT_NE(number, nullptr) << p;
    // A control's rectangle is relative to its band's place: x is 250 + 3600 = 3850, and y is the
    // footer's own 10300.
    EXPECT_EQ(number->box, (Rect{250 + 3600, 10300, 800, 200}));
    EXPECT_EQ(pages[p]->number, static_cast<int>(p + 1));
  }
  ASSERT_EQ(sink.jobs().size(), 1u);
  EXPECT_EQ(sink.jobs()[0].options.name, "Flow");
  EXPECT_TRUE(sink.jobs()[0].ended);
}

// The eighth line ends at 9000 and fits above 9500. The ninth would end at 10000 and run into the
// footer, so it goes to page two although the body's own rectangle has room for it.
TEST_F(PageFlowTest, AFooterInsideTheBodyKeepsItsRoom) {
  layout.page_footer->place.y = 9500;  // the body now ends at 9500
  print_lines(9);
  const auto pages = finish_pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(page_texts(*pages[0]).size(), 1u + 8u + 1u);  // title, eight lines, page number
  for (const TextItem* t : pages[0]->texts()) {
    if (t->text.rfind("line", 0) == 0) {
      EXPECT_LE(t->box.bottom(), 9500) << t->text;
    }
  }
  EXPECT_NE(find_text(*pages[1], "line 9"), nullptr);
}

// A finish with nothing printed succeeds without opening a job, and the same engine can print and
// finish again afterwards.
TEST_F(PageFlowTest, NothingPrintedStartsNoPageAndAskedBreaksStartNoEmptyOne) {
  EXPECT_TRUE(engine.finish().ok);
  EXPECT_TRUE(sink.jobs().empty());  // no page, no job

  detail->page_after = PageBreak::continue_numbering();
  print_lines(2);
  const auto pages = finish_pages();
  // Each line asks for a new page after it: the second starts one, the
  // break after the last starts none.
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(find_text(*pages[0], "line 1"), nullptr);
  EXPECT_NE(find_text(*pages[1], "line 2"), nullptr);
}

TEST_F(PageFlowTest, APageBeforeBreakOnTheFirstBandOfAPageStartsNoEmptyPage) {
  detail->page_before = PageBreak::continue_numbering();
  print_lines(2);
  const auto pages = finish_pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(find_text(*pages[0], "line 1"), nullptr);
}

// The band's 12000 can never fit in 9000, so waiting for a page with room would never end. It goes
// at the top of a fresh page, and the line after it needs a third page.
TEST_F(PageFlowTest, ABandHigherThanTheBodyStillPrintsOnAPageOfItsOwn) {
  Band& tall = layout.add_detail(line_band("tall", 12000, [] { return FieldValue{std::string("tall")}; }), 0);
  print_lines(1);
  engine.print(tall);
  print_lines(1);
  const auto pages = finish_pages();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(find_text(*pages[1], "tall")->box.y, 1000);
}

// Three labels take 3 * 2625 = 7875 of the 8000; a fourth would need 10500. It returns to the left
// edge at 250, one band height lower, at 2000.
TEST_F(PageFlowTest, NarrowBandsSitSideBySideWhileTheyFitThenStartANewRow) {
  Band label = line_band("label", 1000, testing::text_of(&value));
  label.width = 2625;  // three fit across 8000
  Band& narrow = layout.add_detail(label, 0);
  for (int i = 1; i <= 4; ++i) {
    value = "label " + std::to_string(i);
    engine.print(narrow);
  }
  const auto pages = finish_pages();
  ASSERT_EQ(pages.size(), 1u);
  const std::vector<Point> expected{{250, 1000}, {250 + 2625, 1000}, {250 + 5250, 1000}, {250, 2000}};
  for (int i = 1; i <= 4; ++i) {
    const TextItem* t = find_text(*pages[0], "label " + std::to_string(i));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ((Point{t->box.x, t->box.y}), expected[static_cast<std::size_t>(i - 1)]) << i;
  }
}

TEST_F(PageFlowTest, ABreakThatRestartsTheNumberingBeginsAtTheNumberGiven) {
  Band& closing = layout.add_detail(line_band("closing", 500, [] { return FieldValue{std::string("end")}; }), 0);
  closing.page_after = PageBreak::restart(1);
  print_lines(10);  // pages 1 and 2
  engine.print(closing);
  print_lines(1);  // page 1 again
  const auto pages = finish_pages();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_NE(find_text(*pages[1], "Page 2"), nullptr);
  EXPECT_NE(find_text(*pages[2], "Page 1"), nullptr);
  EXPECT_NE(pages[2]->run, pages[1]->run);
}

// The first payer band finds no page to break from, so no empty page comes out, yet its restart
// still sets the number to 5. Payer B then breaks away from A's page and starts at 5 again.
TEST_F(PageFlowTest, ABandThatStartsItsPageWithARestartNumbersEvenTheFirstPage) {
  Band& payer = layout.add_detail(line_band("payer", 500, testing::text_of(&value)), 0);
  payer.page_before = PageBreak::restart(5);
  value = "payer A";
  engine.print(payer);
  print_lines(1);
  value = "payer B";
  engine.print(payer);
  const auto pages = finish_pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(find_text(*pages[0], "Page 5"), nullptr);
  EXPECT_NE(find_text(*pages[1], "payer B"), nullptr);
  EXPECT_NE(find_text(*pages[1], "Page 5"), nullptr);
}

// The count can't be known while a run's early pages are printed, so it is filled in later, and
// for each run apart: three pages say "3" and the page after the restart says "1".
TEST_F(PageFlowTest, PageOfPagesIsWrittenOnceTheRunsLastPageIsKnown) {
  // The fixture's own page number goes, so that the footer holds just the number with " of" and
  // the count as a text of its own. The searches below compare whole texts, so "3" can match only
  // the count.
  layout.page_footer->controls.clear();
  layout.page_footer->add(page_number_control(Rect{0, 0, 800, 200}, "Page ", " of"));
  layout.page_footer->add(page_count_control(Rect{1000, 0, 800, 200}));
  Band& closing = layout.add_detail(line_band("closing", 500, [] { return FieldValue{std::string("end")}; }), 0);
  closing.page_after = PageBreak::restart(1);
  print_lines(19);  // three pages
  engine.print(closing);
  print_lines(1);  // a run of one page
  const auto pages = finish_pages();
  ASSERT_EQ(pages.size(), 4u);
  const std::vector<std::pair<std::string, std::string>> expected{
      {"Page 1 of", "3"}, {"Page 2 of", "3"}, {"Page 3 of", "3"}, {"Page 1 of", "1"}};
  for (std::size_t p = 0; p < pages.size(); ++p) {
    EXPECT_NE(find_text(*pages[p], expected[p].first), nullptr) << p;
    EXPECT_NE(find_text(*pages[p], expected[p].second), nullptr) << p;
    // An entry left here would mean a count text that was still waiting for its number.
    EXPECT_TRUE(pages[p]->pending_counts.empty());
  }
}

// With a preview queue set, the sink stays untouched until flushing is switched on and the run is
// finished; the two queued pages then go out as one job.
TEST_F(PageFlowTest, PagesGoToThePreviewQueueAndPrintOnlyWhenFlushed) {
  PageQueue queue;
  engine.set_preview(&queue);
  print_lines(10);
  engine.end_last_page();
  EXPECT_EQ(queue.size(), 2u);
  EXPECT_TRUE(sink.jobs().empty());
  engine.set_flush_preview(true);
  ASSERT_TRUE(engine.finish().ok);
  ASSERT_EQ(sink.jobs().size(), 1u);
  EXPECT_EQ(sink.jobs()[0].pages.size(), 2u);
}

// A slip run ends each page as its slip is done: the count is known only
// when the run ends, and a page-of-pages text read then holds it, on every
// page, also when the queue was read part way (a partial preview).
TEST_F(PageFlowTest, APageCountKnownOnlyAtTheEndIsRightOnPagesEndedOneAtATime) {
  // Added after the page number, so the count is the last text of a page, which is what `back()`
  // picks below.
  layout.page_footer->add(page_count_control(Rect{5000, 0, 800, 200}, "of "));
  PageQueue queue;
  engine.set_preview(&queue);
  std::vector<std::string> part_way;
  for (int slip = 1; slip <= 4; ++slip) {
    print_lines(1);
    engine.end_last_page();
    if (slip == 2) {
      // The copy is taken and read while the run has two pages, so its texts say "of 2". The queue
      // itself goes on growing, and its first pages later read "of 4".
      const PageQueue shown = queue;  // what a preview of the pages so far holds
      for (const SharedPage& page : shown) part_way.push_back(page_texts(*page).back());
    }
  }
  EXPECT_EQ(part_way, (std::vector<std::string>{"of 2", "of 2"}));
  ASSERT_EQ(queue.size(), 4u);
  for (std::size_t p = 0; p < queue.size(); ++p) {
    // The count is written as the page is read, so pages queued when the run was shorter also give
    // the final 4.
    const PageImage page = queue.page(p);
    EXPECT_NE(find_text(page, "Page " + std::to_string(p + 1)), nullptr) << p;
    EXPECT_NE(find_text(page, "of 4"), nullptr) << p;
    EXPECT_EQ(page.pages_in_run, 4);
  }
  // Printed from the queue, the pages say the same.
  engine.set_flush_preview(true);
  ASSERT_TRUE(engine.finish().ok);
  ASSERT_EQ(sink.all_pages().size(), 4u);
  for (const PageImage* page : sink.all_pages()) EXPECT_NE(find_text(*page, "of 4"), nullptr);
}

// The form's place and the drawing's point add up: 300 + 100 = 400 and 260 + 50 = 310. The line,
// 250 down inside the drawing, lands at 560 and ends at x 1400. Finding both items at the front of
// the list shows that they lie under the header and the lines.
TEST_F(PageFlowTest, ThePageBackgroundIsDrawnFirstOnEveryPage) {
  auto artwork = std::make_shared<Drawing>();
  artwork->width = 1000;
  artwork->height = 500;
  artwork->add(BoxItem{Rect{0, 0, 1000, 500}, kBlack, std::nullopt, 10});
  artwork->add(LineItem{Point{0, 250}, Point{1000, 250}, kBlack, 5});
  Band form;
  form.name = "form";
  form.place = Rect{300, 260, 7900, 6973};
  form.add(drawing_control(Point{100, 50}, artwork));
  layout.form = form;
  print_lines(10);
  const auto pages = finish_pages();
  ASSERT_EQ(pages.size(), 2u);
  for (const PageImage* page : pages) {
    ASSERT_GE(page->primitives.size(), 2u);
    EXPECT_EQ(std::get<BoxItem>(page->primitives[0]).rect, (Rect{400, 310, 1000, 500}));
    EXPECT_EQ(std::get<LineItem>(page->primitives[1]).from, (Point{400, 560}));
    EXPECT_EQ(std::get<LineItem>(page->primitives[1]).to, (Point{1400, 560}));
  }
}

TEST_F(PageFlowTest, HiddenControlsDoNotPrintAndFontsComeFromControlBandOrReport) {
  layout.font = Font{"Arial", 10, false, false};
  detail->font = Font{"Courier New", 10, false, false};
  detail->add(text_control(Rect{3000, 0, 1000, 200}, "bold")).with_font(Font{"Arial", 12, true, false});
  detail->add(text_control(Rect{5000, 0, 1000, 200}, "gone")).named("gone").starts_hidden();
  print_lines(1);
  // Whether a control is hidden is looked at on each print, so the change affects the second line
  // and not the one already placed.
  detail->control("gone").hidden = false;
  print_lines(1);
  const auto pages = finish_pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(find_text(*pages[0], "line 1")->font.family, "Courier New");
  EXPECT_EQ(find_text(*pages[0], "bold")->font, (Font{"Arial", 12, true, false}));
  EXPECT_EQ(find_text(*pages[0], "Title")->font.family, "Arial");
  const TextItem* shown = find_text(*pages[0], "gone");
  ASSERT_NE(shown, nullptr);
  // `find_text` gives the first match, so y 2000 also proves that no "gone" was placed with the
  // first line at 1000.
  EXPECT_EQ(shown->box.y, 2000);  // only the second line's
}

// The band is well formed but was never added to `layout`; the engine must throw rather than print
// a band it doesn't own.
TEST_F(PageFlowTest, ABandOfAnotherLayoutIsRefused) {
  Band stray = line_band("stray", 100, [] { return FieldValue{std::string("x")}; });
  EXPECT_THROW(engine.print(stray), std::invalid_argument);
}

}  // namespace
}  // namespace brenvik::runtime::report
