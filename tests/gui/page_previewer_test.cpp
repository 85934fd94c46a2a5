// The preview window on its own: which page it shows, its zoom, and what
// each way out of it answers.
#include "gui/print/page_previewer.h"
#include "gui/print/preview_language.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <optional>

#include "gui_fixture.h"

namespace brenvik::gui {
namespace {

namespace rr = runtime::report;
using testing::pump_until;

// Builds pages numbered from 1 to `count`, each with its number as text, so a test can tell from
// page()->number which one is shown. A count of 0 gives an empty vector.
std::vector<rr::SharedPage> numbered_pages(int count, int width = rr::kLetterWidth) {
  std::vector<rr::SharedPage> pages;
  for (int n = 1; n <= count; ++n) {
    rr::PageImage page;
    page.width = width;
    page.number = n;
    rr::TextItem text;
    text.box = {500, 500, 3000, 200};
    text.text = "Page " + std::to_string(n);
    page.primitives.emplace_back(text);
    pages.push_back(std::make_shared<const rr::PageImage>(std::move(page)));
  }
  return pages;
}

// A previewer on screen, recording its answers.
struct Shown {
  // The callback holds `this`, so a Shown has to stay where it was built while its window lives.
  // Waiting until the window is active, not just visible, lets the tests send keys and measure the
  // view at once.
  explicit Shown(int pages = 3) {
    window = std::make_unique<PagePreviewer>(
        QStringLiteral("Report Preview"), rr::PageQueue(numbered_pages(pages)), [this](rr::PreviewEnd end) { answers.push_back(end); });
    window->show();
    window->activateWindow();
    EXPECT_TRUE(pump_until([&] { return window->isVisible() && QApplication::activeWindow() == window.get(); }));
  }
  QScrollArea& scroll() const { return *window->findChild<QScrollArea*>(); }
  // Needs at least one page, since page() is null for an empty queue. The number counts from 1
  // while page_index() counts from 0, so the third page is number 3 at index 2.
  int shown_number() const { return window->page()->number; }
  bool enabled(const char* name) const { return window->button(QString::fromLatin1(name))->isEnabled(); }

  // Declared before `window` so that it is destroyed after it: a window deleted without an answer
  // still calls back, and that answer needs a living vector to go to.
  std::vector<rr::PreviewEnd> answers;
  std::unique_ptr<PagePreviewer> window;
};

TEST(PagePreviewer, ShowsItsTitleAndTheFirstPage) {
  Shown s;
  EXPECT_EQ(s.window->windowTitle(), "Report Preview");
  EXPECT_EQ(s.window->page_count(), 3);
  EXPECT_EQ(s.shown_number(), 1);
  EXPECT_EQ(s.window->findChild<QLabel*>("page_label")->text(), "Page 1 of 3");
}

TEST(PagePreviewer, NavigatesAndStopsAtTheEnds) {
  Shown s;
  EXPECT_FALSE(s.enabled("first"));
  EXPECT_FALSE(s.enabled("previous"));
  EXPECT_TRUE(s.enabled("next"));
  EXPECT_TRUE(s.enabled("last"));

  s.window->button("next")->click();
  EXPECT_EQ(s.shown_number(), 2);
  EXPECT_TRUE(s.enabled("previous"));
  s.window->button("last")->click();
  EXPECT_EQ(s.shown_number(), 3);
  EXPECT_EQ(s.window->page_text(), "Page 3 of 3");
  EXPECT_FALSE(s.enabled("next"));
  EXPECT_FALSE(s.enabled("last"));
  s.window->next_page();  // past the end: stays
  EXPECT_EQ(s.window->page_index(), 2);
  s.window->button("previous")->click();
  EXPECT_EQ(s.shown_number(), 2);
  s.window->button("first")->click();
  EXPECT_EQ(s.shown_number(), 1);
  s.window->previous_page();  // before the start: stays
  EXPECT_EQ(s.window->page_index(), 0);
  // A number past the end is brought back to the last page, here 3, instead of being ignored.
  s.window->go_to_page(99);
  EXPECT_EQ(s.shown_number(), 3);
  // Turning pages is not a way out, so none of the moves above may have called back.
  EXPECT_TRUE(s.answers.empty());
}

TEST(PagePreviewer, KeysTurnThePages) {
  Shown s;
  QTest::keyClick(s.window.get(), Qt::Key_PageDown);
  EXPECT_EQ(s.shown_number(), 2);
  QTest::keyClick(s.window.get(), Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(s.shown_number(), 3);
  QTest::keyClick(s.window.get(), Qt::Key_PageUp);
  EXPECT_EQ(s.shown_number(), 2);
  QTest::keyClick(s.window.get(), Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(s.shown_number(), 1);
}

TEST(PagePreviewer, OnePageHasNowhereToGo) {
  Shown s(1);
  for (const char* name : {"first", "previous", "next", "last"}) EXPECT_FALSE(s.enabled(name)) << name;
  EXPECT_EQ(s.window->page_text(), "Page 1 of 1");
}

TEST(PagePreviewer, FitWidthFillsTheWidthAndFollowsTheWindow) {
  Shown s;
  ASSERT_EQ(s.window->zoom_mode(), PagePreviewer::ZoomMode::fit_width);
  QWidget* canvas = s.scroll().widget();
  // The canvas has to fit the viewport and use more than nine tenths of it: with 800 pixels of
  // room, a width from 721 to 800 passes.
  const int room = s.scroll().viewport()->width();
  EXPECT_LE(canvas->width(), room);
  EXPECT_GT(canvas->width(), room * 9 / 10);

  const double before = s.window->zoom();
  s.window->resize(s.window->width() + 300, s.window->height());
  // The fitted zoom may follow the resize only after events have run, so the test pumps until it
  // grows and fails if it never does.
  ASSERT_TRUE(pump_until([&] { return s.window->zoom() > before; }));
  EXPECT_LE(canvas->width(), s.scroll().viewport()->width());
  EXPECT_EQ(s.window->zoom_mode(), PagePreviewer::ZoomMode::fit_width);
}

TEST(PagePreviewer, FitPageShowsTheWholePage) {
  Shown s;
  s.window->button("fit_page")->click();
  EXPECT_EQ(s.window->zoom_mode(), PagePreviewer::ZoomMode::fit_page);
  QApplication::processEvents();
  const QWidget* canvas = s.scroll().widget();
  // maximumViewportSize is the viewport as it would be with the scroll bars hidden, so the limit
  // does not depend on whether bars are showing at this moment.
  EXPECT_LE(canvas->height(), s.scroll().maximumViewportSize().height());
  EXPECT_LE(canvas->width(), s.scroll().maximumViewportSize().width());
  EXPECT_FALSE(s.scroll().verticalScrollBar()->isVisible());
}

TEST(PagePreviewer, ZoomStepsFromAFittedZoomAndStopAtTheLast) {
  Shown s;
  const auto& steps = PagePreviewer::zoom_steps();
  // set_zoom takes values that are not steps. From 0.8 zooming in goes to the next step above,
  // 1.0, and zooming out from there passes 0.75 and then 0.67.
  s.window->set_zoom(0.8);  // between two steps
  s.window->button("zoom_in")->click();
  EXPECT_DOUBLE_EQ(s.window->zoom(), 1.0);
  EXPECT_EQ(s.window->zoom_mode(), PagePreviewer::ZoomMode::fixed);
  EXPECT_EQ(s.window->zoom_text(), "100%");
  s.window->button("zoom_out")->click();
  EXPECT_DOUBLE_EQ(s.window->zoom(), 0.75);
  s.window->button("zoom_out")->click();
  EXPECT_DOUBLE_EQ(s.window->zoom(), 0.67);

  // One call more than there are steps reaches the end from any starting step and also tries to go
  // past it, which must leave the zoom at the last step.
  for (std::size_t i = 0; i < steps.size() + 1; ++i) s.window->zoom_in();
  EXPECT_DOUBLE_EQ(s.window->zoom(), steps.back());
  EXPECT_FALSE(s.enabled("zoom_in"));
  EXPECT_TRUE(s.enabled("zoom_out"));
  for (std::size_t i = 0; i < steps.size() + 1; ++i) s.window->zoom_out();
  EXPECT_DOUBLE_EQ(s.window->zoom(), steps.front());
  EXPECT_FALSE(s.enabled("zoom_out"));
}

TEST(PagePreviewer, AFixedZoomStaysWhenTheWindowChangesSizeAndScalesThePage) {
  Shown s;
  s.window->set_zoom(1.0);
  const QSize at_one = s.scroll().widget()->size();
  // Halving the window would change a fitted zoom; the fixed one has to ignore it.
  s.window->resize(s.window->width() / 2, s.window->height() / 2);
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(s.window->zoom(), 1.0);
  s.window->set_zoom(2.0);
  const QSize at_two = s.scroll().widget()->size();
  // The grey margin around the page does not grow with the zoom.
  EXPECT_NEAR(at_two.width() - at_one.width(), at_one.width() - 32, 2);
  s.window->fit_width();
  EXPECT_EQ(s.window->zoom_mode(), PagePreviewer::ZoomMode::fit_width);
}

TEST(PagePreviewer, ZoomingKeepsTheMiddleOfTheView) {
  Shown s;
  s.window->set_zoom(1.0);
  QScrollBar* down = s.scroll().verticalScrollBar();
  down->setValue(down->maximum() / 2);
  const int view = s.scroll().viewport()->height();
  // The middle of the view as a fraction of the canvas height, which can be compared across zooms:
  // a scroll value of 300 with a view of 400 on a canvas of 1000 gives 0.5.
  const auto middle = [&] { return (down->value() + view / 2.0) / s.scroll().widget()->height(); };
  const double before = middle();
  s.window->zoom_in();
  s.window->zoom_in();
  EXPECT_NEAR(middle(), before, 0.01);
  s.window->zoom_out();
  EXPECT_NEAR(middle(), before, 0.01);
  // A new page starts at its top, and stays there as it is zoomed.
  s.window->next_page();
  EXPECT_EQ(down->value(), 0);
  s.window->zoom_in();
  // Keeping the middle would scroll down here: a view of 400 at the top of a canvas of 1000 has
  // its middle at 0.2, and on a canvas of 1250 that means a value of 50. A view at the top
  // therefore keeps its top instead.
  EXPECT_EQ(down->value(), 0);
}

// Every way out, and what it answers.
struct WayOut {
  const char* what;
  std::function<void(Shown&)> take;
  rr::PreviewEnd end;
};

TEST(PagePreviewer, EveryWayOutAnswersOnceAndClosesTheWindow) {
  const WayOut ways[] = {
      {"Print button", [](Shown& s) { s.window->button("print")->click(); }, rr::PreviewEnd::printed},
      {"Ctrl+P", [](Shown& s) { QTest::keyClick(s.window.get(), Qt::Key_P, Qt::ControlModifier); },
       rr::PreviewEnd::printed},
      {"Close button", [](Shown& s) { s.window->button("close")->click(); }, rr::PreviewEnd::closed},
      {"Escape", [](Shown& s) { QTest::keyClick(s.window.get(), Qt::Key_Escape); }, rr::PreviewEnd::closed},
      {"Escape in the page", [](Shown& s) { QTest::keyClick(s.scroll().viewport(), Qt::Key_Escape); },
       rr::PreviewEnd::closed},
      // The window's frame: only this copy is skipped.
      {"window closed", [](Shown& s) { s.window->close(); }, rr::PreviewEnd::dismissed},
  };
  // Each way gets a new previewer, since one answer uses a window up. The size is asserted before
  // front() is read, as front() on an empty vector is undefined.
  for (const WayOut& way : ways) {
    SCOPED_TRACE(way.what);
    Shown s;
    way.take(s);
    ASSERT_EQ(s.answers.size(), 1u);
    EXPECT_EQ(s.answers.front(), way.end);
    EXPECT_FALSE(s.window->isVisible());
    s.window->close();  // again: no second answer
    // Deleting the window is itself a way to answer, so it is tried after the close as well; the
    // count has to stay at 1 through both.
    s.window.reset();
    EXPECT_EQ(s.answers.size(), 1u);
  }
}

TEST(PagePreviewer, AWindowDeletedUnansweredAnswersNotPrinted) {
  Shown s;
  // Destroys the window while it is still open, without a close() first; the destructor has to
  // give the answer.
  s.window.reset();
  ASSERT_EQ(s.answers.size(), 1u);
  EXPECT_EQ(s.answers.front(), rr::PreviewEnd::dismissed);
}

TEST(PagePreviewer, WithoutPagesItCanStillBeLeft) {
  std::optional<rr::PreviewEnd> answer;
  // `answer` is declared before the window that refers to it, so it is still there when the window
  // is destroyed. Being optional, it tells no answer from any of the real ones.
  PagePreviewer window(QStringLiteral("Forms Preview"), {}, [&](rr::PreviewEnd end) { answer = end; });
  EXPECT_EQ(window.page(), nullptr);
  EXPECT_FALSE(window.button("next")->isEnabled());
  // Paging and fitting have no page to work from here and must simply return, leaving the window
  // able to answer.
  window.next_page();
  window.fit_page();
  window.button("close")->click();
  EXPECT_EQ(answer, std::optional<rr::PreviewEnd>(rr::PreviewEnd::closed));
}

}  // namespace
}  // namespace brenvik::gui

namespace brenvik::gui {
namespace {

TEST(PreviewLanguage, FrenchButtonsAndPageLabel) {
  Shown s(2);
  set_preview_language(*s.window, true);
  EXPECT_EQ(s.window->button("close")->text(), "&Fermer");
  EXPECT_EQ(s.window->button("print")->text(), "&Imprimer");
  EXPECT_EQ(s.window->findChild<QLabel*>("page_label")->text(), "Page 1 de 2");
  // The label is written anew for the new page, so the window has to remember the language and not
  // just have its first text replaced.
  s.window->next_page();
  EXPECT_EQ(s.window->page_text(), "Page 2 de 2");
  // English is how the window is made.
  Shown english(2);
  set_preview_language(*english.window, false);
  EXPECT_EQ(english.window->button("close")->text(), "&Close");
  EXPECT_EQ(english.window->page_text(), "Page 1 of 2");
}

}  // namespace
}  // namespace brenvik::gui
