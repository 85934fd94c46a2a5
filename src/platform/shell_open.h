#pragma once
// Handing a web address, a mail address or a file to the desktop: xdg-open,
// started by its absolute path with posix_spawn and an argument vector (never
// through a shell, so nothing in the text is ever run as a command). The
// opener is looked for once, in the system's program folders only: never
// through PATH, which may name "." while the working directory is a data
// folder others can write. What may be opened is the caller's to decide;
// this port only starts the opener and tells whether it could.

#include <memory>
#include <string>
#include <vector>

namespace brenvik::platform {

class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  // 0 when the desktop took the text; otherwise a system error number, or
  // the opener's non-zero exit status.
  virtual int open(const std::string& target) = 0;
};

// The system's program folders, searched in this order.
std::vector<std::string> system_program_folders();
// The absolute path of the executable regular file `name` in the first of
// `folders` that holds one; "" when none does.
std::string find_system_program(const std::string& name, const std::vector<std::string>& folders);
// An opener that starts `program` (an absolute path; "" answers ENOENT).
std::unique_ptr<ShellOpener> make_program_opener(std::string program);

// The opener in force: xdg-open unless a test set its own.
ShellOpener& shell_opener();
// Null goes back to xdg-open. The caller keeps `opener` alive while it is set.
void set_shell_opener(ShellOpener* opener);

}  // namespace brenvik::platform
