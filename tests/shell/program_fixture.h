#pragma once
// The program started as a user would start it, against a settings
// directory of the test's own, with its procedures replaced by fakes that
// note how they were started.

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/desktop_settings.h"
#include "platform/program_dir.h"
#include "platform/system_dirs.h"
#include "runtime/threads.h"
#include "runtime/window_event.h"
#include "runtime/window_system.h"
#include "dictionary/program_globals.h"
#include "shell/program_main.h"
#include "support/scripted_front_end.h"
#include "support/temp_dir.h"

namespace brenvik::shell {

using dictionary::globals;
using dictionary::ProgramGlobals;
using dictionary::reset_globals;

// How each fake procedure was started.
struct StartedProcedure {
  std::string name;
  int thread = 0;
  int start_mode = 0;
};

class StartLog {
 public:
  void note(StartedProcedure started) {
    {
      std::lock_guard lock(mutex_);
      started_.push_back(std::move(started));
    }
    changed_.notify_all();
  }
  // Waits (bounded, so that a fault fails rather than hangs) for `count` starts.
  std::vector<StartedProcedure> wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, fakes::ScriptedFrontEnd::kIdleLimit,
                           [&] { return started_.size() >= count; })) {
      ADD_FAILURE() << "only " << started_.size() << " of " << count << " procedures started";
    }
    return started_;
  }
  std::vector<StartedProcedure> get() {
    std::lock_guard lock(mutex_);
    return started_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<StartedProcedure> started_;
};

class ProgramFixture : public ::testing::Test {
 protected:
  ProgramFixture() {
    reset_globals();
    platform::set_program_dir(BRENVIK_DATA_DIR);
    // The tables of the start directory (Users and its kin) go to the test's own folder.
    platform::set_start_dir(workdir.path());
    setup.settings_file = sysdir.file("Brenvik15.INI");
    setup.desktop = &desktop;
  }
  ~ProgramFixture() override {
    platform::set_program_dir("");
    if (main_thread != 0) {
      for (int tries = 0; tries < 100 && system.top_window(main_thread) != 0; ++tries) {
        system.post(main_thread, runtime::Event{runtime::window_event::kCloseRequest, 0, 0});
        system.wait_idle(main_thread, std::chrono::milliseconds(20));
      }
      runtime::join_thread(main_thread);
    }
    platform::set_start_dir("");
  }

  void write_norve(const std::string& text) { std::ofstream(sysdir.file("Norve.ini")) << text; }

  // A fake for `name` that notes its start and returns.
  void fake(const std::string& name) {
    setup.main.procedures[name] = [this, name](const ProcedureStart& start) {
      log.note({name, runtime::current_thread(), start.start_mode});
    };
  }

  // Starts ProgramMain and waits until the frame is open and idle.
  int start() {
    main_thread = runtime::start_thread([this] { ProgramMain(system, setup); });
    frame_window = front_end->window_of(main_thread);
    return frame_window;
  }
  // Chooses a menu item and waits until the frame has dealt with it.
  runtime::MenuChoice choose(int item) {
    const runtime::MenuChoice choice = system.frame().choose_menu_item(item).choice;
    front_end->wait_idle(main_thread);
    return choice;
  }
  // Exit, then the program's end.
  void exit_program() {
    system.frame().choose_menu_item(-15);
    runtime::join_thread(main_thread);
    main_thread = 0;
  }

  testing::TempDir sysdir;
  testing::TempDir workdir;
  testing::ScopedEnv env{"BRENVIK_SYSDIR", sysdir.path()};
  platform::RecordingDesktopSettings desktop;
  ProgramSetup setup;
  StartLog log;
  runtime::WindowSystem system;
  std::shared_ptr<fakes::ScriptedFrontEnd> front_end = fakes::ScriptedFrontEnd::attach_to(system);
  int main_thread = 0;
  int frame_window = 0;
};

}  // namespace brenvik::shell
