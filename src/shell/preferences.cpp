/*
 * Runs a modal window on the calling thread in which the user edits the default province and three
 * yes/no print settings. SetUp opens the Lookup table before the window, and Spec fills the
 * controls from the globals, so edits stay in the window until Close accepts them. Close then
 * moves strictly forward: check the province, derive the country, write the settings file, set the
 * globals. TearDown gives back the Lookup table and the help binding.
 */
#include "shell/preferences.h"

#include <string>
#include <utility>

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "framework/bound_field.h"
#include "framework/request_bytes.h"
#include "framework/window_controller.h"
#include "records/lookup_entry.h"
#include "records/region.h"
#include "runtime/message_box.h"
#include "runtime/settings_file.h"
#include "shell/start_settings.h"

namespace brenvik::shell {
namespace {

using dictionary::globals;
using dictionary::ProgramGlobals;
using dictionary::RecordType;
using framework::HandlerResult;
using runtime::ControlKind;
using runtime::make_control;
namespace pc = preferences_control;

// Joined by OR to the program's lookup flags for this window's entry alone; the shared global
// keeps its value. With the 22 that ProgramMain sets, the entry gets 22 | 0x800 = 2070.
constexpr std::uint32_t kStartBlank = 0x800;

// Takes the control by value, so it can wrap a make_control call directly and the placed copy can
// still be changed before it joins the spec.
runtime::Control at(runtime::Control c, int x, int y, int w, int h) {
  c.position = {x, y, w, h};
  return c;
}

// Strips trailing spaces only: "ON " becomes "ON", and an all-blank text becomes empty, which
// Close refuses. A leading space stays and goes into the lookup.
std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// One object serves one showing of the window; only what Close stored in the globals and the
// settings file carries over to the next.
class PreferencesWindow final : public framework::WindowController {
 public:
  explicit PreferencesWindow(runtime::WindowSystem& system)
      : WindowController(system, "Preferences"),
        province_pdl_(runtime::Decimal::from_int(globals().default_prov_pdl.load())),
        province_(system,
                  {pc::kProvince, pc::kProvinceButton, ProgramGlobals::kPdlProvState, "ABBREVIATION", "KEY_CODE",
                   records::LookupBrowseKind::by_code,
                   static_cast<std::uint32_t>(globals().lookup_flags.load()) | kStartBlank},
                  framework::local_number(province_pdl_)) {
    AddPart(province_);
  }

  // Either early return leaves the window unopened. lookup_open_ is raised only after OpenRelated
  // has answered 0, so TearDown does not close a table that this window failed to open.
  HandlerResult SetUp() override {
    if (WindowController::SetUp() == HandlerResult::kStop) return HandlerResult::kStop;
    if (dictionary::thread_dictionary().relations(RecordType::Lookup).OpenRelated() != 0) {
      return HandlerResult::kStop;
    }
    lookup_open_ = true;
    OpenWindow(Spec());
    // Has to follow OpenWindow, because it writes to the control itself; Spec gives the entry its
    // place and length but no text.
    window().set_text(pc::kProvince, globals().default_prov.get());
    BindHelp("V4EZezi08.vev", "Preferences.htm");
    return HandlerResult::kGoOn;
  }

  // Lowering the flag after the close keeps a second call from closing the table twice.
  HandlerResult TearDown() override {
    if (lookup_open_) dictionary::thread_dictionary().relations(RecordType::Lookup).CloseRelated();
    lookup_open_ = false;
    BindHelp("", "");
    return WindowController::TearDown();
  }

  HandlerResult HandleAccepted(const runtime::Event& event) override {
    if (event.control == pc::kClose) return Close();
    return WindowController::HandleAccepted(event);
  }

 private:
  // Built at opening time, so the language and the ticks are those the globals hold at that
  // moment.
  runtime::WindowSpec Spec() const {
    const bool fr = globals().language.load() == 1;
    const ProgramGlobals& g = globals();
    runtime::WindowSpec spec;
    // The literal is split after \xE9 because a hex escape takes in every hex digit that follows:
    // unsplit, the f would be read as part of the number. The splits before "faut" and "cran" have
    // the same reason; before a letter such as t or s none is needed.
    spec.title = fr ? "Pr\xE9" "f\xE9rences" : "Preferences";
    spec.modal = true;
    std::vector<runtime::Control>& c = spec.controls;
    c.push_back(at(make_control(pc::kProvincePrompt, ControlKind::label,
                                fr ? "La province par d\xE9" "faut est" : "The default province is"),
                   10, 10, 110, 10));
    runtime::Control entry = at(make_control(pc::kProvince, ControlKind::entry), 124, 9, 24, 12);
    entry.use = "G:DEFAULTPROV";
    entry.max_length = 2;
    c.push_back(entry);
    c.push_back(at(make_control(pc::kProvinceButton, ControlKind::button, "..."), 150, 9, 14, 12));
    c.push_back(at(make_control(pc::kGreenBarText1, ControlKind::label,
                                fr ? "Une bande verte est la rayure qui appara\xEEt" : "Greenbar is the stripe which appears on"),
                   10, 30, 220, 10));
    c.push_back(at(make_control(pc::kGreenBarText2, ControlKind::label,
                                fr ? "sur un rapport afin de le rendre plus lisible" : "reports to make them easier to read"),
                   10, 40, 220, 10));
    // Any nonzero global ticks its box, while Close stores only 0 or 1.
    auto check = [&](int number, const char* english, const char* french, bool on, int y) {
      runtime::Control box = at(make_control(number, ControlKind::check, fr ? french : english), 10, y, 220, 10);
      box.checked = on;
      c.push_back(box);
    };
    check(pc::kGreenBar, "Do you want greenbar on your reports?", "Voulez-vous une bande verte sur vos rapports?",
          g.green_bar_on_rpt.load() != 0, 52);
    c.push_back(at(make_control(pc::kPreviewText1, ControlKind::label,
                                fr ? "Les rapports et les formulaires lasers peuvent" : "Reports and laser forms may be viewed"),
                   10, 72, 220, 10));
    c.push_back(at(make_control(pc::kPreviewText2, ControlKind::label,
                                fr ? "\xEAtre visualis\xE9s sur votre \xE9" "cran avant l'impression."
                                   : "on your monitor before printing."),
                   10, 82, 220, 10));
    c.push_back(at(make_control(pc::kPreviewText3, ControlKind::label,
                                fr ? "Vous pouvez d\xE9sactiver cette pr\xE9visualisation." : "You can turn the preview off."),
                   10, 92, 220, 10));
    check(pc::kPreviewForms, "Always preview forms", "Toujours pr\xE9visualiser les formulaires?",
          g.preview_forms.load() != 0, 106);
    check(pc::kPreviewReports, "Always preview reports", "Toujours pr\xE9visualiser les rapports?",
          g.preview_reports.load() != 0, 118);
    runtime::Control close = at(make_control(pc::kClose, ControlKind::button, fr ? "&Fermer" : "Close"), 90, 136, 50, 14);
    close.default_button = true;
    c.push_back(close);
    return spec;
  }

  // Reads the live control; the spec holds only the state at opening.
  bool Checked(int control) const { return window().control(control).checked; }

  // Answers kDone when the window is to stay open, after a refused province or a failed write, and
  // kStop once everything is stored.
  HandlerResult Close() {
    const std::string province = trimmed(window().control(pc::kProvince).text);
    // A blank or "ZZ" (no province), or a code that is no province or state.
    if (province.empty() || province == "ZZ" || !records::FindLookupCode(ProgramGlobals::kPdlProvState, province)) {
      window().set_focus(pc::kProvince);
      return HandlerResult::kDone;
    }
    // Reads the Lookup record that the successful search above left current. It must come before
    // the search in kPdlStates, which uses the same table and could leave another record there.
    const std::int32_t province_pdl = static_cast<std::int32_t>(
        dictionary::thread_dictionary().fields(RecordType::Lookup).integer("AUTOINC"));
    // The first search accepts provinces and states alike; this one tells them apart. A code found
    // among the states gives "USA" and 1, and one that is not, such as a province, gives "CAN" and
    // 4.
    const bool american = records::FindLookupCode(ProgramGlobals::kPdlStates, province);
    const std::string country = american ? "USA" : "CAN";
    const std::int32_t country_pdl = american ? 1 : 4;
    const bool green_bar = Checked(pc::kGreenBar);
    const bool forms = Checked(pc::kPreviewForms);
    const bool reports = Checked(pc::kPreviewReports);

    const std::pair<const char*, std::string> writes[] = {
        {"GreenBar", green_bar ? "1" : "0"},
        {"PreviewFormsT4E", forms ? "1" : "0"},
        {"PreviewRprtsT4E", reports ? "1" : "0"},
        {"DefaultProv", province},
        {"DefaultProvPDL", std::to_string(province_pdl)},
        {"DefaultCountry", country},
        {"DefaultCountryPDL", std::to_string(country_pdl)},
    };
    // The first failure returns before any global is assigned, so the running program goes on with
    // its former choices.
    for (const auto& [key, value] : writes) {
      std::error_code error;
      if (!runtime::put_ini("Global", key, value, kNorveIni, error)) {
        NotSaved(error);
        return HandlerResult::kDone;
      }
    }
    ProgramGlobals& g = globals();
    g.green_bar_on_rpt = green_bar ? 1 : 0;
    g.preview_forms = forms ? 1 : 0;
    g.preview_reports = reports ? 1 : 0;
    g.default_prov.set(province);
    g.default_prov_pdl = province_pdl;
    g.default_country.set(country);
    g.default_country_pdl = country_pdl;
    // Set only on this path, so a response of kRequestCompleted means that the choices were
    // stored.
    set_response(framework::kRequestCompleted);
    return HandlerResult::kStop;
  }

  // The system's own error text is set between the colon and the full stop, so both language
  // versions must keep that shape.
  void NotSaved(const std::error_code& error) {
    const bool fr = globals().language.load() == 1;
    runtime::MessageBoxRequest box;
    box.title = fr ? "Choix non sauvegard\xE9s" : "Choices Not Saved";
    box.text = (fr ? "Les pr\xE9" "f\xE9rences n'ont pu \xEAtre inscrites dans Norve.ini : "
                   : "The preferences could not be written to Norve.ini: ") +
               error.message() + (fr ? ".\nRien n'a \xE9t\xE9 chang\xE9." : ".\nNothing was changed.");
    box.icon = runtime::MessageIcon::exclamation;
    runtime::message_box(system(), std::move(box));
  }

  // Must stay declared above province_: members are initialised in declaration order, and
  // province_ is built from this number.
  runtime::Decimal province_pdl_;
  records::LookupEntry province_;
  bool lookup_open_ = false;
};

}  // namespace

void Preferences(runtime::WindowSystem& system) {
  PreferencesWindow window(system);
  window.Run();
}

}  // namespace brenvik::shell
