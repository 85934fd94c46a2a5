#pragma once
// The four images the slip reports print over: made once, by our own code,
// as vector drawings.
//
//   T4ESlipForm23   two slip faces, each with the recipient copy's caption,
//                   for the recipient copy two to a page;
//   T4ESlipText2E,  the recipient's notes in English and in French, under
//   T4ESlipText2F   the two slips of the recipient copy;
//   T4ESlipForm4    three slip faces with the caption of the copy the payer
//                   keeps, for the copies three to a page.
//
// Each face lies where the fields of a slip band fall on it: the images'
// places on the page and the slips' pitch below are the reports' own.

#include "runtime/report/drawing.h"

namespace brenvik::printing::slips {

inline constexpr runtime::report::Rect kForm23Place{300, 260, 7900, 6973};
inline constexpr runtime::report::Rect kNotesPlace{500, 7329, 7500, 3413};
inline constexpr runtime::report::Rect kForm4Place{500, 260, 7506, 10485};
// Distance between the tops of two slips on a page.
inline constexpr int kTwoUpPitch = 3740;
inline constexpr int kThreeUpPitch = 3531;

runtime::report::SharedDrawing T4ESlipForm23();
runtime::report::SharedDrawing T4ESlipText2E();
runtime::report::SharedDrawing T4ESlipText2F();
runtime::report::SharedDrawing T4ESlipForm4();

}  // namespace brenvik::printing::slips
