#pragma once
// drvdev's player: the part of a development tool that works a driver
// library through its interface object, one command a line, and prints what
// the interface answers. Without windows the dialogs are answered by the
// "answer" lines given before the command that shows them.

#include <deque>
#include <string>
#include <string_view>

#include "drivers/base/dev_dialogs.h"
#include "drivers/base/driver_interface.h"
#include "runtime/file_control_block.h"

namespace brenvik::devtool {

// Dialogs answered from the script: a file dialog takes the next "file"
// answer, a pick list the next "pick" answer; none queued: cancelled. A
// warning box is only told.
class ScriptDialogs final : public drivers::DevDialogs {
 public:
  drivers::FileDialogAnswer file_dialog(const drivers::FileDialogRequest& request) override;
  void pick(drivers::PickList& list) override;
  void warning(const std::string& title, const std::string& text) override;

  void answer_file(std::string file, std::string owner);
  void answer_pick(int entry);  // from 1; 0 cancels
  std::string shown;            // what the last dialog showed, for the transcript

 private:
  std::deque<drivers::FileDialogAnswer> files_;
  std::deque<int> picks_;
};

class Player {
 public:
  // `scripted` is null when the dialogs are windows.
  Player(drivers::DriverInterface& interface, runtime::DriverEntry entry, ScriptDialogs* scripted)
      : interface_(interface), entry_(entry), scripted_(scripted) {}

  // The answer to one line (several lines for a description); empty for a
  // blank line or a comment.
  std::string run_line(std::string_view line);

 private:
  std::string import(std::string_view name);

  drivers::DriverInterface& interface_;
  runtime::DriverEntry entry_;
  ScriptDialogs* scripted_;
};

}  // namespace brenvik::devtool
