/*
 * Builds the label and gap bands and prints them as a flow of positions. Configure sets the
 * sheet's geometry, SetLines then loads one address, and Print or PrintBlank sends it through
 * PrintOne, which counts positions and decides where a gap goes. The text controls read texts_
 * when they print, so changing an address means changing the array, not the bands.
 */
#include "printing/labels/label_layout.h"

#include "printing/slips/font_widths.h"

namespace brenvik::printing::labels {

namespace rr = runtime::report;

namespace {

constexpr const char* kDetail = "DETAIL";
constexpr const char* kSpacer = "SPACER";

// Names count from 1 while the array counts from 0; the constructor and the later lookups must
// both go through here.
std::string line_name(std::size_t i) { return "NAMEADDRPRTLINE" + std::to_string(i + 1); }

// A line ends at its box: what would run past it into the gap or the next
// label is left off.
std::string fitted(std::string text, const rr::Font& font, int width) {
  while (!text.empty() && slips::TextWidth(text, font) > width) text.pop_back();
  return text;
}

}  // namespace

LabelLayout::LabelLayout() {
  rr::Band detail;
  detail.name = kDetail;
  // The controls capture this and an index, which ties the bands to this object; a copy would
  // still read the texts of the first one.
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    detail.add(rr::value_control({0, 0, 0, kLineHeight}, [this, i] { return rr::FieldValue(texts_[i]); },
                                 "@s" + std::to_string(kLineLength)))
        .named(line_name(i));
  }
  layout_.add_detail(std::move(detail), 0);
  rr::Band spacer;
  spacer.name = kSpacer;
  layout_.add_detail(std::move(spacer), 0);
  // Gives the bands a usable geometry at once; a later Configure replaces it.
  Configure(LabelSheet{}, 0, 0);
}

void LabelLayout::Configure(const LabelSheet& sheet, int x_offset, int y_offset) {
  sheet_ = sheet;
  layout_.font = rr::Font{"Arial", 10};
  layout_.body = {sheet.origin_x + x_offset, sheet.origin_y + y_offset, kReportWidth, kReportHeight};
  rr::Band& detail = layout_.detail(kDetail);
  detail.width = sheet.label_width;
  detail.height = sheet.label_height;
  detail.font = rr::Font{"Arial", sheet.font_points};
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    // Left edge and width belong to the sheet, while the top depends on the address and is set by
    // SetLines.
    rr::Rect& box = detail.control(line_name(i)).rect;
    box.x = sheet.line_left;
    box.width = sheet.line_width;
  }
  rr::Band& spacer = layout_.detail(kSpacer);
  spacer.width = sheet.gap_width;
  spacer.height = sheet.label_height;
}

void LabelLayout::SetLines(const PlacedLines& lines) {
  rr::Band& detail = layout_.detail(kDetail);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Measured with the band's own font, so Configure has to run first.
    texts_[i] = fitted(lines[i].text, *detail.font, sheet_.line_width);
    rr::Control& c = detail.control(line_name(i));
    c.rect.y = lines[i].top;
    c.hidden = lines[i].hidden;
  }
}

void LabelLayout::PrintOne(rr::ReportEngine& engine) {
  engine.print(layout_.detail(kDetail));
  ++positions_;
  // With three across, positions 1 and 2 get a gap and position 3 does not.
  if (positions_ % sheet_.across != 0) engine.print(layout_.detail(kSpacer));
}

void LabelLayout::Print(rr::ReportEngine& engine, int count) {
  for (int i = 0; i < count; ++i) PrintOne(engine);
}

// Hides the lines, prints, then puts back each line's earlier state, so an address already set
// survives. The blanks go through PrintOne and therefore count in the row pattern.
void LabelLayout::PrintBlank(rr::ReportEngine& engine, int count) {
  rr::Band& detail = layout_.detail(kDetail);
  std::array<bool, kLabelLines> shown{};
  for (std::size_t i = 0; i < shown.size(); ++i) {
    rr::Control& c = detail.control(line_name(i));
    shown[i] = !c.hidden;
    c.hidden = true;
  }
  for (int i = 0; i < count; ++i) PrintOne(engine);
  for (std::size_t i = 0; i < shown.size(); ++i) detail.control(line_name(i)).hidden = !shown[i];
}

}  // namespace brenvik::printing::labels
