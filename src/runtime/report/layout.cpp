/*
 * Builds the controls of a report layout and answers lookups on its bands. Each builder starts
 * from a Control with defaults, sets its kind and place through make, then fills in the fields its
 * kind or role needs. Lookups are linear searches by name that throw when nothing matches, while
 * depth_of searches by address and answers -1. Groups must be in the layout before the details
 * that lie in them, because add_detail checks the depth against them.
 */
#include "runtime/report/layout.h"

#include <stdexcept>

namespace brenvik::runtime::report {

namespace {

Control make(ControlKind kind, Rect rect) {
  Control c;
  c.kind = kind;
  c.rect = rect;
  return c;
}

}  // namespace

Control text_control(Rect box, std::string literal) {
  Control c = make(ControlKind::text, box);
  c.text = std::move(literal);
  return c;
}

Control value_control(Rect box, ValueSource value, std::string picture) {
  Control c = make(ControlKind::text, box);
  c.role = TextRole::value;
  c.value = std::move(value);
  c.picture = std::move(picture);
  return c;
}

Control page_number_control(Rect box, std::string before, std::string after) {
  Control c = make(ControlKind::text, box);
  c.role = TextRole::page_number;
  c.text = std::move(before);
  c.suffix = std::move(after);
  return c;
}

Control page_count_control(Rect box, std::string before, std::string after) {
  Control c = page_number_control(box, std::move(before), std::move(after));
  c.role = TextRole::page_count;
  return c;
}

Control total_control(Rect box, Total total, std::string picture) {
  Control c = make(ControlKind::text, box);
  c.role = TextRole::total;
  c.total = std::move(total);
  c.picture = std::move(picture);
  return c;
}

Control box_control(Rect rect, int pen) {
  Control c = make(ControlKind::box, rect);
  c.pen = pen;
  return c;
}

Control shaded_box_control(Rect rect, Rgb fill) {
  Control c = make(ControlKind::box, rect);
  // A Control starts with a black border, which must be cleared to leave the fill alone.
  c.border.reset();
  c.fill = fill;
  return c;
}

Control line_control(Point from, Point to, int pen) {
  // The size is signed, so the direction survives: from (100, 50) to (40, 50) gives width -60 and
  // height 0.
  Control c = make(ControlKind::line, Rect{from.x, from.y, to.x - from.x, to.y - from.y});
  c.pen = pen;
  return c;
}

Control drawing_control(Point origin, SharedDrawing drawing) {
  Control c = make(ControlKind::drawing, Rect{origin.x, origin.y, drawing ? drawing->width : 0,
                                               drawing ? drawing->height : 0});
  c.drawing = std::move(drawing);
  return c;
}

Control& Band::control(std::string_view control_name) {
  // When names repeat, the first control added is the one found.
  for (Control& c : controls)
    if (c.name == control_name) return c;
  throw std::out_of_range("band " + name + " has no control " + std::string(control_name));
}

const Control& Band::control(std::string_view control_name) const {
  // The search itself changes nothing; the cast lets both overloads share one loop and one
  // exception.
  return const_cast<Band*>(this)->control(control_name);
}

Band& Layout::add_detail(Band band, int depth) {
  // With two groups a depth of 0, 1 or 2 is accepted and 3 throws.
  if (depth < 0 || depth > static_cast<int>(groups.size()))
    throw std::invalid_argument("detail band " + band.name + " lies in more groups than the layout has");
  details.push_back(Detail{std::move(band), depth});
  return details.back().band;
}

Band& Layout::detail(std::string_view name) {
  for (Detail& d : details)
    if (d.band.name == name) return d.band;
  throw std::out_of_range("the layout has no detail band " + std::string(name));
}

int Layout::depth_of(const Band& band) const {
  // Compared by address, not name, so a copy of a detail band answers -1.
  for (const Detail& d : details)
    if (&d.band == &band) return d.depth;
  return -1;
}

bool Layout::uses_page_count() const {
  auto in = [](const Band& band) {
    // Hidden controls count too, since a control may be shown again between prints.
    for (const Control& c : band.controls)
      if (c.kind == ControlKind::text && c.role == TextRole::page_count) return true;
    return false;
  };
  auto in_optional = [&](const std::optional<Band>& band) { return band && in(*band); };
  if (in_optional(page_header) || in_optional(page_footer) || in_optional(form)) return true;
  for (const Group& g : groups)
    if (in_optional(g.header) || in_optional(g.footer)) return true;
  for (const Detail& d : details)
    if (in(d.band)) return true;
  return false;
}

}  // namespace brenvik::runtime::report
