/*
 * Holds the table that ties command names to procedures, and the main run of the program around
 * its frame. ProgramMain prepares the shared services, runs the frame, closes the procedure
 * threads, shows the last message of a procedure that ended the program, and shuts the dictionary
 * down. Small scope objects undo their settings when the run is left, also by an exception. The
 * table's entries keep a reference to the window system, which must therefore outlive every thread
 * started from them.
 */
#include "shell/program_main.h"

#include "framework/error_reporter.h"
#include "framework/fuzzy_matcher.h"
#include "framework/settings_file.h"
#include "filing/agency_pages.h"
#include "filing/filing_run.h"
#include "filing/transfers/payer_copy_transfer.h"
#include "filing/transfers/prior_year_transfer.h"
#include "filing/transfers/recipient_import.h"
#include "printing/labels/mail_labels.h"
#include "printing/reports/report_procedures.h"
#include "printing/slips/print_t4e_slips.h"
#include "records/employees.h"
#include "records/operators.h"
#include "records/job_codes.h"
#include "records/payers.h"
#include "records/tag_payers.h"
#include "records/tag_recipients.h"
#include "records/transmitter.h"
#include "runtime/message_box.h"
#include "runtime/threads.h"
#include "shell/data_directory.h"
#include "shell/about_window.h"
#include "shell/dictionary_hooks.h"
#include "shell/splash.h"
#include "shell/preferences.h"
#include "shell/language_switch.h"
#include "shell/program_end_request.h"
#include "shell/message_lists.h"
#include "dictionary/program_globals.h"

namespace brenvik::shell {

using dictionary::globals;
using dictionary::ProgramGlobals;
using dictionary::reset_globals;
namespace {

// Puts the drag setting back however the run ends.
class DragRestore {
 public:
  // Touches the desktop only when the setting is on; was_on_ records that there is something to
  // put back. If it was off, neither constructor nor destructor changes it.
  explicit DragRestore(platform::DesktopSettings& desktop) : desktop_(desktop) {
    if (desktop_.full_window_drag()) {
      desktop_.set_full_window_drag(false);
      was_on_ = true;
    }
  }
  ~DragRestore() {
    if (was_on_) desktop_.set_full_window_drag(true);
  }
  // A copy would put the setting back a second time, and too early if it died first.
  DragRestore(const DragRestore&) = delete;
  DragRestore& operator=(const DragRestore&) = delete;

 private:
  platform::DesktopSettings& desktop_;
  bool was_on_ = false;
};

// The reporter's boxes go through this run's window system, which may not
// outlive the run.
class MessageBoxScope {
 public:
  MessageBoxScope(framework::ErrorReporter& reporter, runtime::WindowSystem& system)
      : reporter_(reporter) {
    reporter_.SetMessageBox(framework::window_message_boxes(system));
  }
  // Takes the boxes away from the reporter, which is shared and outlives this scope, so that it
  // keeps no link to this run's window system.
  ~MessageBoxScope() { reporter_.SetMessageBox(nullptr); }
  MessageBoxScope(const MessageBoxScope&) = delete;
  MessageBoxScope& operator=(const MessageBoxScope&) = delete;

 private:
  framework::ErrorReporter& reporter_;
};

// Ties TearDown to SetUp, so the settings file is torn down on every way out of ProgramMain once
// its set-up has succeeded.
class SettingsFileScope {
 public:
  SettingsFileScope(framework::SettingsFile& file, std::string name) : file_(file) {
    file_.SetUp(std::move(name));
  }
  ~SettingsFileScope() { file_.TearDown(); }
  SettingsFileScope(const SettingsFileScope&) = delete;
  SettingsFileScope& operator=(const SettingsFileScope&) = delete;

 private:
  framework::SettingsFile& file_;
};

}  // namespace

// The keys are the names by which commands find their procedures, so a key that no longer matches
// its menu entry leaves that item disabled. run_program also erases "SplashStart" by name. Entries
// that take `start` hand on its start mode, which lets one procedure serve several commands; the
// others ignore it.
ProcedureTable program_procedures(runtime::WindowSystem& system) {
  ProcedureTable table;
  // The one entry that needs no window system, hence the empty capture.
  table["FnSwitchErrorMsgs"] = [](const ProcedureStart&) { FnSwitchErrorMsgs(); };
  table["GetDataPath"] = [&system](const ProcedureStart&) { GetDataPath(system); };
  table["Preferences"] = [&system](const ProcedureStart&) { Preferences(system); };
  table["AboutWindow"] = [&system](const ProcedureStart&) { AboutWindow(system); };
  table["SplashStart"] = [&system](const ProcedureStart&) { SplashStart(system); };
  table["BrowseOperators"] = [&system](const ProcedureStart&) { records::BrowseOperators(system); };
  table["BrowsePayers"] = [&system](const ProcedureStart&) { records::BrowsePayers(system); };
  table["BrowseT4Edata"] = [&system](const ProcedureStart&) { records::BrowseT4Edata(system); };
  table["UpdateTransmitter"] = [&system](const ProcedureStart&) { records::UpdateTransmitter(system); };
  table["RevCanInternetFiling"] = [&system](const ProcedureStart&) { filing::RevCanInternetFiling(system); };
  table["InternetGateways"] = [&system](const ProcedureStart&) { filing::InternetGateways(system); };
  table["GovtGuides"] = [&system](const ProcedureStart&) { filing::GovtGuides(system); };
  table["TransferWinData"] = [&system](const ProcedureStart&) { filing::transfers::TransferWinData(system); };
  table["TransferOldWinData"] = [&system](const ProcedureStart&) { filing::transfers::TransferOldWinData(system); };
  table["ImportSpecialData"] = [&system](const ProcedureStart&) { filing::transfers::ImportSpecialData(system); };
  table["ImportWickgate"] = [&system](const ProcedureStart&) { filing::transfers::ImportWickgate(system); };
  // The slip run selects, asks for the copies and prints them.
  table["PrintT4ESlips"] = [&system](const ProcedureStart& start) {
    printing::slips::PrintT4ESlips(system, start.start_mode);
  };
  // The label runs select, ask for the set-up and the alignment, and print.
  table["MailLabelsRecipient"] = [&system](const ProcedureStart& start) {
    printing::labels::MailLabelsRecipient(system, start.start_mode);
  };
  table["MailLabelsPayer"] = [&system](const ProcedureStart&) { printing::labels::MailLabelsPayer(system); };
  // The Reports menu.
  table["RptPayerStatus"] = [&system](const ProcedureStart&) { printing::reports::RptPayerStatus(system); };
  table["RptEmployeeList"] = [&system](const ProcedureStart& start) {
    printing::reports::RptEmployeeList(system, start.start_mode);
  };
  table["RptRecon"] = [&system](const ProcedureStart& start) { printing::reports::RptRecon(system, start.start_mode); };
  table["PrintAuditT4E"] = [&system](const ProcedureStart& start) {
    printing::reports::PrintAuditT4E(system, start.start_mode);
  };
  return table;
}

// The order matters at both ends. Locals are destroyed in reverse, so on a normal end
// KillDictionary runs while the hooks, the settings file and the reporter's boxes are still in
// place, and the drag setting is put back first after it.
void ProgramMain(runtime::WindowSystem& system, const ProgramSetup& setup) {
  ProgramGlobals& g = globals();
  // Clears a request left by an earlier run in the same process; otherwise its text would be shown
  // at the end of this one.
  reset_program_end();
  g.help_file.set("V4Ezezi08.vev");

  framework::ErrorReporter& reporter = framework::error_reporter();
  install_messages(reporter, framework::Language::english);
  MessageBoxScope boxes(reporter, system);

  // The fuzzy matcher: letter case ignored, matches anywhere in a word.
  framework::FuzzyMatcher& matcher = framework::fuzzy_matcher();
  matcher.SetUp();
  matcher.SetOption(framework::FuzzyMatcher::kNoCase, true);
  matcher.SetOption(framework::FuzzyMatcher::kWordOnly, false);

  framework::SettingsFile& settings = framework::settings_file();
  SettingsFileScope settings_scope(settings, setup.settings_file);
  InitDictionary();
  // Every procedure thread started from here on gets its own dictionary.
  DictionaryHooks hooks;
  // Set before the frame can start a thread, because windows such as Preferences read it while
  // they are being constructed.
  g.lookup_flags = 22;

  // A desktop given in the setup takes the place of the real one; null means the platform's own
  // settings.
  DragRestore drag(setup.desktop != nullptr ? *setup.desktop : platform::desktop_settings());
  {
    // Declared before the frame, so that its threads are closed after the
    // frame has gone, also when the frame ends by an exception.
    ProcedureThreads threads(system);
    // Main runs on this very thread, so its number is made known first: a procedure started by the
    // frame may ask for the program's end at once.
    set_frame_thread(runtime::current_thread());
    // Catches only a ProgramEnd thrown on the frame's own thread; ProcedureThreads::start catches
    // those of the procedures. Both end in the same request, so the message below covers either
    // case. Other exceptions pass through to run_program.
    try {
      Main(system, settings, threads, setup.main);
    } catch (const framework::ProgramEnd& end) {
      request_program_end(end.text());
    }
    // Called here rather than left to the destructor, so that the threads are joined while the
    // frame thread is still registered. A procedure may request the end even while it is closing,
    // and its text must be there before it is read below. The destructor's own call then finds an
    // empty list.
    threads.close_all();
    set_frame_thread(0);
  }
  // A procedure that ended the program has its last word once everything is closed.
  if (const std::optional<std::string> text = program_end_text(); text && !text->empty()) {
    // An end requested with an empty text shows no box. The request is read but not reset here,
    // because run_program still needs it to answer 1.
    runtime::MessageBoxRequest box;
    box.title = "Brenvik15";
    box.text = *text;
    box.icon = runtime::MessageIcon::hand;
    runtime::message_box(system, std::move(box));
  }
  // Comes after the threads are joined, so no procedure thread started by the frame is still using
  // the dictionary.
  KillDictionary();
}

}  // namespace brenvik::shell
