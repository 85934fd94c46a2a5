#include "printing/slips/two_up_slips.h"

#include "printing/slips/slip_fields.h"
#include "printing/slips/slip_images.h"

namespace brenvik::printing::slips {

namespace rr = runtime::report;

namespace {

constexpr int kBodyTop = 260;
// The second slip of a page needs only the room down to the notes: its band
// is that high, so that it always fits below the first.
constexpr int kSecondSlipHeight = kNotesPlace.y - kBodyTop - kTwoUpPitch;

rr::Band slip_band(const char* name, int height, const SlipContent* slip) {
  rr::Band band;
  band.name = name;
  band.height = height;
  band.font = SlipFont();
  AddSlipFields(band, slip);
  return band;
}

}  // namespace

TwoUpSlips::TwoUpSlips() {
  layout_.font = SlipFont();
  // The body ends at the paper's foot: no band can run over it.
  layout_.body = rr::Rect{0, kBodyTop, rr::kLetterWidth, rr::kLetterHeight - kBodyTop};

  rr::Band form;
  form.name = "Form";
  form.place = kForm23Place;
  form.add(rr::drawing_control(rr::Point{0, 0}, T4ESlipForm23())).named("T4ESlipForm23");
  layout_.form = std::move(form);

  rr::Band notes;
  notes.name = "Notes";
  notes.place = kNotesPlace;
  notes.add(rr::drawing_control(rr::Point{0, 0}, T4ESlipText2E())).named("T4ESlipText2E");
  notes.add(rr::drawing_control(rr::Point{0, 0}, T4ESlipText2F())).named("T4ESlipText2F").starts_hidden();
  layout_.page_footer = std::move(notes);

  layout_.add_detail(slip_band("Slip", kTwoUpPitch, &slip_), 0);
  rr::Band second = slip_band("SecondSlip", kSecondSlipHeight, &slip_);
  second.page_after = rr::PageBreak::continue_numbering();
  layout_.add_detail(std::move(second), 0);
}

void TwoUpSlips::Print(rr::ReportEngine& engine, const SlipContent& slip) {
  slip_ = slip;
  rr::Band& first = layout_.detail("Slip");
  rr::Band& second = layout_.detail("SecondSlip");
  SetLineFonts(first, slip_);
  SetLineFonts(second, slip_);
  layout_.page_footer->control("T4ESlipText2E").hidden = slip_.french;
  layout_.page_footer->control("T4ESlipText2F").hidden = !slip_.french;
  engine.print(first);
  engine.print(second);
  // The page ends now, while its footer still shows this recipient's notes.
  engine.end_last_page();
}

}  // namespace brenvik::printing::slips
