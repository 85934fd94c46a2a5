// Where labels land on the sheet: the label report's layout printed through
// the report engine onto the recording sink, for both label stocks, with and
// without print offsets, and how the address lines sit inside a label.

#include <gtest/gtest.h>

#include "printing/labels/label_layout.h"
#include "printing/labels/label_sheet.h"
#include "printing/slips/font_widths.h"
#include "runtime/report/recording_sink.h"
#include "runtime/report/report_engine.h"

namespace brenvik::printing::labels {
namespace {

namespace rr = runtime::report;

struct Landed {
  int page = 0;
  int x = 0;  // the label's first line, on the paper
  int y = 0;
  friend bool operator==(const Landed&, const Landed&) = default;
};

std::ostream& operator<<(std::ostream& out, const Landed& l) {
  return out << "{page " << l.page << ", " << l.x << ", " << l.y << "}";
}

// Prints `blank` blank labels, then `labels` labels of one line each
// ("L1", "L2", ...), and answers where each printed label's line landed.
std::vector<Landed> print_labels(int form_type, int x_offset, int y_offset, int blank, int labels) {
  LabelLayout layout;
  layout.Configure(SheetOf(form_type), x_offset, y_offset);
  rr::RecordingSink sink;
  rr::ReportEngine engine(layout.ReportLayout());
  engine.set_sink(&sink);
  layout.PrintBlank(engine, blank);
  for (int i = 1; i <= labels; ++i) {
    AddressLines lines{};
    lines[0] = "L" + std::to_string(i);
    layout.SetLines(PlaceLines(lines));
    layout.Print(engine, 1);
  }
  EXPECT_TRUE(engine.finish());
  std::vector<Landed> out;
  const std::vector<const rr::PageImage*> pages = sink.all_pages();
  for (std::size_t p = 0; p < pages.size(); ++p)
    for (const rr::TextItem* t : pages[p]->texts())
      if (!t->text.empty()) out.push_back({static_cast<int>(p) + 1, t->box.x, t->box.y});
  return out;
}

TEST(LabelLayoutTest, LabelsFillTheRowsAcrossThenDownThenANewSheet) {
  struct Case {
    const char* name;
    int form_type, x_offset, y_offset, blank, labels;
    std::size_t index;  // which printed label
    Landed expected;
  };
  // Avery 05261: 4000 wide, a 200 gap, origin 150 + x, 500 + y, lines at 500
  // in the label; one line sits at 50. Avery 05260: 2625 wide, a 125 gap,
  // origin 200 + x, lines at 160.
  const Case cases[] = {
      {"05261 first label", 1, 0, 0, 0, 1, 0, {1, 650, 550}},
      {"05261 next across", 1, 0, 0, 0, 2, 1, {1, 650 + 4200, 550}},
      {"05261 next row", 1, 0, 0, 0, 3, 2, {1, 650, 1550}},
      {"05261 last position", 1, 0, 0, 0, 20, 19, {1, 650 + 4200, 550 + 9000}},
      {"05261 new sheet", 1, 0, 0, 0, 21, 20, {2, 650, 550}},
      {"05261 offsets", 1, 100, -198, 0, 2, 1, {1, 750 + 4200, 352}},
      {"05261 19 skipped: the last position", 1, 0, 0, 19, 2, 0, {1, 650 + 4200, 550 + 9000}},
      {"05261 19 skipped: then a new sheet", 1, 0, 0, 19, 2, 1, {2, 650, 550}},
      {"05260 first label", 2, 0, 0, 0, 1, 0, {1, 360, 550}},
      {"05260 second across", 2, 0, 0, 0, 2, 1, {1, 360 + 2750, 550}},
      {"05260 third across", 2, 0, 0, 0, 3, 2, {1, 360 + 5500, 550}},
      {"05260 next row", 2, 0, 0, 0, 4, 3, {1, 360, 1550}},
      {"05260 new sheet", 2, 0, 0, 0, 31, 30, {2, 360, 550}},
      {"05260 offsets", 2, -250, 1000, 0, 1, 0, {1, 110, 1550}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Landed> landed = print_labels(c.form_type, c.x_offset, c.y_offset, c.blank, c.labels);
    ASSERT_EQ(landed.size(), static_cast<std::size_t>(c.labels));
    EXPECT_EQ(landed[c.index], c.expected);
  }
}

TEST(LabelLayoutTest, EveryLabelOfAFullSheetHasItsOwnPlace) {
  for (const int form_type : {1, 2}) {
    SCOPED_TRACE(form_type);
    const LabelSheet sheet = SheetOf(form_type);
    const std::vector<Landed> landed = print_labels(form_type, 0, 0, 0, sheet.per_sheet());
    ASSERT_EQ(landed.size(), static_cast<std::size_t>(sheet.per_sheet()));
    for (int i = 0; i < sheet.per_sheet(); ++i) {
      const int row = i / sheet.across;
      const int column = i % sheet.across;
      EXPECT_EQ(landed[static_cast<std::size_t>(i)],
                (Landed{1, sheet.origin_x + column * (sheet.label_width + sheet.gap_width) + sheet.line_left,
                        sheet.origin_y + row * 1000 + 50}))
          << i;
    }
  }
}

TEST(LabelLayoutTest, ALabelPrintsInTheSheetsFontWithinItsLines) {
  for (const auto& [form_type, points] : {std::pair{1, 10}, std::pair{2, 9}}) {
    LabelLayout layout;
    layout.Configure(SheetOf(form_type), 0, 0);
    rr::RecordingSink sink;
    rr::ReportEngine engine(layout.ReportLayout());
    engine.set_sink(&sink);
    layout.SetLines(TestLines());
    layout.Print(engine, 1);
    ASSERT_TRUE(engine.finish());
    const std::vector<const rr::TextItem*> texts = sink.all_pages().at(0)->texts();
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0]->font, (rr::Font{"Arial", points}));
    EXPECT_EQ(texts[0]->box.width, SheetOf(form_type).line_width);
    // Fifty X's would run past the line into the next label: the line ends
    // at its box.
    const std::string& xs = texts[5]->text;
    ASSERT_FALSE(xs.empty());
    EXPECT_EQ(xs.find_first_not_of('X'), std::string::npos);
    const rr::Font font{"Arial", points};
    EXPECT_LE(slips::TextWidth(xs, font), SheetOf(form_type).line_width);
    EXPECT_GT(slips::TextWidth(xs + "X", font), SheetOf(form_type).line_width);
  }
}

TEST(LabelLinesTest, BlankLinesGoAndTheRestArePlacedByTheirNumber) {
  struct Case {
    const char* name;
    AddressLines lines;
    std::vector<std::pair<std::string, int>> shown;  // text and top of each line that shows with text
    std::vector<bool> hidden;
  };
  const Case cases[] = {
      {"three lines, middle", {"A", "", "B", "", "", "C"}, {{"A", 275}, {"B", 425}, {"C", 575}},
       {false, false, false, true, true, true}},
      {"four lines, one place down", {"NAME", "", "1 KING ST", "", "CITY,  ON", "K1A 0B1"},
       {{"NAME", 200}, {"1 KING ST", 350}, {"CITY,  ON", 500}, {"K1A 0B1", 650}},
       {false, false, false, false, false, false}},
      {"five lines", {"A", "B", "C", "  ", "D", "E"}, {{"A", 125}, {"B", 275}, {"C", 425}, {"D", 575}, {"E", 725}},
       {false, false, false, false, false, true}},
      {"six lines", {"A", "B", "C", "D", "E", "F"},
       {{"A", 50}, {"B", 200}, {"C", 350}, {"D", 500}, {"E", 650}, {"F", 800}},
       {false, false, false, false, false, false}},
      {"two lines from the top", {"", "", "A", "", "B", ""}, {{"A", 50}, {"B", 200}},
       {false, false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlacedLines placed = PlaceLines(c.lines);
    std::vector<std::pair<std::string, int>> shown;
    std::vector<bool> hidden;
    for (const PlacedLine& line : placed) {
      hidden.push_back(line.hidden);
      if (!line.hidden && !line.text.empty()) shown.emplace_back(line.text, line.top);
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(hidden, c.hidden);
  }
}

TEST(LabelLinesTest, AFourLineAddressTakesPositionsTwoToFive) {
  // The payer's name, one address line, city and postal code.
  const PlacedLines placed = PlaceLines({"ALPHA LTD", "", "1 KING ST", "", "OTTAWA,  ON", "K1A 0B1"});
  EXPECT_EQ(placed[0].text, "");
  EXPECT_EQ(placed[1].text, "ALPHA LTD");
  EXPECT_EQ(placed[4].text, "K1A 0B1");
  EXPECT_EQ(placed[5].text, "");
}

}  // namespace
}  // namespace brenvik::printing::labels
