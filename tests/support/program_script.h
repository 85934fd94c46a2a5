#pragma once
// The whole program run on the headless window model and driven by a
// script of user actions (the brvscript language), in folders of the test's
// own: the start directory, the settings directory, the shipped files of the
// build. Answers what the script printed.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "dictionary/program_globals.h"
#include "platform/program_dir.h"
#include "platform/system_dirs.h"
#include "script_session.h"
#include "shell/program.h"
#include "support/temp_dir.h"

namespace brenvik::testing {

class ProgramScript : public ::testing::Test {
 protected:
  ProgramScript() {
    dictionary::reset_globals();
    platform::set_start_dir(work.path());
    platform::set_program_dir(BRENVIK_BIN_DIR);
  }
  ~ProgramScript() override {
    platform::set_start_dir("");
    platform::set_program_dir("");
    dictionary::reset_globals();
  }

  // Runs the script (a quit is added); `status` is its exit status.
  std::string run(const std::string& script, int* status = nullptr) {
    std::istringstream in(script + "\nquit\n");
    std::ostringstream out;
    const int rc = brvscript::run_script(
        in, out, [](runtime::WindowSystem& s) { return shell::run_program(s, false); }, print_jobs);
    if (status != nullptr) *status = rc;
    return out.str();
  }

  // Where print jobs go (none: they are only reported in the output).
  runtime::report::ScriptedPrinting::JobHandler print_jobs;
  TempDir work;
  TempDir sysdir;
  ScopedEnv env{"BRENVIK_SYSDIR", sysdir.path()};
};

}  // namespace brenvik::testing
