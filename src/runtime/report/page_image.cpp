/*
 * Moves primitives about the page and completes texts that had to wait for the page count. A
 * pending entry names its text by index, so primitives must not be reordered or removed before
 * resolve_page_count has run.
 */
#include "runtime/report/page_image.h"

#include "runtime/decimal.h"
#include "runtime/picture.h"

namespace brenvik::runtime::report {

Primitive translated(const Primitive& primitive, int dx, int dy) {
  Primitive out = primitive;
  if (auto* text = std::get_if<TextItem>(&out)) {
    text->box.x += dx;
    text->box.y += dy;
  } else if (auto* box = std::get_if<BoxItem>(&out)) {
    box->rect.x += dx;
    box->rect.y += dy;
  } else if (auto* line = std::get_if<LineItem>(&out)) {
    line->from.x += dx;
    line->from.y += dy;
    line->to.x += dx;
    line->to.y += dy;
  }
  return out;
}

void PageImage::resolve_page_count(int count) {
  pages_in_run = count;
  for (const PendingCount& pending : pending_counts) {
    // An index past the end, or one that names a box or line, is skipped.
    auto* text = pending.index < primitives.size() ? std::get_if<TextItem>(&primitives[pending.index]) : nullptr;
    if (text == nullptr) continue;
    std::string number = std::to_string(count);
    if (!pending.picture.empty())
      if (auto picture = Picture::parse(pending.picture)) number = format_number(*picture, Decimal::from_int(count)).text;
    text->text = pending.before + number + pending.after;
  }
  // With the list emptied, a later call updates pages_in_run but no text.
  pending_counts.clear();
}

std::vector<const TextItem*> PageImage::texts() const {
  std::vector<const TextItem*> out;
  for (const Primitive& p : primitives)
    if (const auto* text = std::get_if<TextItem>(&p)) out.push_back(text);
  return out;
}

}  // namespace brenvik::runtime::report
