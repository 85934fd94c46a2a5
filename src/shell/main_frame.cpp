#include "shell/main_frame.h"

#include <stdexcept>
#include <string>

#include "framework/help_link.h"
#include "framework/interface_language.h"
#include "framework/request_bytes.h"
#include "platform/program_dir.h"
#include "runtime/locale_texts.h"
#include "runtime/window_event.h"
#include "shell/language_switch.h"
#include "shell/main_menu.h"
#include "shell/payer_required.h"
#include "shell/splash.h"
#include "dictionary/program_globals.h"
#include "shell/start_settings.h"

namespace brenvik::shell {

using dictionary::globals;
using dictionary::ProgramGlobals;
using dictionary::reset_globals;

namespace ev = runtime::window_event;
using framework::HandlerResult;

namespace {
constexpr const char* kFrameName = "Main";
constexpr const char* kHelpFile = "V4EZezi08.vev";
constexpr const char* kHelpPage = "Overview.htm";
// The frame's place on a first run.
constexpr framework::WindowPlacement kDefaultPlacement{40, 40, 900, 640, false};
}  // namespace

MainFrame::MainFrame(runtime::WindowSystem& system, framework::SettingsFile& settings,
                     ProcedureThreads& threads, const MainOptions& options)
    : WindowController(system, kFrameName),
      settings_(settings),
      threads_(threads),
      options_(options),
      toolbar_(system.frame()) {}

void MainFrame::DefineFrame() {
  runtime::Frame& frame = system().frame();
  // The frame's menu lives as long as the window system: define it once.
  bool defined = true;
  try {
    frame.menu_item(menu_item::kFileMenu);
  } catch (const std::out_of_range&) {
    defined = false;
  }
  if (!defined) {
    for (const MainMenuEntry& e : main_menu_entries()) {
      frame.add_menu_item({.number = e.number,
                           .parent = e.parent,
                           .kind = e.kind,
                           .text = e.text,
                           .tip = e.tip,
                           .hidden = e.hidden,
                           .action = e.action});
    }
    for (const runtime::ToolbarButton& button : main_toolbar_buttons()) {
      frame.add_toolbar_button(button);
    }
    frame.set_status_zones({-1, 100, 250});
  }
  for (const MainMenuEntry& e : main_menu_entries()) {
    if (e.kind != runtime::MenuItemKind::command) continue;
    // Nothing pretends to work: a command whose procedure is not in the
    // program is shown disabled.
    const bool missing = e.action == runtime::StandardAction::none &&
                         (e.procedure == nullptr || !options_.procedures.contains(e.procedure));
    frame.set_menu_disabled(e.number, missing);
  }
}

HandlerResult MainFrame::SetUp() {
  // Whatever request the thread held is this frame's to keep.
  const HandlerResult base = WindowController::SetUp();
  if (base == HandlerResult::kStop) return base;
  AddPart(toolbar_);
  framework::set_thread_request(framework::kNoRequest);
  framework::set_thread_response(framework::kNoResponse);
  users_.emplace();

  DefineFrame();
  runtime::WindowSpec spec;
  spec.kind = runtime::WindowKind::frame;
  spec.title = "T4E - 20xx";
  OpenWindow(std::move(spec));

  InitDataPath();
  ShowDataDirStatus(system().frame());
  LoadResellerBrand();
  LoadDefaultRegion();
  LoadPreviewOptions();
  ApplyStartTexts();
  users_->MakeOnlyOperatorCurrent();
  users_->Close();

  RestorePlacement();
  BindHelp(kHelpFile, kHelpPage);
  runtime::Frame& frame = system().frame();
  // The help items reach the frame's Help handler.
  for (int item : {menu_item::kHelpContents, menu_item::kHelpSearch, menu_item::kHelpOnHelp}) {
    frame.remove_standard_action(item);
  }
  return HandlerResult::kGoOn;
}

void MainFrame::ApplyStartTexts() {
  ProgramGlobals& g = globals();
  // The program always starts in English, whatever language was saved.
  g.language = 0;
  const std::string year = g.current_tax_year.get();
  window().set_title("T4E - " + year);
  runtime::Frame& frame = system().frame();
  frame.set_menu_text(menu_item::kImportPriorYear, PriorYearItemText(year));
  frame.set_menu_text(menu_item::kAbout,
                      g.reseller_brand.load() != 0 ? "About &Quil ..." : "&About Norve ...");
  g.lookup_file_name.set("English.BQT");
  framework::SetInterfaceInFrench(false);
  // A missing or damaged locale file leaves the built-in English texts,
  // which are what English.Env holds.
  runtime::load_locale_file(platform::program_dir() + "English.Env");
}

HandlerResult MainFrame::TearDown() {
  if (users_) users_->Close();
  SavePlacement();
  BindHelp("", "");
  return WindowController::TearDown();
}

HandlerResult MainFrame::HandleWindowEvent(const runtime::Event& event) {
  const HandlerResult base = WindowController::HandleWindowEvent(event);
  if (event.code == ev::kOpenWindow) {
    auto splash = options_.procedures.find("SplashStart");
    if (splash != options_.procedures.end()) splash_thread_ = threads_.start(splash->second, {}, 0);
    ShowDataDirStatus(system().frame());
    // Reported at once rather than on the first file opened there.
    if (!DataDirExists()) DataDirMissingMessage(system());
  }
  return base;
}

HandlerResult MainFrame::HandleAccepted(const runtime::Event& event) {
  if (event.control >= kFirstToolbarButton && event.control <= kLastToolbarButton) {
    if (system().frame().hand_to_active_child(event)) return HandlerResult::kDone;
    if (options_.toolbar_on_frame) options_.toolbar_on_frame(event.control);
    return WindowController::HandleAccepted(event);
  }
  if (event.control < 0) {
    // The user's first menu command closes the splash (the splash's own
    // ask for the operator browse is not the user's).
    if (splash_thread_ != 0 && event.data != kFromSplash) {
      system().post(splash_thread_, runtime::Event{ev::kCloseRequest, 0, 0});
      splash_thread_ = 0;
    }
    TakeMenuCommand(event);
  }
  return WindowController::HandleAccepted(event);
}

void MainFrame::TakeMenuCommand(const runtime::Event& event) {
  const int number = event.control;
  if (number == menu_item::kFileFrench) {
    // Hidden, so only the request that names it runs the switch.
    if (event.data == kRunLanguageSwitch) SwitchLanguage(system().frame(), threads_, options_);
    return;
  }
  switch (number) {
    case menu_item::kHelpContents: return framework::ShowHelp(system(), kHelpFile, runtime::HelpKind::index);
    case menu_item::kHelpSearch: return framework::ShowHelp(system(), kHelpFile, runtime::HelpKind::search);
    case menu_item::kHelpOnHelp: return framework::ShowHelp(system(), kHelpFile, runtime::HelpKind::contents);
    default: break;
  }
  const MainMenuEntry* entry = find_main_menu_entry(number);
  if (entry == nullptr || entry->procedure == nullptr) return;
  runtime::Frame& frame = system().frame();
  // An event that reached the frame some other way than the menu does not
  // get round a disabled or hidden item.
  const runtime::MenuItem item = frame.menu_item(number);
  if (item.disabled || item.hidden) return;
  auto procedure = options_.procedures.find(entry->procedure);
  if (procedure == options_.procedures.end()) return;

  ProgramGlobals& g = globals();
  if (number == menu_item::kBrowseEmployees && g.current_payer.load() == 0) {
    RequirePayerMessage(system());
    return;
  }
  if (entry->start_mode != 0) g.start_mode = entry->start_mode;
  threads_.start(procedure->second, ProcedureStart{g.start_mode.load()}, entry->stack);
  if (number == menu_item::kDataPath) ShowDataDirStatus(frame);
}

void MainFrame::RestorePlacement() {
  const std::optional<framework::WindowPlacement> stored = settings_.RestoreWindowPlacement(kFrameName);
  const framework::WindowPlacement p = stored.value_or(kDefaultPlacement);
  system().frame().set_placement({p.x, p.y, p.width, p.height, p.maximized});
}

void MainFrame::SavePlacement() {
  // Where the user left it; where it was put when no front end said.
  const runtime::FramePlacement p = system().frame().placement().value_or(runtime::FramePlacement{
      kDefaultPlacement.x, kDefaultPlacement.y, kDefaultPlacement.width, kDefaultPlacement.height, false});
  if (p.width > 0 && p.height > 0) {
    settings_.SaveWindowPlacement(kFrameName, {p.x, p.y, p.width, p.height, p.maximized});
  }
}

void Main(runtime::WindowSystem& system, framework::SettingsFile& settings,
          ProcedureThreads& threads, const MainOptions& options) {
  MainFrame frame(system, settings, threads, options);
  frame.Run();
}

}  // namespace brenvik::shell
