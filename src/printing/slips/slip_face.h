#pragma once
// The face of one T4E slip as our own vector artwork: the bilingual title,
// the year and numbered boxes with their short English and French captions,
// the "Other information" box and amount pairs, the recipient's and the
// payer's name-and-address areas and the caption of the copy. Places are
// those of a slip band: x from the paper's left edge, y from the band's top,
// so the fields of SlipFieldPlaces() fall in their boxes.

#include <string_view>

#include "printing/slips/artwork_pen.h"

namespace brenvik::printing::slips {

// The caption of the copy under the slip, English and French.
struct CopyCaption {
  std::string_view english;
  std::string_view french;
};

inline constexpr CopyCaption kRecipientCopy{"Keep this copy for your records",
                                            "Conservez cette copie dans vos dossiers"};
inline constexpr CopyCaption kPayerCopy{"To be kept by the employer or payer",
                                        "À conserver par l'employeur ou le payeur"};

// The slip's extent in band places: every line and text of the face lies in it.
inline constexpr runtime::report::Rect kSlipFaceExtent{540, 50, 7420, 3120};

void DrawSlipFace(ArtworkPen& pen, const CopyCaption& copy);

}  // namespace brenvik::printing::slips
