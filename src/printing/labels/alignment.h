#pragma once
// Lining the print up with the label sheet before the labels print.
//
// FnAlignment asks for one change of the print position, in inches
// (-1.00 to 1.00, positive to the right and down), relative to the last
// print ("Do not use cumulative values"), and what to do next. Its answer is
// nine characters: "Cancel" (padded), or the choice ("0" print test labels,
// "1" print the data) followed by the two changes as four digits each, the
// change in thousandths plus 3000 (0.25 to the left gives 2750).
//
// The alignment loop of a label run starts from the offsets kept in section
// "Labels" (LaserXpos, LaserYpos, thousandths of an inch), adds each change,
// keeping the horizontal offset within -250 .. 1000 and the vertical one
// within -198 .. 1000, prints test labels until the user asks for the data,
// then keeps the offsets and prints. Cancel ends the run and keeps nothing
// (test labels printed stay printed). A print job that fails ends the run:
// the user was told, and it is never taken for printed.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "printing/labels/label_forms.h"
#include "runtime/window_system.h"

namespace brenvik::printing::labels {

inline constexpr const char* kAlignmentCancel = "Cancel   ";
inline constexpr int kMinXOffset = -250;
inline constexpr int kMinYOffset = -198;
inline constexpr int kMaxOffset = 1000;

std::string FnAlignment(runtime::WindowSystem& system);

// The answer's code for a choice and two changes in hundredths of an inch
// (each within -100 .. 100).
std::string AlignmentCode(bool print_data, int x_hundredths, int y_hundredths);

// What an answer asks for: nullopt for Cancel (or an answer that is no code).
struct AlignmentStep {
  bool print_data = false;
  int dx = 0;  // thousandths of an inch
  int dy = 0;
};
std::optional<AlignmentStep> ReadAlignment(const std::string& answer);

// The offsets after a step, kept within their limits.
struct Offsets {
  int x = 0;
  int y = 0;
  friend bool operator==(const Offsets&, const Offsets&) = default;
};
Offsets Moved(Offsets offsets, const AlignmentStep& step);

// How a label run ended.
struct LabelRunResult {
  int test_prints = 0;
  bool printed = false;    // the data were printed (completed or cancelled part way)
  bool cancelled = false;  // ended at the alignment window
  bool failed = false;     // a print job failed
};

// One print of the run: the report procedure with these arguments.
using LabelPrint = std::function<LabelOutcome(const LabelArguments&)>;

// The loop; `base` holds the tray, tag count and printer. `ask` stands for
// FnAlignment when given.
LabelRunResult AlignAndPrint(runtime::WindowSystem& system, const LabelArguments& base, const LabelPrint& print,
                             const std::function<std::string()>& ask = {});

}  // namespace brenvik::printing::labels
