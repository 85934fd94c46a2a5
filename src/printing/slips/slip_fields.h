#pragma once
// The fields of one slip: where each prints in its band (thousandths of an
// inch from the band's top-left corner), through which picture, in which
// font, and the value it shows of a SlipContent. The two-to-a-page and
// three-to-a-page copies share this one table, so their slips agree.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "printing/slips/slip_content.h"
#include "runtime/report/layout.h"

namespace brenvik::printing::slips {

enum class SlipField : std::uint8_t {
  year, box_07, box_14, box_15, box_17, box_20, box_21, box_22, box_23, sin,
  other_box_1, other_box_2, other_box_3, other_box_4, other_box_5, other_box_6,
  other_amount_1, other_amount_2, other_amount_3, other_amount_4, other_amount_5, other_amount_6,
  stamp,
  recipient_1, recipient_2, recipient_3, recipient_4, recipient_5, recipient_6,
  payer_1, payer_2, payer_3, payer_4, payer_5,
};

struct SlipFieldPlace {
  SlipField field;
  const char* name;  // the control's name in the band
  runtime::report::Rect rect;
  const char* picture;  // "" for texts
  runtime::report::Alignment alignment;
  std::optional<runtime::report::Font> font;  // none: the band's font
  // A data field: hidden on the blank slips that complete a payer's page
  // (the stamp is not).
  bool data = true;
  // The box the field belongs to on the slip ("14", "Year"); for the
  // other-information pairs "Other 1" to "Other 6", which FieldsTooWide
  // names by the box number the pair holds.
  const char* box;
};

std::span<const SlipFieldPlace> SlipFieldPlaces();
const SlipFieldPlace& SlipFieldPlaceOf(SlipField field);

// The band's font and the recipient name's smaller size.
runtime::report::Font SlipFont();
runtime::report::Font SmallNameFont();

// The value the field shows for `slip`, before its picture.
runtime::report::FieldValue SlipFieldValue(const SlipContent& slip, SlipField field);

// The field's text as it prints: through its picture, without the blanks
// the picture puts around it.
std::string SlipFieldText(const SlipContent& slip, SlipField field);

// The slip's number as printed: nine digits with leading zeros, as
// 999-999-999; blank for 0.
std::string SinText(std::int64_t sin);

// The numbers of the boxes whose value does not fit its picture (they would
// print as '#' marks or cut): such a slip must not be printed.
std::vector<std::string> FieldsTooWide(const SlipContent& slip);

// Adds the slip's fields to `band`, each reading `*slip` when the band prints.
void AddSlipFields(runtime::report::Band& band, const SlipContent* slip);

// Hides or shows every data field of the band (the stamp stays as it is).
void ShowSlipData(runtime::report::Band& band, bool shown);

// The size a payer line prints in: the band's 10 points, or 9 or 8 when the
// line would run past the payer's area (a long city with its province and
// postal code); never below 8.
int PayerLinePoints(const std::string& line);

// The recipient name's and the payer lines' sizes, set for every slip so
// that none is carried over from the slip before.
void SetLineFonts(runtime::report::Band& band, const SlipContent& slip);

}  // namespace brenvik::printing::slips
