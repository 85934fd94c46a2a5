#pragma once
// The label report's layout: a label band ("DETAIL", six address lines) and
// a gap band ("SPACER") flowing side by side across a report area 8300 wide
// and 10000 high (ten rows of one inch), which starts at the sheet's origin
// moved by the print offsets.
//
// Every label printed, blank ones included, takes the next position: a gap
// follows it unless it ends its row, so a row holds label, gap, label (, gap,
// label) and the next label starts the next row; the eleventh row starts a
// new page. The count of positions is the layout's own, wide enough for any
// run (a narrow one would wrap and break the rows).

#include <array>
#include <cstdint>
#include <string>

#include "printing/labels/label_sheet.h"
#include "runtime/report/layout.h"
#include "runtime/report/report_engine.h"

namespace brenvik::printing::labels {

inline constexpr int kReportWidth = 8300;
inline constexpr int kReportHeight = 10000;

class LabelLayout {
 public:
  LabelLayout();
  LabelLayout(const LabelLayout&) = delete;
  LabelLayout& operator=(const LabelLayout&) = delete;

  runtime::report::Layout& ReportLayout() { return layout_; }
  const LabelSheet& Sheet() const { return sheet_; }

  // The sheet's geometry, with the offsets (thousandths of an inch) added to
  // its origin. Before the first label prints.
  void Configure(const LabelSheet& sheet, int x_offset, int y_offset);
  // The lines the next labels print, each cut to what fits in its width.
  void SetLines(const PlacedLines& lines);
  // `count` labels with the lines set.
  void Print(runtime::report::ReportEngine& engine, int count);
  // `count` blank labels: positions stepped over.
  void PrintBlank(runtime::report::ReportEngine& engine, int count);
  // Positions taken so far.
  std::int64_t Positions() const { return positions_; }

 private:
  void PrintOne(runtime::report::ReportEngine& engine);

  LabelSheet sheet_;
  runtime::report::Layout layout_;
  std::array<std::string, kLabelLines> texts_{};
  std::int64_t positions_ = 0;
};

}  // namespace brenvik::printing::labels
