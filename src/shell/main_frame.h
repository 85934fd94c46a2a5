#pragma once
// Main: the program's application frame. It opens the frame window with its
// menu, toolbar and status bar, reads the start settings, runs until the
// user closes it, and hands every command to its procedure.
//
// A command's accepted event (an item of the menu) starts the item's
// procedure on a thread of its own; an item whose procedure the program
// does not hold is disabled. Toolbar buttons go to the thread of the active
// child window; with none active (or the frame's own thread active) the
// frame handles them itself.

#include <functional>
#include <optional>

#include "framework/settings_file.h"
#include "framework/toolbar.h"
#include "framework/window_controller.h"
#include "shell/operator_at_start.h"
#include "shell/procedures.h"

namespace brenvik::shell {

struct MainOptions {
  ProcedureTable procedures;
  // What the frame does with a toolbar button that no child took: nothing
  // unless given.
  std::function<void(int)> toolbar_on_frame;
};

class MainFrame final : public framework::WindowController {
 public:
  MainFrame(runtime::WindowSystem& system, framework::SettingsFile& settings,
            ProcedureThreads& threads, const MainOptions& options);

  framework::HandlerResult SetUp() override;
  framework::HandlerResult TearDown() override;
  framework::HandlerResult HandleAccepted(const runtime::Event& event) override;
  framework::HandlerResult HandleWindowEvent(const runtime::Event& event) override;

 private:
  void DefineFrame();
  void ApplyStartTexts();
  void TakeMenuCommand(const runtime::Event& event);
  void RestorePlacement();
  void SavePlacement();

  framework::SettingsFile& settings_;
  ProcedureThreads& threads_;
  const MainOptions& options_;
  framework::Toolbar toolbar_;
  int splash_thread_ = 0;
  std::optional<UsersAtStart> users_;
};

// Runs the frame on the calling thread until it closes.
void Main(runtime::WindowSystem& system, framework::SettingsFile& settings,
          ProcedureThreads& threads, const MainOptions& options);

}  // namespace brenvik::shell
