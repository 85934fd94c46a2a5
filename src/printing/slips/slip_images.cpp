#include "printing/slips/slip_images.h"

#include <memory>

#include "printing/slips/slip_face.h"
#include "printing/slips/slip_notes.h"

namespace brenvik::printing::slips {

namespace rr = runtime::report;

namespace {

// `faces` slip faces `pitch` apart, in an image placed at `place` on the
// page whose body (and first slip band) starts at the image's top.
rr::SharedDrawing faces(const rr::Rect& place, int count, int pitch, const CopyCaption& copy) {
  auto drawing = std::make_shared<rr::Drawing>();
  drawing->width = place.width;
  drawing->height = place.height;
  for (int i = 0; i < count; ++i) {
    ArtworkPen pen(*drawing, rr::Point{-place.x, i * pitch});
    DrawSlipFace(pen, copy);
  }
  return drawing;
}

}  // namespace

rr::SharedDrawing T4ESlipForm23() {
  static const rr::SharedDrawing drawing = faces(kForm23Place, 2, kTwoUpPitch, kRecipientCopy);
  return drawing;
}

rr::SharedDrawing T4ESlipForm4() {
  static const rr::SharedDrawing drawing = faces(kForm4Place, 3, kThreeUpPitch, kPayerCopy);
  return drawing;
}

rr::SharedDrawing T4ESlipText2E() {
  static const rr::SharedDrawing drawing = std::make_shared<const rr::Drawing>(DrawSlipNotes(false));
  return drawing;
}

rr::SharedDrawing T4ESlipText2F() {
  static const rr::SharedDrawing drawing = std::make_shared<const rr::Drawing>(DrawSlipNotes(true));
  return drawing;
}

}  // namespace brenvik::printing::slips
