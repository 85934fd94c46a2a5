// The page queue printed to a sink: copies, collation and failures that are
// never silent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/report/page_queue.h"
#include "runtime/report/recording_sink.h"
#include "runtime/report/report_engine.h"
#include "runtime/report/report_fixture.h"

namespace brenvik::runtime::report {
namespace {

PageQueue queue_of(int pages) {
  PageQueue queue;
  for (int i = 1; i <= pages; ++i) {
    PageImage page;
    page.number = i;
    queue.append(page);
  }
  return queue;
}

// The pages of all jobs are run together into one list, so job boundaries do not show here; tests
// that care about them look at jobs() as well.
std::vector<int> numbers(const RecordingSink& sink) {
  std::vector<int> out;
  for (const PageImage* page : sink.all_pages()) out.push_back(page->number);
  return out;
}

TEST(PrintPages, CopiesAreMadeOnceEitherByTheSinkOrAsPages) {
  struct Case {
    bool sink_copies;
    bool collate;
    // The expected pages for a three-page queue printed in two copies.
    std::vector<int> printed;
  };
  const Case cases[] = {
      {false, true, {1, 2, 3, 1, 2, 3}},
      {false, false, {1, 1, 2, 2, 3, 3}},
      {true, true, {1, 2, 3}},  // the printer makes the second copy
      {true, false, {1, 2, 3}},
  };
  const PageQueue queue = queue_of(3);
  for (const Case& c : cases) {
    RecordingSink sink(c.sink_copies);
    ASSERT_TRUE(print_pages(queue, sink, JobOptions{"Copies", 2, c.collate}).ok);
    EXPECT_EQ(numbers(sink), c.printed) << c.sink_copies << c.collate;
    ASSERT_EQ(sink.jobs().size(), 1u);
    // The job options reach the sink with the count as asked, even in the rows where the pages
    // already contain the copies. The count alone therefore does not tell who makes them.
    EXPECT_EQ(sink.jobs()[0].options.copies, 2);
    EXPECT_TRUE(sink.jobs()[0].ended);
  }
}

TEST(PrintPages, AFailingStepAbortsTheJobAndSaysWhy) {
  const PageQueue queue = queue_of(3);
  for (auto step : {RecordingSink::Step::begin, RecordingSink::Step::page, RecordingSink::Step::end}) {
    RecordingSink sink;
    sink.fail(step, 1);
    const SinkStatus status = print_pages(queue, sink, JobOptions{"Fails", 1, false});
    EXPECT_FALSE(status.ok);
    EXPECT_FALSE(status.message.empty());
    // The number of jobs is deliberately left open, so the checks also hold for a sink that
    // records no job when its begin step fails.
    for (const auto& job : sink.jobs()) {
      EXPECT_FALSE(job.ended);
      EXPECT_TRUE(job.aborted);
    }
  }
}

class DirectPrintTest : public ::testing::Test {
 protected:
  DirectPrintTest() {
    layout.body = Rect{0, 0, 8000, 1000};
    // The band is as tall as the body, 1000 of 1000, so each print fills a page and the number of
    // prints equals the number of pages. The pointer refers to the band held by the layout, which
    // is the one the engine prints.
    detail = &layout.add_detail(testing::line_band("detail", 1000, [] { return FieldValue{std::string("x")}; }), 0);
  }
  Layout layout;
  Band* detail = nullptr;
  RecordingSink sink;
};

TEST_F(DirectPrintTest, APageTheSinkRefusesFailsTheReportAndNothingMoreIsSent) {
  ReportEngine engine(layout);
  engine.set_sink(&sink);
  sink.fail(RecordingSink::Step::page, 1);
  // Four prints would make four pages, but the job ends up holding a single one. The prints go
  // unchecked because the failure is kept and reported by finish().
  for (int i = 0; i < 4; ++i) engine.print(*detail);
  const SinkStatus status = engine.finish();
  EXPECT_FALSE(status.ok);
  ASSERT_EQ(sink.jobs().size(), 1u);
  EXPECT_EQ(sink.jobs()[0].pages.size(), 1u);
  EXPECT_TRUE(sink.jobs()[0].aborted);
  EXPECT_FALSE(sink.jobs()[0].ended);
}

TEST_F(DirectPrintTest, ARefusedJobOrAMissingPrinterIsAFailure) {
  {
    ReportEngine engine(layout);
    engine.set_sink(&sink);
    // The sink armed to fail is attached in this block alone; the two engines below have no sink,
    // so they fail for that reason.
    sink.fail(RecordingSink::Step::begin);
    engine.print(*detail);
    EXPECT_FALSE(engine.finish().ok);
  }
  {
    ReportEngine engine(layout);  // no sink
    engine.print(*detail);
    EXPECT_FALSE(engine.finish().ok);
  }
  {
    PageQueue queue;
    ReportEngine engine(layout);  // a preview flushed with no sink
    engine.set_preview(&queue);
    engine.print(*detail);
    // Without the flush the page would simply stay in the preview queue. It is the request to
    // print the queue that needs a sink.
    engine.set_flush_preview(true);
    EXPECT_FALSE(engine.finish().ok);
  }
}

TEST_F(DirectPrintTest, AFlushedQueueIsPrintedInTheCopiesAsked) {
  PageQueue queue;
  ReportEngine engine(layout);
  engine.set_sink(&sink);
  engine.set_job(JobOptions{"RptPayerStatus", 3, true});
  engine.set_preview(&queue);
  engine.print(*detail);
  engine.print(*detail);
  engine.set_flush_preview(true);
  ASSERT_TRUE(engine.finish().ok);
  ASSERT_EQ(sink.jobs().size(), 1u);
  EXPECT_EQ(sink.jobs()[0].options.name, "RptPayerStatus");
  // Two full-page bands give two pages, and three copies of them make six. The queue itself still
  // holds the two originals afterwards.
  EXPECT_EQ(sink.jobs()[0].pages.size(), 6u);
  EXPECT_EQ(queue.size(), 2u);  // the queue is the caller's to empty
}

}  // namespace
}  // namespace brenvik::runtime::report
