#pragma once
// Slips printed on the recording sink, and what a page of them shows: the
// texts the fields printed (apart from the artwork's), where each text lies
// on the paper once measured, and the artwork's boxes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "printing/slips/font_widths.h"
#include "printing/slips/slip_content.h"
#include "runtime/report/drawing.h"
#include "runtime/report/recording_sink.h"
#include "runtime/report/report_engine.h"
#include "runtime/report/text_placement.h"

namespace brenvik::printing::slips::testing {

namespace rr = runtime::report;

// A text's inked extent on the paper: from where its alignment puts it, as
// wide and as high as its font makes it.
struct Extent {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool inside(const rr::Rect& r) const { return left >= r.x && right <= r.right() && top >= r.y && bottom <= r.bottom(); }
  bool overlaps(const Extent& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

inline Extent extent_of(const rr::TextItem& item) {
  const auto measure = [&](std::string_view text) { return TextWidth(text, item.font); };
  const double left = rr::text_left(item, measure);
  return Extent{left, static_cast<double>(item.box.y), left + TextWidth(item.text, item.font),
                item.box.y + TextHeight(item.font)};
}

// The primitives of `drawings` as they lie at their origins.
inline std::vector<rr::Primitive> artwork(const std::vector<std::pair<rr::SharedDrawing, rr::Point>>& drawings) {
  std::vector<rr::Primitive> out;
  for (const auto& [drawing, origin] : drawings)
    for (rr::Primitive& p : drawing->placed_at(origin)) out.push_back(std::move(p));
  return out;
}

// The texts of a page that the artwork did not put there: the fields'.
inline std::vector<const rr::TextItem*> field_texts(const rr::PageImage& page, const std::vector<rr::Primitive>& art) {
  std::vector<const rr::TextItem*> out;
  for (const rr::TextItem* t : page.texts()) {
    if (t->text.empty()) continue;
    const bool drawn = std::any_of(art.begin(), art.end(), [&](const rr::Primitive& p) {
      const auto* a = std::get_if<rr::TextItem>(&p);
      return a != nullptr && *a == *t;
    });
    if (!drawn) out.push_back(t);
  }
  return out;
}

// The field text whose box starts at (x, y); nullptr when none does.
inline const rr::TextItem* text_at(const rr::PageImage& page, int x, int y) {
  for (const rr::TextItem* t : page.texts())
    if (t->box.x == x && t->box.y == y && !t->text.empty()) return t;
  return nullptr;
}

inline bool has_text(const rr::PageImage& page, const std::string& text) {
  const auto texts = page.texts();
  return std::any_of(texts.begin(), texts.end(), [&](const rr::TextItem* t) { return t->text == text; });
}

// A recipient with every field filled, and its payer.
inline SlipRecipient full_recipient() {
  SlipRecipient r;
  r.name_1 = "TREMBLAY, MARIE-CLAUDE";
  r.name_2 = "C/O JEAN TREMBLAY";
  r.address_1 = "1234 RUE DES ERABLES";
  r.address_2 = "APP 5";
  r.city = "MONTREAL";
  r.province = "QC";
  r.postal_code = "H2X 1Y4";
  r.sin = 46454286;
  r.box_07 = 30;
  r.box_14 = runtime::Decimal::from_cents(1234567);
  r.box_15 = runtime::Decimal::from_cents(1000000);
  r.box_17 = runtime::Decimal::from_cents(234567);
  r.box_20 = runtime::Decimal::from_cents(50000);
  r.box_21 = runtime::Decimal::from_cents(25000);
  r.box_22 = runtime::Decimal::from_cents(123456);
  r.box_23 = runtime::Decimal::from_cents(65432);
  return r;
}

inline SlipPayer full_payer() {
  SlipPayer p;
  p.id = 1;
  p.year = "2015";
  p.name_1 = "NORTHERN WIDGETS LTD";
  p.name_2 = "PAYROLL DEPARTMENT";
  p.address_1 = "100 KING STREET WEST";
  p.address_2 = "SUITE 2000";
  p.city = "TORONTO";
  p.province = "ON";
  p.postal_code = "M5X 1A9";
  p.data_type = "1";
  return p;
}

inline std::string no_country(std::int64_t) { return {}; }

}  // namespace brenvik::printing::slips::testing
