#pragma once
// A report layout: the bands a report prints and the controls they hold,
// every place in thousandths of an inch.
//
//   body          where detail bands, group headers and group footers flow,
//                 top to bottom (and side by side, for bands narrower than
//                 the body);
//   page header   printed at its own place when a page starts;
//   page footer   printed at its own place when a page ends; when it lies
//                 inside the body, the body ends where the footer starts,
//                 so the footer's room is always kept;
//   form          the page background, printed first on every page.
//
// A control's place is relative to its band's top-left corner (for the page
// bands, the band's own place on the paper). The procedure that owns a
// layout may change its controls between prints (hide a box, move a line,
// change a font): the engine reads them when a band prints.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "runtime/decimal.h"
#include "runtime/report/drawing.h"
#include "runtime/report/page_image.h"

namespace brenvik::runtime::report {

// A value a text shows: a text or a number.
using FieldValue = std::variant<std::string, Decimal>;
// Reads the value when the band prints.
using ValueSource = std::function<FieldValue()>;

enum class ControlKind : std::uint8_t { text, box, line, drawing };

// What a text control prints.
enum class TextRole : std::uint8_t {
  literal,      // `text` as it stands
  value,        // `value()` through `picture`
  page_number,  // the page's number through `picture`, between `text` and `suffix`
  page_count,   // the pages of the numbering run, known when the report ends
  total,        // the control's running total (see Total)
};

// A running total shown by a text control: the sum (or count) of `source`
// over the detail bands printed since the total was last reset. A total in a
// group footer starts again after the footer prints, one in the page footer
// on every page, any other one only with the report.
struct Total {
  enum class Kind : std::uint8_t { sum, count } kind = Kind::sum;
  ValueSource source;             // sum: the value added (a text counts as its number)
  std::vector<std::string> only;  // names of the detail bands that add; empty: every detail band
};

struct Control {
  ControlKind kind = ControlKind::text;
  std::string name;  // optional: how the procedure finds it
  // Text: its box. Box: the rectangle. Line: from (x, y) to (x + width,
  // y + height). Drawing: its origin (width and height are the drawing's).
  Rect rect;
  bool hidden = false;

  // ---- text ----
  TextRole role = TextRole::literal;
  std::string text;    // the literal; for page numbers and counts, what goes before
  std::string suffix;  // for page numbers and counts, what goes after
  ValueSource value;
  std::string picture;      // "" shows a text as it is and a number plainly
  std::optional<Font> font;  // none: the band's font
  Alignment alignment = Alignment::left;
  int decimal_offset = 0;
  Rgb color = kBlack;
  std::optional<Total> total;

  // ---- box and line ----
  std::optional<Rgb> border = kBlack;
  std::optional<Rgb> fill;
  int pen = 10;

  // ---- drawing ----
  SharedDrawing drawing;

  // Fluent setters for building layouts.
  Control& named(std::string n) { name = std::move(n); return *this; }
  Control& with_font(Font f) { font = std::move(f); return *this; }
  Control& aligned(Alignment a, int offset = 0) { alignment = a; decimal_offset = offset; return *this; }
  Control& with_picture(std::string p) { picture = std::move(p); return *this; }
  Control& starts_hidden() { hidden = true; return *this; }
};

Control text_control(Rect box, std::string literal);
Control value_control(Rect box, ValueSource value, std::string picture = {});
Control page_number_control(Rect box, std::string before = {}, std::string after = {});
Control page_count_control(Rect box, std::string before = {}, std::string after = {});
Control total_control(Rect box, Total total, std::string picture = {});
Control box_control(Rect rect, int pen = 10);
// A filled rectangle without border: the green bar.
Control shaded_box_control(Rect rect, Rgb fill = kGreenBarGrey);
Control line_control(Point from, Point to, int pen = 10);
Control drawing_control(Point origin, SharedDrawing drawing);

// What happens to the page after (or before) a band: nothing, or a new page,
// whose number goes on from this one (`continue_numbering`) or starts again
// at `restart_at`.
struct PageBreak {
  bool new_page = false;
  int restart_at = 0;  // 0: numbering runs on
  static PageBreak none() { return {}; }
  static PageBreak continue_numbering() { return {true, 0}; }
  static PageBreak restart(int number) { return {true, number}; }
};

// The green bar of a detail band: its shaded box shows on every
// `interval`-th print of the band while the green bar is on (see
// ReportEngine::set_green_bar), and is hidden otherwise.
struct GreenBar {
  std::string box;  // the shaded box's control name
  int interval = 2;
};

struct Band {
  std::string name;
  int width = 0;  // 0: the body's width
  int height = 0;
  Rect place;     // page bands only: where the band lies on the paper
  std::optional<Font> font;  // none: the report's font
  std::vector<Control> controls;
  PageBreak page_before;
  PageBreak page_after;
  std::optional<GreenBar> green_bar;

  Control& add(Control control) {
    controls.push_back(std::move(control));
    return controls.back();
  }
  // The control of that name; std::out_of_range when there is none.
  Control& control(std::string_view control_name);
  const Control& control(std::string_view control_name) const;
};

// A group of details that share the values of its break fields: the header
// prints before its first detail, the footer after its last, when a break
// field changes (or an outer group breaks). A group without break fields
// holds the whole report.
struct Group {
  std::string name;
  std::vector<ValueSource> break_on;
  std::optional<Band> header;
  std::optional<Band> footer;
};

struct Layout {
  int paper_width = kLetterWidth;
  int paper_height = kLetterHeight;
  Rect body{0, 0, kLetterWidth, kLetterHeight};
  Font font;
  std::optional<Band> page_header;
  std::optional<Band> page_footer;
  std::optional<Band> form;
  // Outer to inner.
  std::vector<Group> groups;
  // Detail bands and how many groups (from the outermost) hold each: 0 for a
  // band outside every group. A deque, so that a band once added stays where
  // it is while more are added.
  struct Detail {
    Band band;
    int depth = 0;
  };
  std::deque<Detail> details;

  Band& add_detail(Band band, int depth);
  // The detail band of that name; std::out_of_range when there is none.
  Band& detail(std::string_view name);
  int depth_of(const Band& band) const;  // -1 for a band that is no detail band
  bool uses_page_count() const;
};

}  // namespace brenvik::runtime::report
