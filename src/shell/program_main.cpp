#include "shell/program_main.h"

#include "framework/error_reporter.h"
#include "framework/settings_file.h"
#include "shell/dictionary_hooks.h"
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
  explicit DragRestore(platform::DesktopSettings& desktop) : desktop_(desktop) {
    if (desktop_.full_window_drag()) {
      desktop_.set_full_window_drag(false);
      was_on_ = true;
    }
  }
  ~DragRestore() {
    if (was_on_) desktop_.set_full_window_drag(true);
  }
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
  ~MessageBoxScope() { reporter_.SetMessageBox(nullptr); }
  MessageBoxScope(const MessageBoxScope&) = delete;
  MessageBoxScope& operator=(const MessageBoxScope&) = delete;

 private:
  framework::ErrorReporter& reporter_;
};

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

ProcedureTable program_procedures() { return {}; }

void ProgramMain(runtime::WindowSystem& system, const ProgramSetup& setup) {
  ProgramGlobals& g = globals();
  g.help_file.set("V4Ezezi08.vev");

  framework::ErrorReporter& reporter = framework::error_reporter();
  install_messages(reporter, framework::Language::english);
  MessageBoxScope boxes(reporter, system);

  framework::SettingsFile& settings = framework::settings_file();
  SettingsFileScope settings_scope(settings, setup.settings_file);
  InitDictionary();
  // Every procedure thread started from here on gets its own dictionary.
  DictionaryHooks hooks;
  g.lookup_flags = 22;

  DragRestore drag(setup.desktop != nullptr ? *setup.desktop : platform::desktop_settings());
  {
    // Declared before the frame, so that its threads are closed after the
    // frame has gone, also when the frame ends by an exception.
    ProcedureThreads threads(system);
    Main(system, settings, threads, setup.main);
    threads.close_all();
  }
  KillDictionary();
}

}  // namespace brenvik::shell
