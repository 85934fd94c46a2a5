/*
 * Builds the progress dialog and words the figures shown in it. The listing frame opens the window
 * from the spec, then updates the bar and the text line by their control ids while it reads.
 */
#include "printing/listing_progress.h"

#include <algorithm>
#include <cstdio>

namespace brenvik::printing {
namespace {

runtime::Control placed(runtime::Control c, int x, int y, int width, int height) {
  c.position = runtime::ControlPosition{x, y, width, height};
  return c;
}

}  // namespace

runtime::WindowSpec ListingProgressSpec(const std::string& title, const std::string& user_line,
                                        const std::string& progress_text) {
  using runtime::ControlKind;
  using runtime::make_control;
  runtime::WindowSpec spec;
  spec.title = title;
  spec.kind = runtime::WindowKind::dialog;
  spec.modal = true;
  spec.size = runtime::WindowSize{162, 64};
  runtime::Control bar = placed(make_control(kProgressBar, ControlKind::progress), 8, 6, 146, 10);
  // The bar's range matches what PercentRead answers, so the frame sets that result as progress
  // unscaled.
  bar.range_low = 0;
  bar.range_high = 100;
  runtime::Control big = placed(make_control(kProgressBigText, ControlKind::label), 8, 18, 146, 12);
  big.font = runtime::ControlFont{{}, 12, true, false};
  runtime::Control cancel = placed(make_control(kProgressCancel, ControlKind::button, "Cancel"), 110, 44, 44, 14);
  cancel.escape_button = true;
  spec.controls = {
      bar,
      big,
      placed(make_control(kProgressUserLine, ControlKind::label, user_line), 8, 32, 146, 8),
      placed(make_control(kProgressText, ControlKind::label, progress_text), 8, 46, 96, 8),
      cancel,
  };
  return spec;
}

int PercentRead(long read, long to_read) {
  if (to_read <= 0 || read <= 0) return 0;
  // Widened before the multiplication, because a 32-bit long would overflow above 21,474,836
  // records. The division truncates: 50 of 700 gives 5000 / 700 = 7.
  const long long percent = static_cast<long long>(read) * 100 / to_read;
  // More records read than were counted, say 120 of 100, still shows 100.
  return static_cast<int>(std::min<long long>(percent, 100));
}

std::string PercentText(int percent, const std::string& text) {
  char number[16];
  // Padding keeps the width steady from 0 to 100; the text must bring its own percent sign.
  std::snprintf(number, sizeof number, "%3d", percent);
  return number + text;
}

std::string RecordsText(long read, const std::string& text) { return std::to_string(read) + "  " + text; }

}  // namespace brenvik::printing
