#pragma once
// The program set up for work without windows (a bench, a runner process):
// its drivers registered, its English messages installed, any message box
// printed to stderr under the process's name and answered with its default
// button, and the first operator signed on. Folders are set apart, as a
// process may work in one data directory or many.

#include <cstdio>
#include <filesystem>
#include <string>

#include "dictionary/program_globals.h"
#include "framework/error_reporter.h"
#include "platform/system_dirs.h"
#include "shell/dictionary_hooks.h"
#include "shell/message_lists.h"

namespace brenvik::testing {

inline void start_headless_program(const std::string& who) {
  dictionary::reset_globals();
  shell::RegisterProgramDrivers();
  dictionary::globals().user.store(1);
  framework::ErrorReporter& reporter = framework::error_reporter();
  shell::install_messages(reporter, framework::Language::english);
  reporter.SetMessageBox([who](runtime::MessageBoxRequest request) {
    std::fprintf(stderr, "%s: %s: %s\n", who.c_str(), request.title.c_str(), request.text.c_str());
    return request.default_button;
  });
}

// The office's tables in `root`/data, its work files in `root`/work (the
// start directory).
inline void use_office_folders(const std::filesystem::path& root) {
  platform::set_start_dir((root / "work").string());
  dictionary::ProgramGlobals& g = dictionary::globals();
  g.start_dir.set((root / "work").string() + "/");
  g.data_path.set((root / "data").string() + "/");
  g.file_parent.set((root / "data" / "T4EP150.BQT").string());
  g.file_child.set((root / "data" / "T4EC150.BQT").string());
}

}  // namespace brenvik::testing
