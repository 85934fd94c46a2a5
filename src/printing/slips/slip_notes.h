#pragma once
// The recipient's notes printed under the two slips of the recipient copy:
// what each box means and what to do with the slip, in our own words, one
// drawing in English and one in French, with a chart of the boxes.

#include "runtime/report/drawing.h"

namespace brenvik::printing::slips {

inline constexpr int kNotesWidth = 7500;
inline constexpr int kNotesHeight = 3413;

runtime::report::Drawing DrawSlipNotes(bool french);

}  // namespace brenvik::printing::slips
