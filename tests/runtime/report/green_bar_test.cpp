// The green bar: a detail band's shaded box on every n-th line, when asked.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/report/recording_sink.h"
#include "runtime/report/report_engine.h"
#include "runtime/report/report_fixture.h"

namespace brenvik::runtime::report {
namespace {

// The lines (counted from 1) whose band printed its shade.
std::vector<int> shaded_lines(int interval, bool on, int lines, int restart_after = 0) {
  Layout layout;
  Band band;
  band.name = "detail";
  band.height = 146;
  band.add(shaded_box_control(Rect{21, 0, 7979, 146})).named("bar");
  band.add(text_control(Rect{52, 10, 500, 125}, "x"));
  band.green_bar = GreenBar{"bar", interval};
  Band& detail = layout.add_detail(band, 0);
  RecordingSink sink;
  ReportEngine engine(layout);
  engine.set_sink(&sink);
  engine.set_green_bar(on);
  for (int i = 1; i <= lines; ++i) {
    engine.print(detail);
    if (i == restart_after) engine.restart_green_bar();
  }
  EXPECT_TRUE(engine.finish().ok);
  std::vector<int> out;
  const PageImage& page = *sink.all_pages().at(0);
  for (const BoxItem* box : testing::boxes(page)) {
    EXPECT_EQ(box->fill, kGreenBarGrey);
    EXPECT_FALSE(box->border.has_value());
    out.push_back(box->rect.y / 146 + 1);
  }
  return out;
}

TEST(GreenBar, ShadesEveryIntervalthLineWhenOn) {
  EXPECT_EQ(shaded_lines(2, true, 7), (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(shaded_lines(4, true, 9), (std::vector<int>{4, 8}));
  EXPECT_EQ(shaded_lines(4, true, 5), (std::vector<int>{4}));
}

TEST(GreenBar, NoLineIsShadedWhenOff) { EXPECT_TRUE(shaded_lines(2, false, 6).empty()); }

TEST(GreenBar, TheCountStartsAgainWhenRestarted) {
  // Restarted after line 3 (a new payer): lines 4, 5 count as its 1, 2.
  EXPECT_EQ(shaded_lines(2, true, 6, 3), (std::vector<int>{2, 5}));
}

}  // namespace
}  // namespace brenvik::runtime::report
