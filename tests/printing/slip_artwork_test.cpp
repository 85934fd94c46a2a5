// The slip artwork against the fields printed over it: every value inside
// its box, clear of every caption; the artwork inside its image and its
// captions inside their boxes. Computed from the drawings' own rectangles
// and the fonts' widths.

#include <gtest/gtest.h>

#include "printing/slips/slip_fields.h"
#include "printing/slips/slip_images.h"
#include "printing/slips/slip_notes.h"
#include "printing/slips/three_up_slips.h"
#include "printing/slips/two_up_slips.h"
#include "slip_pages.h"

namespace brenvik::printing::slips {
namespace {

namespace rr = runtime::report;
using runtime::Decimal;
using testing::Extent;
using testing::extent_of;

// A slip with the widest values its fields are meant to hold.
SlipContent widest_slip(bool french) {
  SlipRecipient r = testing::full_recipient();
  r.french = french;
  r.name_1 = std::string(45, 'W');  // prints a size smaller
  r.name_2 = std::string(45, 'M');
  r.address_1 = std::string(30, 'A');
  r.address_2 = std::string(30, 'B');
  r.city = std::string(26, 'C');
  r.sin = 999999999;
  r.box_07 = 100;
  const Decimal widest = Decimal::parse("-999999.99").value();  // four-byte boxes
  const Decimal widest_long = Decimal::parse("9999999.99").value();
  r.box_14 = widest_long;
  r.box_15 = r.box_17 = r.box_20 = r.box_21 = r.box_23 = widest;
  r.box_22 = widest_long;
  r.box_18 = r.box_24 = r.box_26 = r.box_27 = r.box_30 = r.box_33 = Decimal::parse("999999.99").value();
  SlipPayer p = testing::full_payer();
  p.data_type = "3";  // the widest stamp
  // The payer's widest lines: its fields at their lengths, and the city line
  // with the province and a postal code of ten (it prints smaller).
  p.name_1 = std::string(30, 'N');
  p.name_2 = std::string(30, 'O');
  p.address_1 = std::string(30, 'P');
  p.address_2 = std::string(30, 'Q');
  p.city = std::string(26, 'R');
  p.postal_code = std::string(10, 'Z');
  return BuildSlip(p, r, testing::no_country);
}

std::vector<const rr::BoxItem*> bordered_boxes(const std::vector<rr::Primitive>& art) {
  std::vector<const rr::BoxItem*> out;
  for (const rr::Primitive& p : art)
    if (const auto* b = std::get_if<rr::BoxItem>(&p); b != nullptr && b->border) out.push_back(b);
  return out;
}

std::vector<Extent> caption_extents(const std::vector<rr::Primitive>& art) {
  std::vector<Extent> out;
  for (const rr::Primitive& p : art)
    if (const auto* t = std::get_if<rr::TextItem>(&p)) out.push_back(extent_of(*t));
  return out;
}

// Whether a text crosses a box's border (lies partly in and partly out).
bool crosses(const Extent& e, const rr::Rect& r) {
  const bool apart = e.right <= r.x || e.left >= r.right() || e.bottom <= r.y || e.top >= r.bottom();
  return !apart && !e.inside(r);
}

void check_page(const rr::PageImage& page, const std::vector<rr::Primitive>& art, int expected_values) {
  const auto boxes = bordered_boxes(art);
  const auto captions = caption_extents(art);
  const auto values = testing::field_texts(page, art);
  EXPECT_EQ(static_cast<int>(values.size()), expected_values);
  const std::string stamp_texts[] = {"CANCELLED", "ANNUL\xC9"};
  for (const rr::TextItem* v : values) {
    SCOPED_TRACE("value '" + v->text + "' at " + std::to_string(v->box.x) + "," + std::to_string(v->box.y));
    const Extent e = extent_of(*v);
    for (const Extent& c : captions) EXPECT_FALSE(e.overlaps(c)) << "over a caption at " << c.left << "," << c.top;
    const bool is_stamp = std::find(std::begin(stamp_texts), std::end(stamp_texts), v->text) != std::end(stamp_texts);
    if (is_stamp) {
      // The stamp sits in the open, crossing no box.
      for (const rr::BoxItem* b : boxes) EXPECT_FALSE(crosses(e, b->rect));
      continue;
    }
    const bool boxed = std::any_of(boxes.begin(), boxes.end(), [&](const rr::BoxItem* b) {
      return e.inside(rr::Rect{b->rect.x + b->pen / 2, b->rect.y + b->pen / 2, b->rect.width - b->pen,
                               b->rect.height - b->pen});
    });
    EXPECT_TRUE(boxed) << "in no box: " << e.left << ".." << e.right << " x " << e.top << ".." << e.bottom;
  }
}

// Fields of one full slip: everything but the empty sixth other-information
// pair, the slip's six recipient lines and five payer lines.
int values_per_slip(const SlipContent& slip) {
  int n = 0;
  for (const SlipFieldPlace& place : SlipFieldPlaces())
    if (!SlipFieldText(slip, place.field).empty()) ++n;
  return n;
}

TEST(SlipArtwork, TwoUpValuesLieInTheirBoxesClearOfCaptions) {
  for (const bool french : {false, true}) {
    SCOPED_TRACE(french ? "french" : "english");
    const SlipContent slip = widest_slip(french);
    ASSERT_TRUE(FieldsTooWide(slip).empty());
    TwoUpSlips report;
    rr::RecordingSink sink;
    rr::ReportEngine engine(report.ReportLayout());
    engine.set_sink(&sink);
    report.Print(engine, slip);
    ASSERT_TRUE(engine.finish());
    ASSERT_EQ(sink.all_pages().size(), 1u);
    const auto art = testing::artwork({{T4ESlipForm23(), {kForm23Place.x, kForm23Place.y}},
                                       {french ? T4ESlipText2F() : T4ESlipText2E(), {kNotesPlace.x, kNotesPlace.y}}});
    check_page(*sink.all_pages()[0], art, 2 * values_per_slip(slip));
  }
}

TEST(SlipArtwork, ThreeUpValuesLieInTheirBoxesClearOfCaptions) {
  const SlipContent slip = widest_slip(false);
  ThreeUpSlips report;
  rr::RecordingSink sink;
  rr::ReportEngine engine(report.ReportLayout());
  engine.set_sink(&sink);
  for (int i = 0; i < 3; ++i) report.Print(engine, 1, slip);
  ASSERT_TRUE(engine.finish());
  ASSERT_EQ(sink.all_pages().size(), 1u);
  check_page(*sink.all_pages()[0], testing::artwork({{T4ESlipForm4(), {kForm4Place.x, kForm4Place.y}}}),
             3 * values_per_slip(slip));
}

// Every line, box and text of an image lies inside the image's size, and no
// two texts of it overlap.
void check_image(const rr::Drawing& drawing, int width, int height) {
  EXPECT_EQ(drawing.width, width);
  EXPECT_EQ(drawing.height, height);
  const rr::Rect frame{0, 0, width, height};
  std::vector<Extent> texts;
  for (const rr::Primitive& p : drawing.primitives) {
    if (const auto* t = std::get_if<rr::TextItem>(&p)) {
      const Extent e = extent_of(*t);
      EXPECT_TRUE(e.inside(frame)) << t->text << " at " << e.left << "," << e.top << ".." << e.right << "," << e.bottom;
      for (const Extent& other : texts) EXPECT_FALSE(e.overlaps(other)) << t->text;
      texts.push_back(e);
    } else if (const auto* b = std::get_if<rr::BoxItem>(&p)) {
      const Extent e{double(b->rect.x), double(b->rect.y), double(b->rect.right()), double(b->rect.bottom())};
      EXPECT_TRUE(e.inside(frame));
    } else if (const auto* l = std::get_if<rr::LineItem>(&p)) {
      for (const rr::Point& q : {l->from, l->to}) {
        EXPECT_GE(q.x, 0);
        EXPECT_LE(q.x, width);
        EXPECT_GE(q.y, 0);
        EXPECT_LE(q.y, height);
      }
    }
  }
  EXPECT_FALSE(texts.empty());
}

TEST(SlipArtwork, ImagesKeepToTheirSizes) {
  check_image(*T4ESlipForm23(), 7900, 6973);
  check_image(*T4ESlipForm4(), 7506, 10485);
  check_image(*T4ESlipText2E(), 7500, 3413);
  check_image(*T4ESlipText2F(), 7500, 3413);
}

// A caption that starts in a box ends in it: none runs over a box's border.
TEST(SlipArtwork, CaptionsStayInsideTheirBoxes) {
  for (const rr::SharedDrawing& image : {T4ESlipForm23(), T4ESlipForm4()}) {
    const auto boxes = bordered_boxes(image->primitives);
    for (const rr::Primitive& p : image->primitives) {
      const auto* t = std::get_if<rr::TextItem>(&p);
      if (t == nullptr) continue;
      const Extent e = extent_of(*t);
      for (const rr::BoxItem* b : boxes) EXPECT_FALSE(crosses(e, b->rect)) << t->text;
    }
  }
}

TEST(SlipArtwork, FacesCarryTheTitleTheBoxesAndTheCopyCaption) {
  const auto texts_of = [](const rr::Drawing& d) {
    std::vector<std::string> out;
    for (const rr::Primitive& p : d.primitives)
      if (const auto* t = std::get_if<rr::TextItem>(&p)) out.push_back(t->text);
    return out;
  };
  const auto count = [](const std::vector<std::string>& texts, const std::string& text) {
    return std::count(texts.begin(), texts.end(), text);
  };
  const auto two = texts_of(*T4ESlipForm23());
  const auto three = texts_of(*T4ESlipForm4());
  EXPECT_EQ(count(two, "Statement of Employment Insurance and Other Benefits"), 2);
  EXPECT_EQ(count(three, "Statement of Employment Insurance and Other Benefits"), 3);
  EXPECT_EQ(count(two, "\xC9tat des prestations d'assurance-emploi et autres prestations"), 2);
  EXPECT_EQ(count(two, "Keep this copy for your records"), 2);
  EXPECT_EQ(count(three, "To be kept by the employer or payer"), 3);
  EXPECT_EQ(count(three, "\xC0 conserver par l'employeur ou le payeur"), 3);
  EXPECT_EQ(count(two, "To be kept by the employer or payer"), 0);
  for (const char* number : {"7", "14", "15", "17", "20", "21", "22", "23", "12"}) EXPECT_EQ(count(two, number), 2) << number;
  EXPECT_EQ(count(two, "Other information (see the back)"), 2);
}

}  // namespace
}  // namespace brenvik::printing::slips
