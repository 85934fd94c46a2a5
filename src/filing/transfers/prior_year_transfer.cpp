/*
 * Asks for the previous year's folder and the transfer options, then runs the copy and shows its
 * result in a box. TransferOldWinData opens the window through GetOldTfrDirs and goes on when the
 * answer is 1. The window hands its results over in program globals: the folder, the two file
 * names, and the options packed into start_mode. These must be set before the files are checked
 * and copied, because the file names are taken from there.
 */
#include "filing/transfers/prior_year_transfer.h"

#include "dictionary/program_globals.h"
#include "filing/progress_window.h"
#include "filing/transfers/folder_choice.h"
#include "filing/transfers/prior_year_pass.h"
#include "filing/transfers/record_copy.h"
#include "framework/choices_not_saved.h"
#include "framework/request_bytes.h"
#include "framework/window_controller.h"
#include "runtime/message_box.h"
#include "runtime/settings_file.h"

namespace brenvik::filing::transfers {
namespace {

using framework::HandlerResult;
using runtime::ControlKind;
using runtime::make_control;

constexpr const char* kNorveIni = "Norve.ini";
constexpr const char* kSection = "Initialization";

// Text and Checked find controls by these numbers, so each must stay unique within the window.
enum : int { kYearCurrent = 1, kMoneyZero, kDeleteZero, kFrom, kContinue, kCancel, kFromPrompt, kDirFrom, kToPrompt, kDirTo };

// The answer starts at 2 and becomes 1 in Continue alone, so any other way out of the window
// counts as not continuing.
class OldTransferWindow final : public framework::WindowController {
 public:
  explicit OldTransferWindow(runtime::WindowSystem& system)
      : WindowController(system, "GetOldTfrDirs"), french_(dictionary::globals().language.load() == 1) {}

  std::uint8_t answer() const { return answer_; }

  HandlerResult SetUp() override {
    if (WindowController::SetUp() == HandlerResult::kStop) return HandlerResult::kStop;
    // Preset to cancelled, so that closing the window without Continue needs no handling of its
    // own.
    set_response(framework::kRequestCancelled);
    dictionary::ProgramGlobals& g = dictionary::globals();
    const std::string data = g.data_path.get();
    // The current data folder is passed as the default for when no previous-year folder has been
    // saved yet.
    const std::string from = with_slash(runtime::get_ini(kSection, prior_year_settings_key(), data, kNorveIni));
    OpenWindow(Spec());
    window().set_text(kDirFrom, from);
    window().set_text(kDirTo, data);
    BindHelp("V4EZezi08.vev", "Import_Old_Data.htm");
    return HandlerResult::kGoOn;
  }

  HandlerResult HandleAccepted(const runtime::Event& event) override {
    switch (event.control) {
      case kFrom:
        // Without a chosen folder the entry keeps its text.
        if (auto chosen = choose_folder(system(), Text(kDirFrom), french_ ? "De" : "From")) window().set_text(kDirFrom, *chosen);
        return HandlerResult::kDone;
      case kContinue:
        return Continue();
      case kCancel:
        set_response(framework::kRequestCancelled);
        return HandlerResult::kStop;
      default:
        return WindowController::HandleAccepted(event);
    }
  }

 private:
  // Returns kDone to keep the window open for another try and kStop to close it with the choices
  // accepted. The globals are filled along the way, so a refused folder still leaves its path and
  // payer file name in them; callers must go by the answer.
  HandlerResult Continue() {
    dictionary::ProgramGlobals& g = dictionary::globals();
    const std::string from = with_slash(Text(kDirFrom));
    // The path with its slash is shown again, since the file names below are simply appended to
    // it.
    window().set_text(kDirFrom, from);
    g.prior_year_path.set(from);
    std::error_code error;
    // A failed save is told to the operator but does not stop the transfer; the folder is just not
    // remembered for next time.
    if (!runtime::put_ini(kSection, prior_year_settings_key(), from, kNorveIni, error))
      framework::tell_choices_not_saved(&system(), runtime::settings_file_path(kNorveIni), error, french_);
    g.prior_payer_file.set(from + "T4EP140.BQT");
    // An empty folder is refused first, as the bare file name would otherwise refer to the working
    // directory. The payer file alone is tested here; a missing employee file is found later by
    // PriorYearFilesUnreadable.
    if (from.empty() || !holds_data(from + "T4EP140.BQT")) {
      tell_no_data(system(), french_);
      window().set_focus(kFrom);
      return HandlerResult::kDone;
    }
    g.prior_employee_file.set(from + "T4EC140.BQT");
    PriorYearOptions options;
    options.year_current = Checked(kYearCurrent);
    options.money_zero = Checked(kMoneyZero);
    options.delete_zero = Checked(kDeleteZero);
    // The check boxes are gone once the window closes, so the options travel as one number: all
    // three ticked give 7.
    g.start_mode.store(options.code());
    answer_ = 1;
    set_response(framework::kRequestCompleted);
    return HandlerResult::kStop;
  }

  // Reads the control's present state from a window snapshot; an unknown number gives an empty
  // text.
  std::string Text(int control) const {
    for (const runtime::Control& c : window().snapshot().controls)
      if (c.number == control) return c.text;
    return {};
  }
  bool Checked(int control) const {
    for (const runtime::Control& c : window().snapshot().controls)
      if (c.number == control) return c.checked;
    return false;
  }

  runtime::WindowSpec Spec() const {
    const std::string y = dictionary::globals().current_tax_year.get();
    const std::string y1 = year_before(y);
    runtime::WindowSpec spec;
    // The French literals are split after an accented letter when the next letter is a to f. A hex
    // escape takes in every hex digit that follows, so an unsplit \xE9 before e would swallow the
    // e.
    spec.title = french_ ? "Transf\xE9rer donn\xE9" "es de l'ann\xE9" "e pr\xE9" "c\xE9" "dente" : "Transfer Prior Year's Data";
    spec.modal = true;
    auto at = [](runtime::Control c, int x, int yy, int w, int h) {
      c.position = {x, yy, w, h};
      return c;
    };
    auto check = [](int n, std::string text) {
      runtime::Control c = make_control(n, ControlKind::check, std::move(text));
      // The boxes start ticked, matching the defaults of PriorYearOptions.
      c.checked = true;
      return c;
    };
    std::vector<runtime::Control> c;
    c.push_back(at(check(kYearCurrent, french_ ? "  R\xE9gler l'ann\xE9" "e imposable " + y1 + " et avant \xE0 " + y + "?"
                                               : "  Set tax year " + y1 + " and prior to " + y + "?"), 10, 10, 260, 10));
    c.push_back(at(check(kMoneyZero, french_ ? "  R\xE9gler donn\xE9" "es financi\xE8res " + y1 + " et avant \xE0 z\xE9ro?"
                                             : "  Set " + y1 + " and prior financial data to zero?"), 10, 24, 260, 10));
    c.push_back(at(check(kDeleteZero, french_ ? "  Supprimer b\xE9n\xE9" "ficiaires n'ayant aucune donn\xE9" "e financi\xE8re " + y1 + "?"
                                              : "  Delete recipients with no " + y1 + " financial data?"), 10, 38, 260, 10));
    c.push_back(at(make_control(kFrom, ControlKind::button, "..."), 254, 56, 16, 12));
    runtime::Control cont = make_control(kContinue, ControlKind::button, french_ ? "&Continuer" : "&Continue");
    cont.default_button = true;
    c.push_back(at(cont, 150, 94, 55, 14));
    runtime::Control cancel = make_control(kCancel, ControlKind::button, french_ ? "Annuler" : "Cancel");
    cancel.escape_button = true;
    c.push_back(at(cancel, 210, 94, 55, 14));
    c.push_back(at(make_control(kFromPrompt, ControlKind::label, french_ ? "&De" : "&From"), 10, 58, 20, 10));
    runtime::Control from = make_control(kDirFrom, ControlKind::entry);
    from.max_length = 249;
    c.push_back(at(from, 34, 56, 216, 12));
    c.push_back(at(make_control(kToPrompt, ControlKind::label, french_ ? "&\xC0" : "&To"), 10, 74, 20, 10));
    runtime::Control to = make_control(kDirTo, ControlKind::entry);
    to.max_length = 249;
    // The To folder is for display: Continue never reads it back.
    to.read_only = true;
    c.push_back(at(to, 34, 72, 216, 12));
    spec.controls = std::move(c);
    return spec;
  }

  bool french_;
  std::uint8_t answer_ = 2;
};

}  // namespace

// Takes the last two digits of the tax year less one: 2015 gives 15, then 14. The number is not
// padded, so 2010 gives DataPathT4E9. SetUp and Continue share this key; a change in its form
// would lose sight of folders saved earlier.
std::string prior_year_settings_key() {
  const std::string year = dictionary::globals().current_tax_year.get();
  int two = 0;
  if (year.size() >= 2) two = (year[year.size() - 2] - '0') * 10 + (year.back() - '0');
  return "DataPathT4E" + std::to_string(two - 1);
}

std::uint8_t GetOldTfrDirs(runtime::WindowSystem& system) {
  OldTransferWindow window(system);
  window.Run();
  return window.answer();
}

void TransferOldWinData(runtime::WindowSystem& system) {
  if (GetOldTfrDirs(system) != 1) return;
  // Must follow the window, which has just stored the code in start_mode.
  const PriorYearOptions options = PriorYearOptions::from_code(dictionary::globals().start_mode.load());
  TransferOutcome outcome;
  // A damaged file is told before the pass starts, as a missing one is.
  if (std::optional<std::string> why = PriorYearFilesUnreadable()) {
    outcome.end = TransferEnd::failed;
    outcome.failure = *why + "; nothing was transferred.";
    runtime::message_box(system, outcome_box(outcome, dictionary::globals().language.load() == 1));
    return;
  }
  // The lambda fills outcome by reference, and the box below reports it. TransferPriorYear repeats
  // the file check, so a file that went bad since the first one still ends as a told failure.
  RunWithProgress(system, [&](FilingProgress& progress) { outcome = TransferPriorYear(options, progress); });
  runtime::message_box(system, outcome_box(outcome, dictionary::globals().language.load() == 1));
}

}  // namespace brenvik::filing::transfers
