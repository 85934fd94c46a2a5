/*
 * Places, formats and checks the values of one slip, all from a single table of fields that is
 * built on first use. AddSlipFields turns the table into named controls of a band; ShowSlipData
 * and SetLineFonts later find those controls by name, so it must run before them. Each control
 * holds a pointer to the slip and asks SlipFieldText for its text, which takes the value from
 * SlipFieldValue and puts it through the field's picture. FieldsTooWide uses the same values and
 * pictures to tell whether a number fits.
 */
#include "printing/slips/slip_fields.h"

#include <algorithm>
#include <stdexcept>

#include "printing/slips/font_widths.h"
#include "runtime/picture.h"
#include "runtime/report/value_text.h"

namespace brenvik::printing::slips {

namespace rr = runtime::report;

namespace {

using A = rr::Alignment;
using F = SlipField;

constexpr int kLine = 160;  // a line of the band's font
const rr::Font kArial10{"Arial", 10, false, false};
const rr::Font kStampFont{"Arial", 12, true, false};

// Amounts of the numbered boxes: twelve positions, two places, a leading
// minus; box 14 shows 0.00, the others are blank when zero.
constexpr const char* kAmount = "@n-12.2B";
constexpr const char* kTotalAmount = "@n-12.2";
constexpr const char* kOtherAmount = "@n-10.2B";
constexpr const char* kOtherBox = "@n2B";
// The repayment rate runs from 0 to 100: three positions, so that 100 is
// never cut to two.
constexpr const char* kRate = "@n3";

// Courier New at 10 points sets twelve characters to the inch, about 83.3 each: twelve take 1000,
// ten about 833, two about 167 and forty-five 3750. A longer picture needs a wider field.
constexpr int kAmountWidth = 1000;  // twelve characters of the band's font
constexpr int kOtherAmountWidth = 840;
constexpr int kOtherBoxWidth = 170;
constexpr int kRecipientWidth = 3750;  // 45 characters
constexpr int kPayerWidth = 3150;      // to the slip's right edge
constexpr int kPayerX = 4850;
// Where the payer's lines must end: inside the payer's area of the artwork.
constexpr int kPayerAreaRight = 7940;

// Enumerators and control names are derived by adding the loop index to the first of a group, so
// each group in SlipField must stay consecutive and in order. The table's order is also the order
// in which FieldsTooWide reports boxes.
std::vector<SlipFieldPlace> make_places() {
  std::vector<SlipFieldPlace> p{
      {F::year, "Year", {600, 530, 430, kLine}, "", A::centre, kArial10, true, "Year"},
      {F::box_07, "Box07", {1310, 530, 250, kLine}, kRate, A::right, std::nullopt, true, "7"},
      {F::box_14, "Box14", {1900, 530, kAmountWidth, kLine}, kTotalAmount, A::right, std::nullopt, true, "14"},
      {F::box_15, "Box15", {3200, 530, kAmountWidth, kLine}, kAmount, A::right, std::nullopt, true, "15"},
      {F::box_17, "Box17", {4400, 530, kAmountWidth, kLine}, kAmount, A::right, std::nullopt, true, "17"},
      {F::box_20, "Box20", {5600, 530, kAmountWidth, kLine}, kAmount, A::right, std::nullopt, true, "20"},
      {F::box_21, "Box21", {6800, 530, kAmountWidth, kLine}, kAmount, A::right, std::nullopt, true, "21"},
      {F::box_22, "Box22", {600, 1030, kAmountWidth, kLine}, kAmount, A::right, std::nullopt, true, "22"},
      {F::box_23, "Box23", {1900, 1030, kAmountWidth, kLine}, kAmount, A::right, std::nullopt, true, "23"},
      {F::sin, "Sin", {3450, 1030, 920, kLine}, "", A::left, std::nullopt, true, "12"},
  };
  // The other-information pairs: the left column's rows step a little
  // leftwards, as the artwork's box cells do.
  constexpr int kRows[3] = {1120, 1287, 1447};
  constexpr int kLeftBoxX[3] = {4790, 4780, 4770};
  static const char* const kBoxNames[6] = {"OtherBox1", "OtherBox2", "OtherBox3", "OtherBox4", "OtherBox5", "OtherBox6"};
  static const char* const kAmountNames[6] = {"OtherAmount1", "OtherAmount2", "OtherAmount3",
                                              "OtherAmount4", "OtherAmount5", "OtherAmount6"};
  static const char* const kPairNames[6] = {"Other 1", "Other 2", "Other 3", "Other 4", "Other 5", "Other 6"};
  for (int i = 0; i < 6; ++i) {
    // Pairs 1 to 3 go down the left column and 4 to 6 down the right: i = 4 gives row 4 % 3 = 1,
    // at 1287, and x 6500.
    const int row = kRows[i % 3];
    const int box_x = i < 3 ? kLeftBoxX[i] : 6500;
    p.push_back({static_cast<F>(static_cast<int>(F::other_box_1) + i), kBoxNames[i], {box_x, row, kOtherBoxWidth, kLine},
                 kOtherBox, A::right, std::nullopt, true, kPairNames[i]});
  }
  for (int i = 0; i < 6; ++i) {
    const int row = kRows[i % 3];
    const int amount_x = i < 3 ? 5200 : 6900;
    p.push_back({static_cast<F>(static_cast<int>(F::other_amount_1) + i), kAmountNames[i],
                 {amount_x, row, kOtherAmountWidth, kLine}, kOtherAmount, A::right, std::nullopt, true, kPairNames[i]});
  }
  // The one entry with `data` false, so ShowSlipData passes it by. It lies in the gap between the
  // second row of cells, which ends at 1240, and the recipient's area, which starts at 1790.
  p.push_back({F::stamp, "Stamp", {2110, 1540, 1200, 200}, "", A::centre, kStampFont, false, "Stamp"});
  static const char* const kRecipientNames[6] = {"Recipient1", "Recipient2", "Recipient3",
                                                 "Recipient4", "Recipient5", "Recipient6"};
  for (int i = 0; i < 6; ++i)
    p.push_back({static_cast<F>(static_cast<int>(F::recipient_1) + i), kRecipientNames[i],
                 {750, 2010 + 150 * i, kRecipientWidth, kLine}, "", A::left, std::nullopt, true, "Recipient"});
  static const char* const kPayerNames[5] = {"Payer1", "Payer2", "Payer3", "Payer4", "Payer5"};
  for (int i = 0; i < 5; ++i)
    p.push_back({static_cast<F>(static_cast<int>(F::payer_1) + i), kPayerNames[i],
                 {kPayerX, 2010 + 150 * i, kPayerWidth, kLine}, "", A::left, std::nullopt, true, "Payer"});
  return p;
}

const std::vector<SlipFieldPlace>& places() {
  // Built once, at the first call, and never changed afterwards, so the span and references handed
  // out stay valid for the rest of the run.
  static const std::vector<SlipFieldPlace> table = make_places();
  return table;
}

// Whole numbers are wrapped as Decimal because FieldsTooWide reads the value of every field with a
// picture as a Decimal; another type there would make std::get throw.
rr::FieldValue number(std::int64_t value) { return Decimal::from_int(value); }

}  // namespace

std::span<const SlipFieldPlace> SlipFieldPlaces() { return places(); }

const SlipFieldPlace& SlipFieldPlaceOf(SlipField field) {
  for (const SlipFieldPlace& place : places())
    if (place.field == field) return place;
  // Reached only when an enumerator was added to SlipField without an entry in make_places().
  throw std::logic_error("slip field without a place");
}

rr::Font SlipFont() { return rr::Font{"Courier New", 10, false, false}; }
rr::Font SmallNameFont() { return rr::Font{"Courier New", 9, false, false}; }

std::string SinText(std::int64_t sin) {
  if (sin == 0) return {};
  // Eleven marks fill the same width as 999-999-999. The range check also keeps the text at nine
  // digits or fewer, without which 9 - digits.size() below would wrap round.
  if (sin < 0 || sin > 999'999'999) return std::string(11, '#');
  std::string digits = std::to_string(sin);
  // 1234567 becomes 001234567 and prints as 001-234-567.
  digits.insert(0, 9 - digits.size(), '0');
  return digits.substr(0, 3) + "-" + digits.substr(3, 3) + "-" + digits.substr(6, 3);
}

// The grouped fields are found by their distance from the group's first enumerator: other_amount_3
// reads other.amount[2]. The groups must therefore be no longer than the arrays of SlipContent. A
// new single field needs a case in the switch, or it ends in the throw below.
rr::FieldValue SlipFieldValue(const SlipContent& s, SlipField field) {
  const int f = static_cast<int>(field);
  if (field >= F::other_box_1 && field <= F::other_box_6)
    return number(s.other.box[static_cast<std::size_t>(f - static_cast<int>(F::other_box_1))]);
  if (field >= F::other_amount_1 && field <= F::other_amount_6)
    return s.other.amount[static_cast<std::size_t>(f - static_cast<int>(F::other_amount_1))];
  if (field >= F::recipient_1 && field <= F::recipient_6)
    return s.recipient[static_cast<std::size_t>(f - static_cast<int>(F::recipient_1))];
  if (field >= F::payer_1 && field <= F::payer_5)
    return s.payer[static_cast<std::size_t>(f - static_cast<int>(F::payer_1))];
  switch (field) {
    case F::year: return s.year;
    case F::box_07: return number(s.box_07);
    case F::box_14: return s.box_14;
    case F::box_15: return s.box_15;
    case F::box_17: return s.box_17;
    case F::box_20: return s.box_20;
    case F::box_21: return s.box_21;
    case F::box_22: return s.box_22;
    case F::box_23: return s.box_23;
    case F::sin: return SinText(s.sin);
    case F::stamp: return s.stamp;
    default: break;
  }
  throw std::logic_error("slip field without a value");
}

std::string SlipFieldText(const SlipContent& slip, SlipField field) {
  const SlipFieldPlace& place = SlipFieldPlaceOf(field);
  // A number's picture pads it to its width; the blanks before it would only
  // widen the text, never move where a right-aligned number ends.
  std::string text = rr::value_text(SlipFieldValue(slip, field), place.picture);
  // For an empty or all-blank text find_first_not_of gives npos, and the minimum with the size
  // then erases everything. Otherwise only leading blanks go; this applies to the text fields too.
  text.erase(0, std::min(text.size(), text.find_first_not_of(' ')));
  return text;
}

// Walks the table and names each box once. Fields with an empty picture are not checked here,
// apart from the social insurance number; names and addresses therefore never appear in the
// result.
std::vector<std::string> FieldsTooWide(const SlipContent& slip) {
  std::vector<std::string> boxes;
  for (const SlipFieldPlace& place : places()) {
    bool too_wide = false;
    if (place.field == F::sin) {
      // This number has no picture to overflow, so the test repeats the range in which SinText
      // prints digits.
      too_wide = slip.sin < 0 || slip.sin > 999'999'999;
    } else if (*place.picture != '\0') {
      const auto picture = runtime::Picture::parse(place.picture);
      const rr::FieldValue value = SlipFieldValue(slip, place.field);
      too_wide = picture && format_number(*picture, std::get<Decimal>(value)).overflow;
    }
    if (!too_wide) continue;
    std::string box = place.box;
    // "Other 2" means nothing to the operator, so an amount is named by the box number its pair
    // holds, for example "24".
    if (place.field >= F::other_amount_1 && place.field <= F::other_amount_6)
      box = std::to_string(slip.other.box[static_cast<std::size_t>(static_cast<int>(place.field) -
                                                                   static_cast<int>(F::other_amount_1))]);
    // Only the last name is compared, so a repeat is dropped when its fields follow each other in
    // the result.
    if (boxes.empty() || boxes.back() != box) boxes.push_back(std::move(box));
  }
  return boxes;
}

void AddSlipFields(rr::Band& band, const SlipContent* slip) {
  for (const SlipFieldPlace& place : places()) {
    const SlipField field = place.field;
    // The lambda keeps the pointer and reads the slip each time the text is asked for, so one
    // SlipContent can be refilled between bands. It must outlive the band's use of these controls.
    rr::Control& c = band.add(rr::value_control(place.rect, [slip, field] { return SlipFieldText(*slip, field); }));
    c.named(place.name).aligned(place.alignment);
    if (place.font) c.with_font(*place.font);
  }
}

// Sets the flag both ways, so a band hidden for a blank slip has to be shown again before the next
// filled one.
void ShowSlipData(rr::Band& band, bool shown) {
  for (const SlipFieldPlace& place : places())
    if (place.data) band.control(place.name).hidden = !shown;
}

// The line has 7940 - 4850 = 3090 to fit in. Forty characters take about 3333 at 10 points and
// 3000 at 9, so they print at 9. Size 8 is returned without measuring, as the loop stops there.
int PayerLinePoints(const std::string& line) {
  rr::Font font = SlipFont();
  for (; font.points > 8; --font.points)
    if (kPayerX + TextWidth(line, font) <= kPayerAreaRight) break;
  return font.points;
}

// Both outcomes set a font explicitly, since the controls are reused and would keep the last
// slip's size. The other recipient lines stay in the band's font.
void SetLineFonts(rr::Band& band, const SlipContent& slip) {
  band.control("Recipient1").with_font(slip.small_name_font ? SmallNameFont() : SlipFont());
  static const char* const kPayerNames[5] = {"Payer1", "Payer2", "Payer3", "Payer4", "Payer5"};
  for (std::size_t i = 0; i < slip.payer.size(); ++i) {
    rr::Font font = SlipFont();
    font.points = PayerLinePoints(slip.payer[i]);
    band.control(kPayerNames[i]).with_font(font);
  }
}

}  // namespace brenvik::printing::slips
