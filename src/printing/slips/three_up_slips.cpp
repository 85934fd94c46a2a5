/*
 * Lays out the three-up page once, then prints slips through a single band whose fields read
 * `slip_`. Print copies each slip into that member before handing the band to the engine, and
 * counts the slips since the payer last changed to know how much of a page is left to fill.
 */
#include "printing/slips/three_up_slips.h"

#include "printing/slips/slip_fields.h"
#include "printing/slips/slip_images.h"

namespace brenvik::printing::slips {

namespace rr = runtime::report;

namespace {

constexpr int kBodyTop = 260;
// Must agree with the number of kThreeUpPitch bands that fit in the body: the band sets no page
// break of its own.
constexpr int kSlipsPerPage = 3;

}  // namespace

ThreeUpSlips::ThreeUpSlips() {
  layout_.font = SlipFont();
  layout_.body = rr::Rect{0, kBodyTop, rr::kLetterWidth, rr::kLetterHeight - kBodyTop};

  rr::Band form;
  form.name = "Form";
  form.place = kForm4Place;
  form.add(rr::drawing_control(rr::Point{0, 0}, T4ESlipForm4())).named("T4ESlipForm4");
  layout_.form = std::move(form);

  rr::Band band;
  band.name = "Slip";
  band.height = kThreeUpPitch;
  band.font = SlipFont();
  // The band keeps the address of `slip_`, which ties the layout to this object.
  AddSlipFields(band, &slip_);
  layout_.add_detail(std::move(band), 0);
}

void ThreeUpSlips::Print(rr::ReportEngine& engine, std::int64_t payer, const SlipContent& slip) {
  rr::Band& band = layout_.detail("Slip");
  if (payer != last_payer_) {
    // A payer with 4 slips leaves 4 % 3 = 1, so the loop runs for 1 and 2 and prints two blanks; 3
    // or 6 slips need none. The very first slip finds a count of 0 and adds none either.
    if (since_payer_change_ % kSlipsPerPage != 0) {
      ShowSlipData(band, false);
      for (long i = since_payer_change_ % kSlipsPerPage; i < kSlipsPerPage; ++i) {
        engine.print(band);
        ++blanks_;
      }
      // The data must show again before the new payer's first slip, which uses the same band.
      ShowSlipData(band, true);
    }
    since_payer_change_ = 0;
  }
  last_payer_ = payer;
  slip_ = slip;
  SetLineFonts(band, slip_);
  ++since_payer_change_;
  engine.print(band);
}

}  // namespace brenvik::printing::slips
