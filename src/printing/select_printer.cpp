/*
 * Shows a modal dialog for choosing slip copies, printer and paper tray, and keeps the answers in
 * an ini file. FnSelectPrinter turns away other form codes, runs a SelectPrinter and returns its
 * result, which stays 2 until Continue has stored everything. SetUp loads the stored choices into
 * members and then into controls; ApplyFormType and ShowPrinter bring the controls into line after
 * a change. The ticks live in the controls until ReadCopies fetches them, while printer and tray
 * live in members and are only displayed. HandleAccepted ties this together, checking before the
 * base class handles Continue and writing after.
 */
#include "printing/select_printer.h"

#include <algorithm>
#include <array>
#include <limits>
#include <system_error>
#include <utility>

#include "framework/error_reporter.h"
#include "framework/record_form.h"
#include "framework/request_bytes.h"
#include "framework/window_controller.h"
#include "printing/form_frame.h"
#include "records/controls.h"
#include "records/interface_language.h"
#include "runtime/message_box.h"
#include "runtime/report/print_requests.h"
#include "runtime/settings_file.h"

namespace brenvik::printing {
namespace {

using framework::HandlerResult;

enum : int {
  kFormGroup = 1,
  kFormType,
  kCopiesGroup,
  kGovt,
  kRcpt,
  kPayer,
  kOffice,
  kExtra,
  kPrinterGroup,
  kSelectPrinter,
  kCurrentGroup,
  kPrinterPrompt,
  kPrinter,
  kTrayPrompt,
  kTray,
  kPaperPrompt,
  kPaper,
  kContinue,
  kCancel,
};

constexpr int kFormTypeGovernment = 1;
constexpr int kFormTypePlain = 2;
constexpr std::size_t kTrayNameLength = 30;
constexpr int kExclamationSound = 48;

// The copies in the order of their boxes and keys.
struct Copy {
  int control;
  const char* key;
};
// SetUp, ReadCopies and WriteSettings walk this table and copies_ with the same index, and
// ApplyFormType clears copies_[0] as the Govt entry, so Govt must stay first.
constexpr std::array<Copy, 5> kCopies{{
    {kGovt, "Govt"}, {kRcpt, "Rcpt"}, {kPayer, "Payer"}, {kOffice, "Office"}, {kExtra, "Extra"}}};

struct Text {
  int control;
  const char* english;
  const char* french;
};
// The French texts are written as single Windows-1252 bytes. A hex escape takes in every hex digit
// after it, so a literal is split where the next letter is one: the e of "es" would otherwise
// become part of the escape.
constexpr std::array<Text, 15> kTexts{{
    {kFormGroup, "Form data", "Formulaire de donn\xE9" "es"},
    {kCopiesGroup, "Copies to print", "Copies \xE0 imprimer"},
    {kGovt, "Government", "Gouvernement"},
    {kRcpt, "Employee", "B\xE9n\xE9" "ficiaire"},
    {kPayer, "Payer", "Payeur"},
    {kOffice, "Office", "Bureau"},
    {kExtra, "Extra", "Autre"},
    {kPrinterGroup, "Printer", "Imprimante"},
    {kSelectPrinter, "&Select a Different One", "&S\xE9lectionner une autre"},
    {kCurrentGroup, "Current selection", "S\xE9lection courante"},
    {kPrinterPrompt, "Printer", "Imprimante"},
    {kTrayPrompt, "Paper tray", "Bac \xE0 papier"},
    {kPaperPrompt, "Paper used is", "Papier est"},
    {kContinue, "&Continue", "&Continuer"},
    {kCancel, "Cancel", "&Annuler"},
}};

// A control without a row in the table, such as kPrinter, gets an empty string rather than an
// error.
std::string text_of(int control, bool french) {
  for (const Text& t : kTexts)
    if (t.control == control) return french ? t.french : t.english;
  return {};
}

runtime::Control check_box(int number, bool french, int y) {
  return records::placed(runtime::make_control(number, runtime::ControlKind::check, text_of(number, french)), 16, y,
                         140, 10, kCopiesGroup);
}

// Only describes the window; SetUp opens it and then fills in the list entries, ticks and values.
runtime::WindowSpec SelectPrinterWindow(bool french) {
  using records::button;
  using records::display;
  using records::group;
  using records::placed;
  using records::prompt;
  runtime::WindowSpec spec;
  spec.title = "Printing T4E Slips";
  spec.modal = true;
  spec.size = {363, 153};
  std::vector<runtime::Control>& c = spec.controls;
  c.push_back(group(kFormGroup, text_of(kFormGroup, french), 6, 4, 164, 36));
  runtime::Control list =
      placed(runtime::make_control(kFormType, runtime::ControlKind::combo), 16, 18, 144, 12, kFormGroup);
  list.use = "?L:FORMTYPE";
  c.push_back(list);
  c.push_back(group(kCopiesGroup, text_of(kCopiesGroup, french), 6, 44, 164, 84));
  // Rows are 13 apart from 58, so the five boxes start at 58, 71, 84, 97 and 110. The last ends at
  // 120, inside the group that ends at 44 + 84 = 128; a sixth, from 123 to 133, would run past it.
  for (std::size_t i = 0; i < kCopies.size(); ++i)
    c.push_back(check_box(kCopies[i].control, french, 58 + 13 * static_cast<int>(i)));
  c.push_back(group(kPrinterGroup, text_of(kPrinterGroup, french), 176, 4, 181, 124));
  runtime::Control select = button(kSelectPrinter, text_of(kSelectPrinter, french), 186, 18, 110);
  select.parent = kPrinterGroup;
  c.push_back(select);
  runtime::Control current = group(kCurrentGroup, text_of(kCurrentGroup, french), 182, 40, 169, 82);
  current.parent = kPrinterGroup;
  c.push_back(current);
  c.push_back(prompt(kPrinterPrompt, text_of(kPrinterPrompt, french), 188, 54, 50, kCurrentGroup));
  c.push_back(display(kPrinter, "?L:PRINTERNAME", "", 240, 53, 105, kCurrentGroup));
  c.push_back(prompt(kTrayPrompt, text_of(kTrayPrompt, french), 188, 74, 50, kCurrentGroup));
  c.push_back(display(kTray, "?L:PAPERTRAYNAME", "", 240, 73, 105, kCurrentGroup));
  c.push_back(prompt(kPaperPrompt, text_of(kPaperPrompt, french), 188, 94, 50, kCurrentGroup));
  c.push_back(display(kPaper, "?L:PAPERDESC", "", 240, 93, 105, kCurrentGroup));
  runtime::Control cont = button(kContinue, text_of(kContinue, french), 246, 134, 52);
  cont.default_button = true;
  c.push_back(cont);
  runtime::Control cancel = button(kCancel, text_of(kCancel, french), 304, 134, 52);
  cancel.escape_button = true;
  c.push_back(cancel);
  return spec;
}

// Clamps instead of letting the cast change the value: a stored tray of 3000000000 becomes
// 2147483647, which PaperTrayName then shows as unknown.
std::int32_t to_long(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

std::string clipped(std::string text, std::size_t length) {
  if (text.size() > length) text.resize(length);
  return text;
}

class SelectPrinter final : public framework::WindowController {
 public:
  explicit SelectPrinter(runtime::WindowSystem& system)
      : WindowController(system, "FnSelectPrinter"), french_(records::interface_in_french()) {}

  std::int32_t result() const { return result_; }

  // The order matters: window() is used only after OpenWindow, stored values are read before they
  // are shown, and applied_ is set before ApplyFormType compares against it. A stop from the base
  // class ends the set-up before a window is opened.
  HandlerResult SetUp() override {
    const HandlerResult base = WindowController::SetUp();
    if (base == HandlerResult::kStop) return base;
    result_ = 2;
    SetResponseButtons(kContinue, kCancel);
    OpenWindow(SelectPrinterWindow(french_));
    BindHelp(kFormsHelpFile, {});
    runtime::Window& w = window();

    // A missing key counts as 0, an unticked box, and a number other than 0 ticks it. Govt is read
    // like the rest, but ApplyFormType clears it afterwards.
    for (std::size_t i = 0; i < kCopies.size(); ++i)
      copies_[i] = runtime::get_ini_number(kT4ESlipsSection, kCopies[i].key, 0, kNorveIni) != 0;

    // The entries stand in the order of the form type numbers, 1 for government and 2 for plain
    // paper, so the selection is stored and read back as FormType without translation.
    w.set_items(kFormType, french_ ? std::vector<std::string>{"Gouvernement-Laser", "Papier ordinaire-Laser"}
                                   : std::vector<std::string>{"Laser-Government", "Laser-Plain Paper"});
    w.set_disabled(kFormType, true);
    w.set_colours(kFormType, std::nullopt, framework::kReadOnlyColour);
    std::int64_t form_type = runtime::get_ini_number(kT4ESlipsSection, "FormType", kFormTypePlain, kNorveIni);
    // A stored value that names no entry of the list would leave nothing selected.
    if (form_type != kFormTypeGovernment && form_type != kFormTypePlain) form_type = kFormTypePlain;
    w.set_selection(kFormType, static_cast<int>(form_type));

    // The stored printer wins, then the one set for this thread, then the default printer, which
    // is asked for only when the thread has none.
    std::string current = runtime::report::thread_printer().device;
    if (current.empty()) current = runtime::report::default_printer(system());
    printer_ = clipped(runtime::get_ini(kT4ESlipsSection, "Printer", current, kNorveIni), kFormPrinterLength);
    tray_ = to_long(runtime::get_ini_number(kT4ESlipsSection, "PaperTray", runtime::report::kAutoSelectTray,
                                            kNorveIni));

    for (std::size_t i = 0; i < kCopies.size(); ++i) w.set_checked(kCopies[i].control, copies_[i]);
    // Marking the loaded type as already applied protects the stored tray. With type 2 and tray 3
    // stored, ApplyFormType compares 2 with 2 and leaves the 3 alone; a differing applied_ would
    // make it reset the tray.
    applied_ = static_cast<int>(form_type);
    ApplyFormType();
    return HandlerResult::kGoOn;
  }

  HandlerResult TearDown() override {
    const HandlerResult result = WindowController::TearDown();
    BindHelp({}, {});
    return result;
  }

  // For Continue the work is split around the base class call: the check for at least one copy
  // comes first, so a refused press never reaches the base class, and the settings are written
  // afterwards. Other controls go to the base class and then to their own action.
  HandlerResult HandleAccepted(const runtime::Event& event) override {
    if (event.control == kContinue) {
      // Ticks are not followed as they change, so copies_ can be out of date until this call; the
      // check below and WriteSettings both depend on it.
      ReadCopies();
      if (std::none_of(copies_.begin(), copies_.end(), [](bool b) { return b; })) {
        NoCopyChosen();
        return HandlerResult::kDone;
      }
    }
    const HandlerResult base = WindowController::HandleAccepted(event);
    switch (event.control) {
      case kFormType: ApplyFormType(); break;
      case kSelectPrinter: ChoosePrinter(); break;
      case kContinue:
        if (!WriteSettings()) {
          // The base class has already handled Continue at this point, so the response is set back
          // to none; result_ stays 2.
          set_response(framework::kNoResponse);
          return HandlerResult::kDone;
        }
        result_ = 1;
        break;
      default: break;
    }
    return base;
  }

 private:
  void ReadCopies() {
    for (std::size_t i = 0; i < kCopies.size(); ++i) copies_[i] = window().control(kCopies[i].control).checked;
  }

  // Runs from SetUp and again when the form type is accepted. All boxes are enabled first and Govt
  // is then disabled, so the other four end up available whatever their state was, with their
  // ticks untouched.
  void ApplyFormType() {
    runtime::Window& w = window();
    const int form_type = w.control(kFormType).selection;
    for (const Copy& copy : kCopies) w.set_disabled(copy.control, false);
    w.set_text(kPaper, french_ ? "Blanc-Format lettre" : "Letter - White");
    // Plain-paper T4E slips have no government copy.
    copies_[0] = false;
    w.set_checked(kGovt, false);
    w.set_disabled(kGovt, true);
    // A chosen tray is kept only while the form type stays the same. Going from 2 to 1 with tray 3
    // falls back to kAutoSelectTray; accepting 2 while 2 is applied keeps the 3.
    if (form_type != applied_) tray_ = runtime::report::kAutoSelectTray;
    applied_ = form_type;
    ShowPrinter();
  }

  // Has to follow a change of printer_ or tray_, since the two fields only show text and are not
  // read back. Cutting the tray name to 30 affects the display alone; the code in tray_ is what
  // gets stored.
  void ShowPrinter() {
    runtime::Window& w = window();
    w.set_text(kPrinter, printer_);
    w.set_text(kTray, clipped(PaperTrayName(tray_, french_), kTrayNameLength));
  }

  void ChoosePrinter() {
    ReadCopies();
    runtime::report::PrinterDialogRequest request;
    request.device = printer_;
    request.paper_tray = tray_;
    const std::optional<runtime::report::PrinterChoice> choice = runtime::report::printer_dialog(system(), request);
    // Without a choice, printer and tray stay as they were. A choice made is held in the members
    // only and reaches the ini file on Continue.
    if (!choice) return;
    printer_ = clipped(choice->device, kFormPrinterLength);
    tray_ = choice->paper_tray;
    ShowPrinter();
  }

  void NoCopyChosen() {
    system().beep(kExclamationSound);
    runtime::MessageBoxRequest box;
    box.icon = runtime::MessageIcon::information;
    if (french_) {
      box.title = "Renseignements requis manquants";
      box.text = "Vous devez choisir au moins une\ncopie afin d'imprimer des formulaires.";
    } else {
      box.title = "Required Information Missing";
      box.text = "In order to print forms, you must\nchoose at least one copy to print.";
    }
    framework::error_reporter().Show(std::move(box));
  }

  // All eight keys; the first that cannot be written stops the writing and
  // is told, so that the run never prints from choices that were not kept.
  bool WriteSettings() {
    const int form_type = window().control(kFormType).selection;
    // The copy values come from copies_ and not from the controls, so ReadCopies must have run
    // first, as HandleAccepted ensures.
    std::vector<std::pair<std::string, std::string>> entries;
    for (std::size_t i = 0; i < kCopies.size(); ++i) entries.emplace_back(kCopies[i].key, copies_[i] ? "1" : "0");
    entries.emplace_back("FormType", std::to_string(form_type));
    entries.emplace_back("Printer", printer_);
    entries.emplace_back("PaperTray", std::to_string(tray_));
    for (const auto& [key, value] : entries) {
      std::error_code error;
      if (!runtime::put_ini(kT4ESlipsSection, key, value, kNorveIni, error)) {
        NotSaved(error);
        return false;
      }
    }
    return true;
  }

  void NotSaved(const std::error_code& error) {
    runtime::MessageBoxRequest box;
    box.icon = runtime::MessageIcon::exclamation;
    const std::string path = runtime::settings_file_path(kNorveIni);
    if (french_) {
      box.title = "Choix non enregistr\xE9s";
      box.text = "Les choix n'ont pas pu \xEAtre \xE9" "crits dans " + path + ".\n" + error.message();
    } else {
      box.title = "Choices Not Saved";
      box.text = "The choices could not be written to " + path + ".\n" + error.message();
    }
    framework::error_reporter().Show(std::move(box));
  }

  // Read once at construction, so texts chosen in SetUp and messages shown later agree on the
  // language.
  const bool french_;
  std::int32_t result_ = 2;
  std::array<bool, kCopies.size()> copies_{};
  std::string printer_;
  std::int32_t tray_ = runtime::report::kAutoSelectTray;
  int applied_ = kFormTypePlain;
};

}  // namespace

// Codes without a case, such as 5 and 6, fall to the default, so a stored number that names no
// tray still gets a text.
std::string PaperTrayName(std::int32_t code, bool french) {
  switch (code) {
    case 1: return french ? "Tiroir du haut" : "Upper tray";
    case 2: return french ? "Tiroir du bas" : "Lower tray";
    case 3: return french ? "Tiroir du centre" : "Middle tray";
    case 4: return french ? "Alimentation manuelle" : "Manual feed";
    case 7: return french ? "Automatique" : "Automatic";
    case 8: return french ? "Alimentation continue" : "Tractor feed";
    case 11: return french ? "Grand bac" : "Large bin";
    case runtime::report::kAutoSelectTray: return french ? "Choix automatique" : "Auto select";
    default: return french ? "INCONNU" : "Unknown";
  }
}

std::int32_t FnSelectPrinter(runtime::WindowSystem& system, std::int16_t form_code) {
  if (form_code != kT4ESlipsForm) return 2;
  SelectPrinter dialog(system);
  dialog.Run();
  return dialog.result();
}

}  // namespace brenvik::printing
