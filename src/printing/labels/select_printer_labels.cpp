/*
 * Shows the set-up window of a label run and saves its choice. SetUp fills the controls from the
 * settings, the event handlers keep label type, printer and tray in step, and Accept checks the
 * entries and writes them when Continue is pressed. The choice itself reaches the print run
 * through the settings file; the caller gets back just 1 for Continue or 0 otherwise. The printer
 * and tray live in members, with the display fields showing them.
 */
#include "printing/labels/select_printer_labels.h"

#include <optional>
#include <utility>
#include <vector>

#include "framework/error_reporter.h"
#include "framework/record_form.h"
#include "framework/window_controller.h"
#include "printing/form_frame.h"
#include "printing/labels/label_settings.h"
#include "printing/labels/label_sheet.h"
#include "printing/select_printer.h"
#include "records/controls.h"
#include "records/interface_language.h"
#include "runtime/message_box.h"
#include "runtime/picture.h"
#include "runtime/report/print_requests.h"
#include "runtime/settings_file.h"

namespace brenvik::printing::labels {

namespace {

using framework::HandlerResult;

// Numbering starts at 1. The group ids also serve as parents of the controls inside them.
enum : int {
  kFormGroup = 1,
  kFormType,
  kLabelsGroup,
  kSlipT4E,
  kOnFile,
  kExtraPrompt,
  kExtraQty,
  kSkipPrompt,
  kSkipQty,
  kPrinterGroup,
  kSelect,
  kCurrentGroup,
  kPrinterPrompt,
  kPrinterSelected,
  kTrayPrompt,
  kPaperTray,
  kPaperPrompt,
  kPaperSize,
  kContinue,
  kCancel,
};

// Used to show a count and to read it back, so both directions agree on the format.
constexpr const char* kCountPicture = "@n4";
constexpr int kExclamationSound = 48;
constexpr std::size_t kTrayNameLength = 30;

// Both jobs share this layout and differ in the title; SetUp disables the extras entry for
// recipients.
runtime::WindowSpec LabelChoiceWindow(bool payer) {
  using records::button;
  using records::display;
  using records::entry;
  using records::group;
  using records::placed;
  using records::prompt;
  runtime::WindowSpec spec;
  spec.title = payer ? "Mailing Labels - Payer" : "Mailing Labels - Recipient";
  spec.modal = true;
  spec.size = {363, 153};
  std::vector<runtime::Control>& c = spec.controls;
  c.push_back(group(kFormGroup, "Form data", 6, 4, 164, 36));
  runtime::Control list =
      placed(runtime::make_control(kFormType, runtime::ControlKind::combo), 16, 18, 144, 12, kFormGroup);
  list.use = "?FORMTYPE";
  // List positions count from 1 and double as label types, so the order of kSheetNames must stay
  // type 1, then type 2.
  list.items = {kSheetNames[0], kSheetNames[1]};
  list.selection = 1;
  c.push_back(list);
  c.push_back(group(kLabelsGroup, "Labels to print", 6, 44, 164, 84));
  runtime::Control t4e =
      placed(runtime::make_control(kSlipT4E, runtime::ControlKind::check, "T4E slips"), 16, 58, 140, 10, kLabelsGroup);
  t4e.use = "?SLIPT4E";
  c.push_back(t4e);
  runtime::Control on_file =
      placed(runtime::make_control(kOnFile, runtime::ControlKind::check, "On file"), 16, 72, 140, 10, kLabelsGroup);
  on_file.use = "?ONFILE";
  c.push_back(on_file);
  c.push_back(prompt(kExtraPrompt, "Extras", 16, 90, 50, kLabelsGroup));
  c.push_back(entry(kExtraQty, "?EXTRAQTY", kCountPicture, 70, 88, 30, kLabelsGroup));
  c.push_back(prompt(kSkipPrompt, "Skip", 16, 108, 50, kLabelsGroup));
  c.push_back(entry(kSkipQty, "?SKIPQTY", kCountPicture, 70, 106, 30, kLabelsGroup));
  c.push_back(group(kPrinterGroup, "Printer", 176, 4, 181, 124));
  runtime::Control select = button(kSelect, "&Select a Different One", 186, 18, 110);
  select.parent = kPrinterGroup;
  c.push_back(select);
  runtime::Control current = group(kCurrentGroup, "Current selection", 182, 40, 169, 82);
  current.parent = kPrinterGroup;
  c.push_back(current);
  c.push_back(prompt(kPrinterPrompt, "Printer", 188, 54, 50, kCurrentGroup));
  c.push_back(display(kPrinterSelected, "?PRINTERSELECTED", "", 240, 53, 105, kCurrentGroup));
  c.push_back(prompt(kTrayPrompt, "Paper tray", 188, 74, 50, kCurrentGroup));
  c.push_back(display(kPaperTray, "?PAPERTRAY", "", 240, 73, 105, kCurrentGroup));
  c.push_back(prompt(kPaperPrompt, "Paper used is", 188, 94, 50, kCurrentGroup));
  c.push_back(display(kPaperSize, "?PAPERSIZE", "", 240, 93, 105, kCurrentGroup));
  runtime::Control cont = button(kContinue, "&Continue", 246, 134, 52);
  cont.default_button = true;
  c.push_back(cont);
  runtime::Control cancel = button(kCancel, "Cancel", 304, 134, 52);
  cancel.escape_button = true;
  c.push_back(cancel);
  return spec;
}

std::string clipped(std::string text, std::size_t length) {
  if (text.size() > length) text.resize(length);
  return text;
}

// The parsed picture is used without a check, which holds as long as kCountPicture is a valid
// picture.
std::string count_text(std::int64_t value) {
  return runtime::format_number(*runtime::Picture::parse(kCountPicture), runtime::Decimal::from_int(value)).text;
}

// A count typed in an entry: a whole number from 0 to 9999.
std::optional<int> count_of(const std::string& text) {
  const std::optional<runtime::Decimal> value = runtime::deformat_number(*runtime::Picture::parse(kCountPicture), text);
  if (!value) return std::nullopt;
  const std::string plain = value->to_string();
  // Digits only, so a sign or a decimal point is refused: "-5" and "12.5" give nothing. The limit
  // of four characters sets the top at 9999 and keeps stoi within range.
  if (plain.empty() || plain.find_first_not_of("0123456789") != std::string::npos || plain.size() > 4)
    return std::nullopt;
  return std::stoi(plain);
}

// Modal set-up window for one job. result_ stays 0 on every way out except an accepted Continue.
class SelectPrinterLabels final : public framework::WindowController {
 public:
  SelectPrinterLabels(runtime::WindowSystem& system, std::int16_t job)
      : WindowController(system, "FnSelectPrinterLabels"),
        payer_(job == kPayerLabelsJob),
        french_(records::interface_in_french()) {}

  std::int32_t result() const { return result_; }

  HandlerResult SetUp() override {
    const HandlerResult base = WindowController::SetUp();
    if (base == HandlerResult::kStop) return base;
    result_ = 0;
    SetResponseButtons(kContinue, kCancel);
    OpenWindow(LabelChoiceWindow(payer_));
    BindHelp(kFormsHelpFile, "Mailing_Labels.htm");
    runtime::Window& w = window();

    // Uses the same reader as the print run, so the window shows the values already brought into
    // range.
    const LabelChoice choice = ReadLabelChoice(payer_ ? kPayerLabelsJob : kRecipientLabelsJob);
    w.set_checked(kSlipT4E, choice.t4e);
    w.set_checked(kOnFile, choice.on_file);
    w.set_text(kExtraQty, count_text(choice.extras));
    w.set_text(kSkipQty, count_text(choice.skip));
    w.set_selection(kFormType, choice.form_type);

    // The thread's printer comes before the default one, and a saved Printer key before both.
    std::string current = runtime::report::thread_printer().device;
    if (current.empty()) current = runtime::report::default_printer(system());
    printer_ = clipped(LabelText("Printer", current), kFormPrinterLength);
    tray_ = static_cast<std::int32_t>(LabelNumber("PaperTray", runtime::report::kAutoSelectTray));

    w.set_text(kPaperSize, "Labels");
    // Extras exist for payers only; the entry shows 0 and takes no input.
    if (!payer_) {
      w.set_text(kExtraQty, count_text(0));
      w.set_disabled(kExtraQty, true);
    }
    // Nothing was shown before the settings were read: the label type
    // differs from it, and the tray starts again at Auto select.
    applied_ = 0;
    ApplyFormType();
    return HandlerResult::kGoOn;
  }

  // The help binding is cleared after the base class has finished, so it does not outlast the
  // window.
  HandlerResult TearDown() override {
    const HandlerResult result = WindowController::TearDown();
    BindHelp({}, {});
    return result;
  }

  HandlerResult HandleAccepted(const runtime::Event& event) override {
    // Accept runs before the base class sees the button. When it fails, kDone ends the event here
    // and the window stays open for a correction.
    if (event.control == kContinue && !Accept()) return HandlerResult::kDone;
    const HandlerResult base = WindowController::HandleAccepted(event);
    switch (event.control) {
      case kFormType: ApplyFormType(); break;
      case kSelect: ChoosePrinter(); break;
      case kContinue: result_ = 1; break;
      default: break;
    }
    return base;
  }

  HandlerResult HandleFieldEvent(const runtime::Event& event) override {
    const HandlerResult base = WindowController::HandleFieldEvent(event);
    // Moving through the list can raise this as well as an accepted event; a repeated call for the
    // same type leaves the tray alone.
    if (event.control == kFormType) ApplyFormType();
    return base;
  }

 private:
  // A tray belongs to the label type it was chosen for. One picked under type 1 is dropped on a
  // change to type 2, and changing back does not restore it.
  void ApplyFormType() {
    const int form_type = window().control(kFormType).selection;
    if (form_type != applied_) tray_ = runtime::report::kAutoSelectTray;
    applied_ = form_type;
    ShowPrinter();
  }

  // Called after each change of printer_ or tray_ once the window is filled, because the display
  // fields do not follow the members by themselves.
  void ShowPrinter() {
    runtime::Window& w = window();
    w.set_text(kPrinterSelected, printer_);
    w.set_text(kPaperTray, clipped(LabelTrayName(tray_, french_), kTrayNameLength));
  }

  // The dialog opens on the present selection. Cancelling it changes nothing, and accepting it
  // replaces printer and tray together.
  void ChoosePrinter() {
    runtime::report::PrinterDialogRequest request;
    request.device = printer_;
    request.paper_tray = tray_;
    const std::optional<runtime::report::PrinterChoice> choice = runtime::report::printer_dialog(system(), request);
    // No choice means the dialog was left without one.
    if (!choice) return;
    printer_ = clipped(choice->device, kFormPrinterLength);
    tray_ = choice->paper_tray;
    ShowPrinter();
  }

  // Checks and writes the choice; false keeps the window open.
  bool Accept() {
    runtime::Window& w = window();
    const bool t4e = w.control(kSlipT4E).checked;
    const bool on_file = w.control(kOnFile).checked;
    // For recipients the disabled entry is not read; a fixed 0 takes its place.
    const std::optional<int> extras = payer_ ? count_of(w.control(kExtraQty).text) : std::optional<int>(0);
    const std::optional<int> skip = count_of(w.control(kSkipQty).text);
    if (!extras || !skip) {
      // When both counts are wrong, Extras is named first and Skip comes up on the next try.
      Tell("Invalid Count", std::string(!extras ? "Extras" : "Skip") + " must be a whole number from 0 to 9999.",
           runtime::MessageIcon::exclamation);
      return false;
    }
    // A payer run may go on with extras alone, for example 2 extras and no box ticked. For
    // recipients extras are 0, so one box has to be ticked.
    if (!t4e && !on_file && *extras == 0) {
      system().beep(kExclamationSound);
      Tell("Required Information Missing", "In order to print forms, you must\nchoose at least one copy to print.",
           runtime::MessageIcon::information);
      return false;
    }
    // The keys follow the job, so a payer run does not disturb the recipient boxes and the other
    // way round. The entries added below are shared by both.
    std::vector<std::pair<const char*, std::string>> entries;
    if (payer_) {
      entries = {{"PayerT4E", t4e ? "1" : "0"}, {"PayerAll", on_file ? "1" : "0"},
                 {"PayerQty", std::to_string(*extras)}};
    } else {
      entries = {{"RcptT4E", t4e ? "1" : "0"}, {"RcptAll", on_file ? "1" : "0"}};
    }
    entries.emplace_back("SkipQty", std::to_string(*skip));
    // Stores just 1 or 2, whatever the list reports, even with no entry selected.
    entries.emplace_back("FormType", std::to_string(w.control(kFormType).selection == 2 ? 2 : 1));
    entries.emplace_back("Printer", printer_);
    entries.emplace_back("PaperTray", std::to_string(tray_));
    // Writing stops at the first failure. Keys before it already hold their new values, and the
    // next Continue writes the whole list again.
    for (const auto& [key, value] : entries) {
      std::error_code error;
      if (!PutLabelSetting(key, value, error)) {
        Tell("Choices Not Saved",
             "The choices could not be written to " + runtime::settings_file_path(kNorveIni) + ".\n" + error.message(),
             runtime::MessageIcon::exclamation);
        return false;
      }
    }
    return true;
  }

  static void Tell(std::string title, std::string text, runtime::MessageIcon icon) {
    runtime::MessageBoxRequest box;
    box.title = std::move(title);
    box.text = std::move(text);
    box.icon = icon;
    framework::error_reporter().Show(std::move(box));
  }

  const bool payer_;
  const bool french_;
  std::int32_t result_ = 0;
  // Kept no longer than kFormPrinterLength, wherever it came from.
  std::string printer_;
  std::int32_t tray_ = runtime::report::kAutoSelectTray;
  // The label type that tray_ was last matched to. 0 is no list position, so the first
  // ApplyFormType always sees a change.
  int applied_ = 0;
};

}  // namespace

std::string LabelTrayName(std::int32_t code, bool french) {
  // 15 is the other code printers give their automatic choice.
  const std::string name = PaperTrayName(code == 15 ? runtime::report::kAutoSelectTray : code, french);
  // Only the English name is put in capitals; the French one passes through as it is.
  return !french && name == "Unknown" ? "UNKNOWN" : name;
}

// A job that is neither label run returns 0 without opening a window, which callers treat like
// Cancel.
std::int32_t FnSelectPrinterLabels(runtime::WindowSystem& system, std::int16_t job) {
  if (job != kPayerLabelsJob && job != kRecipientLabelsJob) return 0;
  SelectPrinterLabels window(system, job);
  window.Run();
  return window.result();
}

}  // namespace brenvik::printing::labels
