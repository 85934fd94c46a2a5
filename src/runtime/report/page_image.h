#pragma once
// A printed page as a display list: every text, box and line with its place
// in thousandths of an inch from the paper's top-left corner, texts already
// formatted, fonts already resolved. A sink (PDF, printer, preview, the
// recording sink of the tests) draws the list as it stands; nothing in it
// refers back to the layout or the data that made it.
//
// Texts are Windows-1252 bytes, as the program's fields hold them; a sink
// converts at its own edge.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace brenvik::runtime::report {

// Letter paper.
inline constexpr int kLetterWidth = 8500;
inline constexpr int kLetterHeight = 11000;

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int right() const { return x + width; }
  int bottom() const { return y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
// The shade of a green-bar line.
inline constexpr Rgb kGreenBarGrey{233, 233, 233};

// "Arial" and "Courier New" are the families the layouts name; a sink maps
// them to the fonts it has.
struct Font {
  std::string family = "Arial";
  int points = 10;
  bool bold = false;
  bool italic = false;
  friend bool operator==(const Font&, const Font&) = default;
};

// How a text sits in its box:
//   left     starts at the box's left edge;
//   right    ends at the box's right edge;
//   centre   its middle is the box's middle;
//   decimal  its decimal point (or its end, when it has none) lies at
//            decimal_offset from the box's left edge.
// The width of a text is the sink's to measure (see text_left in
// text_placement.h), so a page looks the same on every sink that measures
// with the same fonts.
enum class Alignment : std::uint8_t { left, right, centre, decimal };

struct TextItem {
  Rect box;
  std::string text;
  Font font;
  Alignment alignment = Alignment::left;
  int decimal_offset = 0;
  Rgb color = kBlack;
  friend bool operator==(const TextItem&, const TextItem&) = default;
};

// A rectangle: a border unless `border` is empty, a fill unless `fill` is.
// A green-bar shade is a fill without border.
struct BoxItem {
  Rect rect;
  std::optional<Rgb> border = kBlack;
  std::optional<Rgb> fill;
  int pen = 10;  // border width
  friend bool operator==(const BoxItem&, const BoxItem&) = default;
};

struct LineItem {
  Point from;
  Point to;
  Rgb color = kBlack;
  int pen = 10;
  friend bool operator==(const LineItem&, const LineItem&) = default;
};

using Primitive = std::variant<TextItem, BoxItem, LineItem>;

// The same primitive moved by (dx, dy).
Primitive translated(const Primitive& primitive, int dx, int dy);

struct PageImage {
  int width = kLetterWidth;
  int height = kLetterHeight;
  // The page's number as printed (numbering may start again inside a
  // report), and how many pages its numbering run holds once known (0
  // until the report is finished: see ReportEngine).
  int number = 0;
  int run = 0;  // pages of one numbering run share it; a restart begins the next
  int pages_in_run = 0;
  std::vector<Primitive> primitives;

  // Texts whose content is the page count: where they lie in `primitives`
  // and how to write them once the count is known.
  struct PendingCount {
    std::size_t index = 0;
    std::string picture;  // the number's picture; "" prints it plainly
    std::string before;   // "Page 3 of " ...
    std::string after;
  };
  std::vector<PendingCount> pending_counts;

  // Writes every pending page-count text with `count` (a count of pages).
  void resolve_page_count(int count);

  std::vector<const TextItem*> texts() const;
};

}  // namespace brenvik::runtime::report
