/*
 * Turns a page into a deflated byte string and back. The constructor has write_list() put the page
 * through a Writer and deflates the result; image() inflates it and has read_list() rebuild the
 * page through a Reader. The bytes carry no field names, so both sides must handle the same fields
 * in the same order. Writer and Reader also build the same font and colour tables and the same
 * last place as they go, which means a list can only be read from its start.
 */
#include "runtime/report/stored_page.h"

#include <zlib.h>

#include <stdexcept>
#include <string>

namespace brenvik::runtime::report {

namespace {

// The list's bytes: unsigned numbers as base-128 varints, signed ones
// zigzagged first, so that the small differences between neighbouring
// items take a byte or two.
class Writer {
 public:
  // Seven bits a byte, lowest first, the top bit set on each byte but the last. 300 is written as
  // AC 02 (hex): its low seven bits, 2C, with the top bit added, then 300 >> 7 = 2.
  void number(std::uint64_t value) {
    while (value >= 0x80) {
      out_.push_back(static_cast<std::uint8_t>(value | 0x80));
      value >>= 7;
    }
    out_.push_back(static_cast<std::uint8_t>(value));
  }
  // Zigzag puts the sign in the lowest bit, so small negative values stay short: 0, -1, 1, -2
  // become 0, 1, 2, 3. Values from -64 to 63 take one byte; a plain cast would make -1 take ten.
  void signed_number(std::int64_t value) {
    number((static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63));
  }
  // The length goes first and there is no terminator, so a text may be empty or hold zero bytes.
  void text(const std::string& s) {
    number(s.size());
    out_.insert(out_.end(), s.begin(), s.end());
  }
  void byte(std::uint8_t b) { out_.push_back(b); }

  // Fonts and colours by their place in the page's own tables; one not yet
  // there is written in full after the place one past the table's end.
  void font(const Font& f) {
    for (std::size_t i = 0; i < fonts_.size(); ++i)
      if (fonts_[i] == f) return number(i);
    // The new entry joins the table only after it is written, so its index equals the table's
    // size; that is how Reader::font() knows a full font follows. The first font of a page is
    // therefore written as 0 and then in full, and its next use is the 0 alone.
    number(fonts_.size());
    text(f.family);
    signed_number(f.points);
    byte(static_cast<std::uint8_t>((f.bold ? 1 : 0) | (f.italic ? 2 : 0)));
    fonts_.push_back(f);
  }
  void color(const Rgb& c) {
    for (std::size_t i = 0; i < colors_.size(); ++i)
      if (colors_[i] == c) return number(i);
    number(colors_.size());
    byte(c.red);
    byte(c.green);
    byte(c.blue);
    colors_.push_back(c);
  }
  void optional_color(const std::optional<Rgb>& c) {
    byte(c ? 1 : 0);
    if (c) color(*c);
  }
  // A place as its difference from the item before.
  void place(int x, int y) {
    // Widened before subtracting, since the difference of two ints may not fit an int. Items at x
    // 1000 and then 1250 write 1000 and 250.
    signed_number(static_cast<std::int64_t>(x) - last_x_);
    signed_number(static_cast<std::int64_t>(y) - last_y_);
    last_x_ = x;
    last_y_ = y;
  }

  std::vector<std::uint8_t>& bytes() { return out_; }

 private:
  std::vector<std::uint8_t> out_;
  std::vector<Font> fonts_;
  std::vector<Rgb> colors_;
  int last_x_ = 0;
  int last_y_ = 0;
};

class Reader {
 public:
  // Keeps a reference to the bytes, which must outlive the reader.
  explicit Reader(const std::vector<std::uint8_t>& in) : in_(in) {}

  std::uint64_t number() {
    std::uint64_t value = 0;
    // At most ten bytes are read, at shifts 0 to 63, enough for 64 bits; if the tenth still has
    // its top bit set, the number is refused.
    for (int shift = 0; shift < 64; shift += 7) {
      const std::uint8_t b = byte();
      value |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) return value;
    }
    throw std::runtime_error("stored page: a number runs on");
  }
  // Undoes the zigzag: 5 gives 2 ^ -1 = -3, and 4 gives 2 ^ 0 = 2.
  std::int64_t signed_number() {
    const std::uint64_t v = number();
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
  }
  int integer() { return static_cast<int>(signed_number()); }
  std::string text() {
    const std::uint64_t n = number();
    // Compared with the bytes left rather than by adding n to at_, which could wrap for a huge n.
    // at_ never passes the size, so the subtraction cannot wrap.
    if (n > in_.size() - at_) throw std::runtime_error("stored page: a text runs past the end");
    std::string s(reinterpret_cast<const char*>(in_.data() + at_), static_cast<std::size_t>(n));
    at_ += static_cast<std::size_t>(n);
    return s;
  }
  std::uint8_t byte() {
    if (at_ >= in_.size()) throw std::runtime_error("stored page: ends early");
    return in_[at_++];
  }
  // An index inside the table is an earlier font; any other is followed by a full one, which must
  // be appended here for later indexes to match the writer's.
  Font font() {
    const std::uint64_t i = number();
    if (i < fonts_.size()) return fonts_[i];
    Font f;
    f.family = text();
    f.points = integer();
    const std::uint8_t style = byte();
    f.bold = (style & 1) != 0;
    f.italic = (style & 2) != 0;
    fonts_.push_back(f);
    return f;
  }
  Rgb color() {
    const std::uint64_t i = number();
    if (i < colors_.size()) return colors_[i];
    Rgb c;
    c.red = byte();
    c.green = byte();
    c.blue = byte();
    colors_.push_back(c);
    return c;
  }
  std::optional<Rgb> optional_color() {
    if (byte() == 0) return std::nullopt;
    return color();
  }
  Point place() {
    last_x_ += signed_number();
    last_y_ += signed_number();
    return Point{static_cast<int>(last_x_), static_cast<int>(last_y_)};
  }

 private:
  const std::vector<std::uint8_t>& in_;
  std::size_t at_ = 0;
  std::vector<Font> fonts_;
  std::vector<Rgb> colors_;
  std::int64_t last_x_ = 0;
  std::int64_t last_y_ = 0;
};

// The byte that opens each item, telling read_list() which fields follow.
enum Kind : std::uint8_t { kText = 0, kBox = 1, kLine = 2 };

// A change to what is written here needs the same change in read_list(). A further kind of
// primitive needs a branch here and a case there, because the item count written ahead includes
// it.
void write_list(Writer& w, const PageImage& page) {
  w.signed_number(page.width);
  w.signed_number(page.height);
  w.signed_number(page.number);
  w.signed_number(page.run);
  w.signed_number(page.pages_in_run);
  w.number(page.primitives.size());
  for (const Primitive& p : page.primitives) {
    if (const auto* t = std::get_if<TextItem>(&p)) {
      w.byte(kText);
      w.place(t->box.x, t->box.y);
      w.signed_number(t->box.width);
      w.signed_number(t->box.height);
      w.font(t->font);
      w.byte(static_cast<std::uint8_t>(t->alignment));
      w.signed_number(t->decimal_offset);
      w.color(t->color);
      w.text(t->text);
    } else if (const auto* b = std::get_if<BoxItem>(&p)) {
      w.byte(kBox);
      w.place(b->rect.x, b->rect.y);
      w.signed_number(b->rect.width);
      w.signed_number(b->rect.height);
      w.optional_color(b->border);
      w.optional_color(b->fill);
      w.signed_number(b->pen);
    } else if (const auto* l = std::get_if<LineItem>(&p)) {
      w.byte(kLine);
      w.place(l->from.x, l->from.y);
      // The end is relative to the line's own start. It does not go through place(), so the next
      // item is measured from the start of this line, not its end.
      w.signed_number(static_cast<std::int64_t>(l->to.x) - l->from.x);
      w.signed_number(static_cast<std::int64_t>(l->to.y) - l->from.y);
      w.color(l->color);
      w.signed_number(l->pen);
    }
  }
  w.number(page.pending_counts.size());
  for (const PageImage::PendingCount& c : page.pending_counts) {
    w.number(c.index);
    w.text(c.picture);
    w.text(c.before);
    w.text(c.after);
  }
}

PageImage read_list(const std::vector<std::uint8_t>& raw) {
  Reader r(raw);
  PageImage page;
  page.width = r.integer();
  page.height = r.integer();
  page.number = r.integer();
  page.run = r.integer();
  page.pages_in_run = r.integer();
  const std::uint64_t count = r.number();
  // Each item takes at least its kind byte, so a larger count cannot be true; checking first keeps
  // a bad count from reserving huge memory.
  if (count > raw.size()) throw std::runtime_error("stored page: more items than bytes");
  page.primitives.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t i = 0; i < count; ++i) {
    switch (r.byte()) {
      case kText: {
        TextItem t;
        const Point at = r.place();
        t.box = Rect{at.x, at.y, r.integer(), 0};
        t.box.height = r.integer();
        t.font = r.font();
        t.alignment = static_cast<Alignment>(r.byte());
        t.decimal_offset = r.integer();
        t.color = r.color();
        t.text = r.text();
        page.primitives.emplace_back(std::move(t));
        break;
      }
      case kBox: {
        BoxItem b;
        const Point at = r.place();
        b.rect = Rect{at.x, at.y, r.integer(), 0};
        b.rect.height = r.integer();
        b.border = r.optional_color();
        b.fill = r.optional_color();
        b.pen = r.integer();
        page.primitives.emplace_back(b);
        break;
      }
      case kLine: {
        LineItem l;
        l.from = r.place();
        l.to.x = static_cast<int>(l.from.x + r.signed_number());
        l.to.y = static_cast<int>(l.from.y + r.signed_number());
        l.color = r.color();
        l.pen = r.integer();
        page.primitives.emplace_back(l);
        break;
      }
      default: throw std::runtime_error("stored page: an unknown item");
    }
  }
  const std::uint64_t pending = r.number();
  // Nothing is reserved for this count: each entry reads at least four bytes, so a count too high
  // ends in the reader's exception.
  for (std::uint64_t i = 0; i < pending; ++i) {
    PageImage::PendingCount c;
    c.index = static_cast<std::size_t>(r.number());
    c.picture = r.text();
    c.before = r.text();
    c.after = r.text();
    page.pending_counts.push_back(std::move(c));
  }
  return page;
}

}  // namespace

// The run is kept beside the compressed bytes, so run() answers without inflating the page.
StoredPage::StoredPage(const PageImage& page)
    : run_(page.run) {
  Writer w;
  write_list(w, page);
  const std::vector<std::uint8_t>& raw = w.bytes();
  raw_size_ = static_cast<std::uint32_t>(raw.size());
  // The worst-case size, so the buffer cannot be too small; compress2() then sets size to the
  // bytes really used.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  bytes_.resize(size);
  // The fastest level: a page is stored once and read once or twice, and
  // the list is already small; the level buys little more.
  if (compress2(bytes_.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK)
    throw std::runtime_error("stored page: cannot deflate the page");
  bytes_.resize(size);
  // stored_bytes() counts the capacity, which resize() alone would leave at the worst-case size.
  bytes_.shrink_to_fit();
}

// Each call inflates and builds a new page; nothing is cached. The inflated length must equal
// raw_size_, so a list that comes out shorter is refused before it is read.
PageImage StoredPage::image() const {
  std::vector<std::uint8_t> raw(raw_size_);
  uLongf size = raw_size_;
  if (uncompress(raw.data(), &size, bytes_.data(), static_cast<uLong>(bytes_.size())) != Z_OK || size != raw_size_)
    throw std::runtime_error("stored page: cannot inflate the page");
  return read_list(raw);
}

}  // namespace brenvik::runtime::report
