/*
 * Asks for a shift of the label print, prints tests as often as the user wants, then prints the
 * data. The window's answer travels as a string: AlignmentCode writes it, ReadAlignment parses it
 * and Moved adds the step to the running offsets. AlignAndPrint keeps those offsets in a local
 * variable and stores them only when the data are to be printed. A change is typed in inches,
 * checked in hundredths and applied in thousandths.
 */
#include "printing/labels/alignment.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "framework/error_reporter.h"
#include "framework/window_controller.h"
#include "printing/form_frame.h"
#include "printing/labels/label_settings.h"
#include "records/controls.h"
#include "records/interface_language.h"
#include "runtime/message_box.h"
#include "runtime/picture.h"

namespace brenvik::printing::labels {

namespace {

using framework::HandlerResult;

enum : int {
  kXLeft = 1,
  kXPos,
  kXRight,
  kYUp,
  kYPos,
  kYDown,
  kWarn,
  kBtnCancel,
  kBtnAlign,
  kBtnPrint,
  kClose,
};

// One picture formats the starting zero, serves the entries and reads the typed text back, so all
// three stay in step.
constexpr const char* kChangePicture = "@n-5.2";
constexpr std::uint32_t kRed = 0xFF0000;

// Both tables below fill this by position, so a new member needs its text at the same place in
// each.
struct Texts {
  const char *title, *left, *right, *up, *down, *warn, *cancel, *align, *print, *close;
};
constexpr Texts kEnglish{"Alignment - Change in Inches", "Left", "Right (+)", "Up", "Down (+)",
                         "Do not use cumulative values", "&Cancel", "Print &Xs && 9s", "Print &Data", "Close"};
// The literal is split after \xE9 because the e that follows is itself a hex digit and would be
// read as part of the escape.
constexpr Texts kFrench{"Alignement - Modification en pouces", "Gauche", "Droite (+)", "En haut", "En bas (+)",
                        "Ne pas utiliser des valeurs cumulatives", "&Annuler", "Imprimer des &X et des 9",
                        "Imprimer &donn\xE9" "es", "Fermer"};

runtime::WindowSpec AlignmentWindow(bool french) {
  using records::button;
  using records::entry;
  using records::prompt;
  const Texts& t = french ? kFrench : kEnglish;
  runtime::WindowSpec spec;
  spec.title = t.title;
  spec.modal = true;
  spec.size = {200, 96};
  std::vector<runtime::Control>& c = spec.controls;
  c.push_back(prompt(kXLeft, t.left, 8, 12, 40));
  c.push_back(entry(kXPos, "?L:XPOS", kChangePicture, 52, 10, 40));
  c.push_back(prompt(kXRight, t.right, 98, 12, 60));
  c.push_back(prompt(kYUp, t.up, 8, 32, 40));
  c.push_back(entry(kYPos, "?L:YPOS", kChangePicture, 52, 30, 40));
  c.push_back(prompt(kYDown, t.down, 98, 32, 60));
  runtime::Control warn = prompt(kWarn, t.warn, 8, 52, 184);
  warn.foreground = kRed;
  c.push_back(warn);
  runtime::Control cancel = button(kBtnCancel, t.cancel, 8, 72, 50);
  cancel.escape_button = true;
  c.push_back(cancel);
  // The French texts need other widths. Align ends at 62 + 44 = 106 with Print at 110, in English
  // at 126 with Print at 130; Print ends at 192 in both.
  c.push_back(button(kBtnAlign, t.align, 62, 72, french ? 44 : 64));
  runtime::Control print = button(kBtnPrint, t.print, french ? 110 : 130, 72, french ? 82 : 62);
  print.default_button = true;
  c.push_back(print);
  runtime::Control close = button(kClose, t.close, 150, 72, 40);
  close.hidden = true;
  c.push_back(close);
  return spec;
}

// The modal window behind FnAlignment. The language is read once, at construction, so its labels
// and its error message agree.
class Alignment final : public framework::WindowController {
 public:
  explicit Alignment(runtime::WindowSystem& system)
      : WindowController(system, "FnAlignment"), french_(records::interface_in_french()) {}

  const std::string& answer() const { return answer_; }

  HandlerResult SetUp() override {
    const HandlerResult base = WindowController::SetUp();
    if (base == HandlerResult::kStop) return base;
    OpenWindow(AlignmentWindow(french_));
    BindHelp(kFormsHelpFile, "Alignment.htm");
    const std::string zero =
        runtime::format_number(*runtime::Picture::parse(kChangePicture), runtime::Decimal::from_cents(0)).text;
    window().set_text(kXPos, zero);
    window().set_text(kYPos, zero);
    return HandlerResult::kGoOn;
  }

  HandlerResult TearDown() override {
    const HandlerResult result = WindowController::TearDown();
    BindHelp({}, {});
    return result;
  }

  HandlerResult HandleAccepted(const runtime::Event& event) override {
    // The base sees every accepted event, but its result is used only for controls not handled
    // below.
    const HandlerResult base = WindowController::HandleAccepted(event);
    switch (event.control) {
      case kBtnCancel: answer_ = kAlignmentCancel; return HandlerResult::kStop;
      case kBtnAlign:
      case kBtnPrint: {
        const std::optional<int> x = Change(kXPos);
        // The vertical change is read only when the horizontal one is valid. If either is refused,
        // the answer stays as it was and the window is not stopped, so the user can correct the
        // entry.
        const std::optional<int> y = x ? Change(kYPos) : std::nullopt;
        if (!x || !y) {
          Refuse();
          return HandlerResult::kDone;
        }
        answer_ = AlignmentCode(event.control == kBtnPrint, *x, *y);
        return HandlerResult::kStop;
      }
      case kClose: return HandlerResult::kStop;
      default: return base;
    }
  }

 private:
  // The change typed, in hundredths; nullopt outside -1.00 .. 1.00.
  std::optional<int> Change(int control) const {
    // Typing 0.25 gives 25 and -1.00 gives -100, which is still allowed, while 1.01 gives 101 and
    // is refused. Text that cannot be read as a number is refused too.
    const std::optional<runtime::Decimal> value =
        runtime::deformat_number(*runtime::Picture::parse(kChangePicture), window().control(control).text);
    if (!value) return std::nullopt;
    const std::optional<std::int64_t> cents = value->to_cents();
    if (!cents || *cents < -100 || *cents > 100) return std::nullopt;
    return static_cast<int>(*cents);
  }

  void Refuse() const {
    runtime::MessageBoxRequest box;
    box.icon = runtime::MessageIcon::exclamation;
    box.title = french_ ? "Alignement" : "Alignment";
    box.text = french_ ? "La modification doit \xEAtre entre -1,00 et 1,00 pouce."
                       : "A change must lie between -1.00 and 1.00 inch.";
    framework::error_reporter().Show(std::move(box));
  }

  const bool french_;
  // Starts as the cancel text, so closing the window without Align or Print reads as a cancel.
  std::string answer_ = kAlignmentCancel;
};

// Gives 0 when the setting is absent and keeps the value within 16 bits: 40000 becomes 32767. The
// tighter print limits are applied by Moved when the first step is added.
std::int16_t offset_setting(const char* key) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(LabelNumber(key, 0), -32768, 32767));
}

void tell(std::string title, std::string text) {
  runtime::MessageBoxRequest box;
  box.icon = runtime::MessageIcon::exclamation;
  box.title = std::move(title);
  box.text = std::move(text);
  framework::error_reporter().Show(std::move(box));
}

}  // namespace

std::string FnAlignment(runtime::WindowSystem& system) {
  Alignment window(system);
  window.Run();
  return window.answer();
}

// Printing the data with changes of 50 and -10 gives 500 + 3000 and -100 + 3000, so "135002900".
// The clamp keeps each field between 2000 and 4000, hence four digits without a sign.
std::string AlignmentCode(bool print_data, int x_hundredths, int y_hundredths) {
  x_hundredths = std::clamp(x_hundredths, -100, 100);
  y_hundredths = std::clamp(y_hundredths, -100, 100);
  char code[16];
  std::snprintf(code, sizeof code, "%c%04d%04d", print_data ? '1' : '0', x_hundredths * 10 + 3000,
                y_hundredths * 10 + 3000);
  return code;
}

std::optional<AlignmentStep> ReadAlignment(const std::string& answer) {
  // The cancel text is also nine characters long, so it is the first character that rejects it.
  if (answer.size() != 9 || (answer[0] != '0' && answer[0] != '1')) return std::nullopt;
  // With digits only, the stoi calls below cannot throw.
  if (answer.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  AlignmentStep step;
  step.print_data = answer[0] == '1';
  // Any four digits pass, so "0000" gives -3000; Moved keeps the resulting offset within its
  // limits.
  step.dx = std::stoi(answer.substr(1, 4)) - 3000;
  step.dy = std::stoi(answer.substr(5, 4)) - 3000;
  return step;
}

// An offset of 900 moved by 250 stops at 1000. The excess is not remembered, so a following step
// of -100 gives 900, not 1050.
Offsets Moved(Offsets offsets, const AlignmentStep& step) {
  offsets.x = std::clamp(offsets.x + step.dx, kMinXOffset, kMaxOffset);
  offsets.y = std::clamp(offsets.y + step.dy, kMinYOffset, kMaxOffset);
  return offsets;
}

LabelRunResult AlignAndPrint(runtime::WindowSystem& system, const LabelArguments& base, const LabelPrint& print,
                             const std::function<std::string()>& ask) {
  LabelRunResult run;
  Offsets offsets{offset_setting("LaserXpos"), offset_setting("LaserYpos")};
  // Captures the offsets by reference, so each print uses their current values. They fit 16 bits
  // because Moved has run before each call.
  const auto print_with = [&](bool test) {
    LabelArguments arguments = base;
    arguments.test = test;
    arguments.x_offset = static_cast<std::int16_t>(offsets.x);
    arguments.y_offset = static_cast<std::int16_t>(offsets.y);
    const LabelOutcome outcome = print(arguments);
    if (outcome.skip_not_saved)
      tell("Mailing Labels", "The position on the label sheet could not be saved in Norve.ini.\n"
                             "Check the Skip count before the next run.");
    return outcome;
  };
  for (;;) {
    // Each change adds to the last position printed: from 0, steps of 250 and then -100 leave the
    // offset at 150.
    const std::optional<AlignmentStep> step = ReadAlignment(ask ? ask() : FnAlignment(system));
    if (!step) {
      run.cancelled = true;
      return run;
    }
    offsets = Moved(offsets, *step);
    if (!step->print_data) {
      const LabelOutcome outcome = print_with(true);
      // Counted before the failure check, so a test print that failed is included.
      ++run.test_prints;
      if (outcome.print_failed) {
        run.failed = true;
        return run;
      }
      continue;
    }
    std::error_code error;
    // If the first write fails, the second is not tried, and the message carries the error of the
    // one that failed. A failed save only warns, and the data still print at the chosen offsets.
    if (!PutLabelSetting("LaserXpos", offsets.x, error) || !PutLabelSetting("LaserYpos", offsets.y, error))
      tell("Mailing Labels", "The print position could not be saved in Norve.ini.\n" + error.message());
    const LabelOutcome outcome = print_with(false);
    run.failed = outcome.print_failed;
    run.printed = outcome.printed;
    return run;
  }
}

}  // namespace brenvik::printing::labels
